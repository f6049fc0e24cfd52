#include "output/web/web_browser.h"

#include "StdLib/handles.h"

#include "docstore/settings/notices.h"

#include <mshtml.h>

#include <cstring>
#include <utility>

namespace {

constexpr int kNoZoom = 100;
constexpr OLECMDID kOpticalZoom = static_cast<OLECMDID>(63);
constexpr LCID kSystemLocale = 0x0800;
constexpr RECT kFirstPlace{-300, -300, 300, 300};
constexpr int kHimetricPerInch = 2540;

template <class Face>
void release(Face*& face) {
    if (Face* const held = std::exchange(face, nullptr))
        held->Release();
}

void creation_failed(std::wstring_view what) {
    (void)message_box(what, MB_OK | MB_ICONERROR, L"Error");
}

// The screen's, read once.
POINT pixels_per_inch() {
    static const POINT dpi = [] {
        const HDC screen = GetDC(nullptr);
        const POINT perInch{GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY)};
        ReleaseDC(nullptr, screen);
        return perInch;
    }();
    return dpi;
}

std::unique_ptr<PageBrowser> make_web_browser(HWND host) {
    return std::make_unique<WebBrowser>(host);
}

} // namespace

std::unique_ptr<PageBrowser> (*gMakePageBrowser)(HWND host) = make_web_browser;

CompletionPlan plan_document_complete(bool hasPendingText, int zoomPercent) {
    if (hasPendingText)
        return {.zoomPercent = kNoZoom, .loadPendingText = true};
    if (zoomPercent != kNoZoom)
        return {.zoomPercent = zoomPercent};
    return {};
}

WebBrowser::WebBrowser(HWND host) : host_(host) {
    create(host);
}

void WebBrowser::create(HWND host) {
    if (FAILED(OleCreate(CLSID_WebBrowser, IID_IOleObject, OLERENDER_DRAW, nullptr, this, this,
                         reinterpret_cast<void**>(&object_))) ||
        !object_) {
        object_ = nullptr;
        return creation_failed(L"Cannot create oleObject CLSID_WebBrowser");
    }
    object_->SetClientSite(this);
    OleSetContainedObject(object_, TRUE);
    RECT place = kFirstPlace;
    if (FAILED(object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, this, -1, host, &place)))
        return creation_failed(L"oleObject->DoVerb() failed");
    if (FAILED(object_->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser_))) || !browser_) {
        browser_ = nullptr;
        return creation_failed(L"oleObject->QueryInterface(&webBrowser2) failed");
    }
    ShowWindow(control_window(), SW_SHOW);
    connect_events();
}

void WebBrowser::connect_events() {
    ComRef<IConnectionPointContainer> container;
    if (FAILED(browser_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(container.put()))) ||
        !container)
        return;
    if (FAILED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, &events_)) || !events_) {
        events_ = nullptr;
        return;
    }
    if (FAILED(events_->Advise(static_cast<IOleClientSite*>(this), &eventsCookie_)))
        release(events_);
}

WebBrowser::~WebBrowser() {
    if (events_)
        events_->Unadvise(eventsCookie_);
    release(events_);
    release(pageWindow_);
    release(browser_);
    release(inPlace_);
    if (object_) {
        object_->Close(OLECLOSE_NOSAVE);
        object_->SetClientSite(nullptr);
    }
    release(object_);
}

HWND WebBrowser::control_window() {
    if (!controlWindow_ && inPlace_)
        inPlace_->GetWindow(&controlWindow_);
    return controlWindow_;
}

void WebBrowser::set_rect(const RECT& place) {
    place_ = place;
    if (!usable())
        return;
    const POINT dpi = pixels_per_inch();
    SIZEL extent{MulDiv(kHimetricPerInch, place.right, dpi.x) - MulDiv(kHimetricPerInch, place.left, dpi.x),
                 MulDiv(kHimetricPerInch, place.bottom, dpi.y) - MulDiv(kHimetricPerInch, place.top, dpi.y)};
    object_->SetExtent(DVASPECT_CONTENT, &extent);
    if (inPlace_)
        inPlace_->SetObjectRects(&place_, &place_);
}

// Wine refuses an address in any other form than a BSTR.
void WebBrowser::navigate(std::wstring_view address) {
    if (!usable())
        return;
    VARIANT target;
    VariantInit(&target);
    target.vt = VT_BSTR;
    target.bstrVal = SysAllocStringLen(address.data(), static_cast<UINT>(address.size()));
    browser_->Navigate2(&target, nullptr, nullptr, nullptr, nullptr);
    VariantClear(&target);
}

void WebBrowser::load_text(std::wstring page, int zoomPercent) {
    if (!usable())
        return;
    pendingText_ = std::move(page);
    zoomPercent_ = zoomPercent;
    // Two colons: any address that yields an empty document will do.
    navigate(L"about::blank");
}

IDispatch* WebBrowser::script_dispatch() {
    if (!usable())
        return nullptr;
    ComRef<IDispatch> document;
    if (FAILED(browser_->get_Document(document.put())) || !document)
        return nullptr;
    ComRef<IHTMLDocument2> html;
    if (FAILED(document->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(html.put()))) || !html)
        return nullptr;
    release(pageWindow_);
    if (FAILED(html->get_parentWindow(&pageWindow_)) || !pageWindow_) {
        pageWindow_ = nullptr;
        return nullptr;
    }
    IDispatch* script = nullptr;
    if (FAILED(pageWindow_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&script))))
        return nullptr;
    return script;
}

