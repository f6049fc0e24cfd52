#include "StdLib/handles.h"
#include "output/web/web_browser.h"
#include "screen/app/main_window.h"
#include "support/editor_test.h"

#include <thread>

namespace {

TEST(BrowserCompletion, LoadsPendingTextOnceAtFullSizeThenZooms) {
    const struct {
        bool pending;
        int zoom;
        CompletionPlan plan;
    } cases[] = {
        {false, 100, {}},
        {false, 200, {.zoomPercent = 200}},
        {true, 200, {.zoomPercent = 100, .loadPendingText = true}},
        {true, 100, {.zoomPercent = 100, .loadPendingText = true}},
    };
    for (const auto& [pending, zoom, plan] : cases)
        EXPECT_EQ(plan_document_complete(pending, zoom), plan) << pending << zoom;
}

using Browser = EditorTest;

// The system's control, made for real: there is no HTML engine to load a page, so it never has a document.
TEST_F(Browser, HostsTheSystemsControl) {
    const OwnedWindow host(
        CreateWindowExW(0, L"Static", L"", WS_CHILD, 0, 0, 300, 200, gMainWindow, nullptr, gInstance, nullptr));
    auto browser = std::make_unique<WebBrowser>(host.get());
    ASSERT_TRUE(browser->usable());
    void* face = nullptr;
    EXPECT_EQ(browser->QueryInterface(IID_IStorage, &face), E_NOINTERFACE);
    EXPECT_EQ(face, nullptr);
    EXPECT_EQ(browser->QueryInterface(IID_IOleInPlaceSite, &face), S_OK);
    static_cast<IUnknown*>(face)->Release();
    IMoniker* moniker = nullptr;
    EXPECT_EQ(browser->GetMoniker(OLEGETMONIKER_ONLYIFTHERE, OLEWHICHMK_CONTAINER, &moniker), E_FAIL);
    EXPECT_EQ(browser->GetMoniker(OLEGETMONIKER_FORCEASSIGN, OLEWHICHMK_CONTAINER, &moniker), E_NOTIMPL);
    EXPECT_EQ(browser->Invoke(kBeforeNavigateEvent, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(browser->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr), E_NOTIMPL);

    browser->set_rect({0, 0, 300, 200});
    browser->load_text(L"<p>x</p>", 200);
    EXPECT_TRUE(browser->has_pending_text());
    EXPECT_EQ(browser->Invoke(kDocumentCompleteEvent, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
              S_OK);
    EXPECT_FALSE(browser->has_pending_text()) << "the text is let go of, loaded or not";
    EXPECT_FALSE(browser->call_gotoline(3));
    EXPECT_EQ(browser->body_html(), std::nullopt);
    browser->step(PageBrowser::Step::Refresh);
    browser.reset();
    pump_messages();
}

// A thread without OLE cannot make the control: the box says so once, and every operation after it does nothing.
TEST_F(Browser, AControlThatCannotBeMadeDoesNothing) {
    const OwnedWindow host(
        CreateWindowExW(0, L"Static", L"", WS_CHILD, 0, 0, 300, 200, gMainWindow, nullptr, gInstance, nullptr));
    expect_box();
    std::thread([&] {
        WebBrowser browser(host.get());
        EXPECT_FALSE(browser.usable());
        EXPECT_EQ(browser.control_window(), nullptr);
        browser.set_rect({0, 0, 300, 200});
        browser.navigate(L"about:blank");
        browser.load_text(L"<p>x</p>", 200);
        EXPECT_FALSE(browser.has_pending_text());
        EXPECT_EQ(
            browser.Invoke(kDocumentCompleteEvent, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
            S_OK);
        EXPECT_FALSE(browser.call_gotoline(0));
        EXPECT_EQ(browser.body_html(), std::nullopt);
        browser.step(PageBrowser::Step::Back);
    }).join();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes().back(), L"Cannot create oleObject CLSID_WebBrowser");
    EXPECT_EQ(box_captions().back(), L"Error");
}

} // namespace
