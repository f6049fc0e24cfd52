// A browser that shows nothing and notes what a page asks of it, in place of the system's control.
#pragma once

#include "StdLib/scope.h"
#include "output/web/page_browser.h"

#include <string>
#include <vector>

struct BrowserLog {
    std::vector<std::wstring> addresses;
    std::vector<std::wstring> pages;
    std::vector<int> zooms; // with each page or address, the zoom it was given
    std::vector<int> blockIndexes;
    RECT place{};
    std::optional<std::wstring> body; // what the page's document holds
};

class FakeBrowser final : public PageBrowser {
public:
    explicit FakeBrowser(BrowserLog& log) : log_(log) {}
    void set_rect(const RECT& place) override { log_.place = place; }
    void navigate(std::wstring_view address) override {
        log_.addresses.emplace_back(address);
        log_.zooms.push_back(zoom_);
    }
    void set_zoom(int percent) override { zoom_ = percent; }
    void load_text(std::wstring page, int zoomPercent) override {
        log_.pages.push_back(std::move(page));
        log_.zooms.push_back(zoomPercent);
    }
    bool call_gotoline(int blockIndex) override {
        log_.blockIndexes.push_back(blockIndex);
        return true;
    }
    void step(Step) override {}
    std::optional<std::wstring> body_html() override { return log_.body; }

private:
    BrowserLog& log_;
    int zoom_ = 100;
};

// The logs of the pages made while it lives, by title order of making.
class FakeBrowsers {
public:
    FakeBrowsers() : standIn_(gMakePageBrowser, make) { logs().clear(); }
    static std::vector<std::unique_ptr<BrowserLog>>& logs() {
        static std::vector<std::unique_ptr<BrowserLog>> made;
        return made;
    }
    BrowserLog& last() const { return *logs().back(); }

private:
    static std::unique_ptr<PageBrowser> make(HWND) {
        logs().push_back(std::make_unique<BrowserLog>());
        return std::make_unique<FakeBrowser>(*logs().back());
    }
    ScopedValue<std::unique_ptr<PageBrowser> (*)(HWND)> standIn_;
};