bool WebBrowser::call_gotoline(int blockIndex) {
    ComRef<IDispatch> script;
    script.face = script_dispatch();
    if (!script)
        return false;
    wchar_t name[] = L"gotoline";
    LPOLESTR names[] = {name};
    DISPID member = 0;
    if (FAILED(script->GetIDsOfNames(IID_NULL, names, 1, kSystemLocale, &member)))
        return false;
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_I4;
    argument.lVal = blockIndex;
    DISPPARAMS parameters{&argument, nullptr, 1, 0};
    VARIANT result;
    VariantInit(&result);
    const HRESULT outcome =
        script->Invoke(member, IID_NULL, kSystemLocale, DISPATCH_METHOD, &parameters, &result, nullptr, nullptr);
    VariantClear(&result);
    return SUCCEEDED(outcome);
}

void WebBrowser::step(Step step) {
    if (!usable())
        return;
    switch (step) {
    case Step::Back: browser_->GoBack(); break;
    case Step::Forward: browser_->GoForward(); break;
    case Step::Refresh: browser_->Refresh(); break;
    }
}

std::optional<std::wstring> WebBrowser::body_html() {
    if (!usable())
        return std::nullopt;
    ComRef<IDispatch> document;
    if (FAILED(browser_->get_Document(document.put())) || !document)
        return std::nullopt;
    ComRef<IHTMLDocument2> html;
    if (FAILED(document->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(html.put()))) || !html)
        return std::nullopt;
    ComRef<IHTMLElement> body;
    if (FAILED(html->get_body(body.put())) || !body)
        return std::nullopt;
    BSTR text = nullptr;
    if (FAILED(body->get_outerHTML(&text)) || !text)
        return std::nullopt;
    std::wstring outer(text, SysStringLen(text));
    SysFreeString(text);
    return outer;
}

void WebBrowser::apply_zoom(int percent) {
    VARIANT zoom;
    VariantInit(&zoom);
    zoom.vt = VT_I4;
    zoom.lVal = percent;
    browser_->ExecWB(kOpticalZoom, OLECMDEXECOPT_DONTPROMPTUSER, &zoom, nullptr);
}

// The text goes in as a stream of UTF-16 with its terminator, which the stream frees with its memory.
void WebBrowser::load_pending_text() {
    const std::wstring text = std::exchange(pendingText_, {});
    ComRef<IDispatch> document;
    if (FAILED(browser_->get_Document(document.put())) || !document)
        return;
    ComRef<IHTMLDocument2> html;
    if (FAILED(document->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(html.put()))) || !html)
        return;
    ComRef<IPersistStreamInit> persist;
    if (FAILED(html->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(persist.put()))) || !persist)
        return;
    const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory)
        return;
    if (void* const target = GlobalLock(memory)) {
        std::memcpy(target, text.c_str(), bytes);
        GlobalUnlock(memory);
    }
    ComRef<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(memory, TRUE, stream.put())) || !stream) {
        GlobalFree(memory);
        return;
    }
    if (SUCCEEDED(persist->InitNew()))
        persist->Load(stream.face);
}

void WebBrowser::on_document_complete() {
    if (!usable())
        return;
    const CompletionPlan plan = plan_document_complete(has_pending_text(), zoomPercent_);
    if (plan.zoomPercent)
        apply_zoom(*plan.zoomPercent);
    if (plan.loadPendingText)
        load_pending_text();
}

STDMETHODIMP WebBrowser::QueryInterface(REFIID iid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite))
        *object = static_cast<IOleClientSite*>(this);
    else if (IsEqualIID(iid, IID_IOleInPlaceSite))
        *object = static_cast<IOleInPlaceSite*>(this);
    else if (IsEqualIID(iid, IID_IDispatch))
        *object = static_cast<IDispatch*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) WebBrowser::AddRef() {
    return static_cast<ULONG>(++references_);
}

STDMETHODIMP_(ULONG) WebBrowser::Release() {
    return static_cast<ULONG>(--references_);
}

STDMETHODIMP WebBrowser::GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) {
    if (moniker)
        *moniker = nullptr;
    return assign == OLEGETMONIKER_ONLYIFTHERE && which == OLEWHICHMK_CONTAINER ? E_FAIL : E_NOTIMPL;
}

STDMETHODIMP WebBrowser::GetContainer(IOleContainer** container) {
    if (container)
        *container = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP WebBrowser::GetWindow(HWND* window) {
    if (!window)
        return E_POINTER;
    *window = host_;
    return S_OK;
}

STDMETHODIMP WebBrowser::OnInPlaceActivate() {
    OleLockRunning(object_, TRUE, FALSE);
    release(inPlace_);
    if (FAILED(object_->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace_))))
        inPlace_ = nullptr;
    if (inPlace_)
        inPlace_->SetObjectRects(&place_, &place_);
    return S_OK;
}

STDMETHODIMP WebBrowser::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                          LPRECT clip, LPOLEINPLACEFRAMEINFO frameInfo) {
    if (frame)
        *frame = nullptr;
    if (document)
        *document = nullptr;
    if (position)
        *position = place_;
    if (clip)
        *clip = place_;
    if (frameInfo) {
        frameInfo->fMDIApp = FALSE;
        frameInfo->hwndFrame = host_;
        frameInfo->haccel = nullptr;
        frameInfo->cAccelEntries = 0;
    }
    return S_OK;
}

STDMETHODIMP WebBrowser::OnInPlaceDeactivate() {
    controlWindow_ = nullptr;
    release(inPlace_);
    return S_OK;
}

STDMETHODIMP WebBrowser::Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
    if (member == kDocumentCompleteEvent) {
        on_document_complete();
        return S_OK;
    }
    return member == kBeforeNavigateEvent ? S_OK : E_NOTIMPL;
}
