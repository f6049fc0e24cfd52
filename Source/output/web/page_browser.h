// What a side-show page asks of the browser that shows it. The program's is the system's browser control
// (web_browser.h); tests put a stand-in in its place through gMakePageBrowser.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class PageBrowser {
public:
    PageBrowser() = default;
    virtual ~PageBrowser() = default;
    PageBrowser(const PageBrowser&) = delete;
    PageBrowser& operator=(const PageBrowser&) = delete;

    // In the host window's pixels.
    virtual void set_rect(const RECT& place) = 0;
    virtual void navigate(std::wstring_view address) = 0;
    // The zoom in percent that the next completed page gets.
    virtual void set_zoom(int percent) = 0;
    // Loads the text as the page, once the blank page it navigates to is complete; the zoom follows on the next.
    virtual void load_text(std::wstring page, int zoomPercent) = 0;
    // Runs the page script's gotoline with a block index. False when the page has no script or no gotoline.
    virtual bool call_gotoline(int blockIndex) = 0;

    enum class Step { Back, Forward, Refresh };
    virtual void step(Step step) = 0;
    // The outer HTML of the document's body; empty when there is no document or no body.
    virtual std::optional<std::wstring> body_html() = 0;
};

// Makes the browser of a page in its host window. Tests replace it.
extern std::unique_ptr<PageBrowser> (*gMakePageBrowser)(HWND host);
