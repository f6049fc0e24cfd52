// The system's browser control, embedded in a window of ours. It is the program's only OLE code: one object is the
// control's client site, its in-place site, a storage that stores nothing, and the sink of its events.
#pragma once

#include "output/web/page_browser.h"

#include <windows.h>

#include <exdisp.h>
#include <ole2.h>

#include <optional>

struct IHTMLWindow2;

// What the completion of a document does: apply a zoom, load the pending text, or both (the zoom being 100 then).
struct CompletionPlan {
    std::optional<int> zoomPercent;
    bool loadPendingText = false;
    bool operator==(const CompletionPlan&) const = default;
};
CompletionPlan plan_document_complete(bool hasPendingText, int zoomPercent);

// The event numbers that the sink acts on.
constexpr DISPID kDocumentCompleteEvent = 259;
constexpr DISPID kBeforeNavigateEvent = 250;

class WebBrowser final : public IOleClientSite,
                         public IOleInPlaceSite,
                         public IStorage,
                         public IDispatch,
                         public PageBrowser {
public:
    // A control that cannot be made says so in a box; every operation of this object then does nothing.
    explicit WebBrowser(HWND host);
    // Disconnects the events, closes the control and lets go of it.
    ~WebBrowser() override;

    bool usable() const { return browser_ != nullptr; }
    HWND control_window();
    bool has_pending_text() const { return !pendingText_.empty(); }

    // PageBrowser
    void set_rect(const RECT& place) override;
    void navigate(std::wstring_view address) override;
    void set_zoom(int percent) override { zoomPercent_ = percent; }
    void load_text(std::wstring page, int zoomPercent) override;
    bool call_gotoline(int blockIndex) override;
    void step(Step step) override;
    std::optional<std::wstring> body_html() override;

    // IUnknown, shared by every face. Only counts: the page that made the object deletes it.
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // IOleClientSite
    STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override;
    STDMETHODIMP GetContainer(IOleContainer** container) override;
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow and IOleInPlaceSite
    STDMETHODIMP GetWindow(HWND* window) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnInPlaceActivate() override;
    STDMETHODIMP OnUIActivate() override { return S_OK; }
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                  LPRECT clip, LPOLEINPLACEFRAMEINFO frameInfo) override;
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override;
    STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
    STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
    STDMETHODIMP OnPosRectChange(LPCRECT) override { return E_NOTIMPL; }

    // IStorage: stores nothing.
    STDMETHODIMP CreateStream(const OLECHAR*, DWORD, DWORD, DWORD, IStream**) override { return E_NOTIMPL; }
    STDMETHODIMP OpenStream(const OLECHAR*, void*, DWORD, DWORD, IStream**) override { return E_NOTIMPL; }
    STDMETHODIMP CreateStorage(const OLECHAR*, DWORD, DWORD, DWORD, IStorage**) override { return E_NOTIMPL; }
    STDMETHODIMP OpenStorage(const OLECHAR*, IStorage*, DWORD, SNB, DWORD, IStorage**) override { return E_NOTIMPL; }
    STDMETHODIMP CopyTo(DWORD, const IID*, SNB, IStorage*) override { return E_NOTIMPL; }
    STDMETHODIMP MoveElementTo(const OLECHAR*, IStorage*, const OLECHAR*, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Commit(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Revert() override { return E_NOTIMPL; }
    STDMETHODIMP EnumElements(DWORD, void*, DWORD, IEnumSTATSTG**) override { return E_NOTIMPL; }
    STDMETHODIMP DestroyElement(const OLECHAR*) override { return E_NOTIMPL; }
    STDMETHODIMP RenameElement(const OLECHAR*, const OLECHAR*) override { return E_NOTIMPL; }
    STDMETHODIMP SetElementTimes(const OLECHAR*, const FILETIME*, const FILETIME*, const FILETIME*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP SetClass(REFCLSID) override { return S_OK; }
    STDMETHODIMP SetStateBits(DWORD, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }

    // IDispatch: the control's events.
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_FAIL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_FAIL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_FAIL; }
    STDMETHODIMP Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;

private:
    void create(HWND host);
    void connect_events();
    void on_document_complete();
    void apply_zoom(int percent);
    void load_pending_text();
    IDispatch* script_dispatch();

    IOleObject* object_ = nullptr;
    IOleInPlaceObject* inPlace_ = nullptr;
    IWebBrowser2* browser_ = nullptr;
    IHTMLWindow2* pageWindow_ = nullptr;
    LONG references_ = 0;
    RECT place_{-300, -300, 300, 300};
    HWND host_ = nullptr;
    HWND controlWindow_ = nullptr;
    std::wstring pendingText_;
    IConnectionPoint* events_ = nullptr;
    DWORD eventsCookie_ = 0;
    int zoomPercent_ = 100;
};
