#include "StdLib/scope.h"
#include "docstore/encoding/code_pages.h"
#include "docstore/settings/folders.h"
#include "output/web/fake_browser.h"
#include "output/web/markdown_preview.h"
#include "output/web/side_show.h"
#include "screen/cells/cell_metrics.h"
#include "screen/paint/refresh.h"
#include "screen/panes/pane.h"
#include "support/editor_test.h"

namespace {

// Each test begins with an empty panel, hidden, whatever the last one did to it.
void reset_panel() {
    close_markdown_preview();
    if (gSideShowOpen)
        hide_side_show_panel();
    destroy_side_show_window();
    create_side_show_window();
}
const TestReset kPanelResets[] = {{reset_panel}};
const Registration kResetsRegistered(kPanelResets);

class SideShow : public EditorTest {
protected:
    FakeBrowsers browsers;

    static RECT pane_place() { return first_pane().place; }
    static std::wstring markdown_title() { return get_message_text(L"Markdown/Title"); }
};

TEST_F(SideShow, PreviewOpensBesideTheTextAndGivesTheLayoutBack) {
    const RECT before = pane_place();
    set_text(L"# 標題\n\n第一段");
    EXPECT_EQ(run(L"[markdown.show]"), L"");
    EXPECT_EQ(value(L"%IsMarkdownOpen"), L"1");
    EXPECT_EQ(value(L"%IsSideShowOpen"), L"1");
    EXPECT_EQ(value(L"%CurSideShowTab"), markdown_title());
    EXPECT_EQ(gSplitMode, SplitMode::SideBySide);
    EXPECT_TRUE(IsWindowVisible(side_show_window()));
    RECT panel{};
    GetWindowRect(side_show_window(), &panel);
    MapWindowPoints(nullptr, GetParent(side_show_window()), reinterpret_cast<POINT*>(&panel), 2);
    EXPECT_EQ(panel.left, second_pane().place.left);

    refresh_markdown_preview();
    ASSERT_EQ(browsers.last().pages.size(), 1u);
    EXPECT_NE(browsers.last().pages[0].find(L"<h1>標題</h1>"), std::wstring::npos);
    refresh_markdown_preview();
    EXPECT_EQ(browsers.last().pages.size(), 1u) << "nothing changed, so nothing is rendered";
    type(L"X");
    refresh_markdown_preview();
    EXPECT_EQ(browsers.last().pages.size(), 2u);

    EXPECT_EQ(run(L"[markdown.hide]"), L"");
    EXPECT_EQ(value(L"%IsMarkdownOpen"), L"0");
    EXPECT_EQ(value(L"%IsSideShowOpen"), L"0");
    EXPECT_EQ(gSplitMode, SplitMode::None);
    EXPECT_FALSE(IsWindowVisible(side_show_window()));
    const RECT after = pane_place();
    EXPECT_TRUE(EqualRect(&before, &after));

    EXPECT_EQ(run(L"[markdown.show]"), L"");
    EXPECT_EQ(gSideShowPages.size(), 1u) << "the tab that stayed is taken again";
    EXPECT_EQ(FakeBrowsers::logs().size(), 1u);
}

// The menu's hide and Ctrl+M both end the preview, so the toggle opens it again.
TEST_F(SideShow, HidingThePanelEndsThePreviewAndTheToggleOpensItAgain) {
    for (const std::wstring_view hide : {L"[sideshow.hide]", L"[markdown_toggle]"}) {
        EXPECT_EQ(run(L"[markdown_toggle]"), L"");
        EXPECT_EQ(value(L"%IsMarkdownOpen"), L"1");
        EXPECT_EQ(run(hide), L"");
        EXPECT_EQ(value(L"%IsMarkdownOpen"), L"0") << printable(hide);
        EXPECT_EQ(value(L"%IsSideShowOpen"), L"0");
        EXPECT_EQ(gSplitMode, SplitMode::None);
        EXPECT_EQ(run(L"[markdown_toggle]"), L"");
        EXPECT_EQ(value(L"%IsMarkdownOpen"), L"1") << printable(hide);
        EXPECT_TRUE(IsWindowVisible(side_show_window()));
        EXPECT_EQ(run(L"[markdown.hide]"), L"");
    }
}

// The pane under the panel is still painted, and must not draw over it.
TEST_F(SideShow, PaneUnderThePanelDrawsNothingOverIt) {
    EXPECT_EQ(run(L"[markdown.show]"), L"");
    ASSERT_TRUE(second_pane().window);
    const WindowDc device(second_pane().window);
    RECT visible{};
    EXPECT_EQ(GetClipBox(device.get(), &visible), NULLREGION);
}

// The browser's place is in its host window, which already begins under the tabs.
TEST_F(SideShow, BrowserFillsItsHostBelowTheTabs) {
    EXPECT_EQ(run(L"[markdown.show]"), L"");
    RECT client{};
    GetClientRect(side_show_window(), &client);
    const RECT place = browsers.last().place;
    EXPECT_EQ(place.top, 0);
    EXPECT_EQ(place.left, 0);
    EXPECT_EQ(place.right, client.right);
    EXPECT_EQ(place.bottom, client.bottom - side_show_tab_height());
}

TEST_F(SideShow, PreviewFollowsTheFirstLineShown) {
    set_text(L"一\n\n二\n\n三");
    EXPECT_EQ(run(L"[markdown.show]"), L"");
    refresh_markdown_preview();
    const struct {
        LineNo firstShown;
        int blockIndex;
    } cases[] = {{0, 0}, {2, 1}, {4, 2}, {3, 2}};
    for (const auto& [firstShown, blockIndex] : cases) {
        gCurrentDocument->currentLineNo = firstShown;
        gCurrentDocument->row = 0;
        refresh_screen();
        ASSERT_FALSE(browsers.last().blockIndexes.empty());
        EXPECT_EQ(browsers.last().blockIndexes.back(), blockIndex) << firstShown;
    }
    const std::size_t sent = browsers.last().blockIndexes.size();
    refresh_screen();
    EXPECT_EQ(browsers.last().blockIndexes.size(), sent) << "a frame without a cursor move sends nothing";
    EXPECT_EQ(run(L"[down]"), L"");
    refresh_screen();
    ASSERT_EQ(browsers.last().blockIndexes.size(), sent + 1)
        << "a step that does not scroll sends the index again, which brings back a page the user scrolled";
    EXPECT_EQ(browsers.last().blockIndexes.back(), 2);
    type(L"X");
    refresh_markdown_preview();
    EXPECT_NE(browsers.last().pages.back().find(L"gotoline(2)"), std::wstring::npos)
        << "a new page goes to the block last sent";
}

// Another document made current by a key is previewed in its turn, on the Markdown tab again.
TEST_F(SideShow, PreviewFollowsANewCurrentDocument) {
    set_text(L"# 第一份");
    EXPECT_EQ(run(L"[markdown.show]"), L"");
    refresh_markdown_preview();
    open_reference_page(L"about:blank");
    EXPECT_EQ(value(L"%CurSideShowTab"), get_message_text(L"System/Reference"));
    press(L"c-n");
    EXPECT_EQ(value(L"%CurSideShowTab"), markdown_title());
    EXPECT_EQ(gSplitMode, SplitMode::SideBySide);
    BrowserLog& preview = *FakeBrowsers::logs().front();
    const std::size_t pages = preview.pages.size();
    refresh_markdown_preview();
    ASSERT_EQ(preview.pages.size(), pages + 1);
    EXPECT_EQ(preview.pages.back().find(L"第一份"), std::wstring::npos);
}

TEST_F(SideShow, EmptyCommandsKeepTabsAndVariables) {
    EXPECT_EQ(run(L"[markdown.show]"), L"");
    for (const std::wstring_view macro : {L"[sideshow.add x]", L"[sideshow.switch 1]", L"[sideshow.close]",
                                          L"[sideshow.clear]", L"[sideshow.showfile a]"}) {
        EXPECT_EQ(run(macro), L"");
        EXPECT_EQ(gSideShowPages.size(), 1u);
        EXPECT_EQ(value(L"%CurSideShowTab"), markdown_title());
        EXPECT_EQ(value(L"%IsSideShowOpen"), L"1");
        EXPECT_EQ(value(L"%IsMarkdownOpen"), L"1");
    }
}

// Closing hides first, so no flag stays up and no pane stays split for a panel that is gone.
TEST_F(SideShow, CloseAllLeavesNothingBehind) {
    EXPECT_EQ(run(L"[markdown.show]"), L"");
    EXPECT_EQ(run(L"[sideshow.closeall]"), L"");
    EXPECT_EQ(value(L"%IsMarkdownOpen"), L"0");
    EXPECT_EQ(value(L"%IsSideShowOpen"), L"0");
    EXPECT_EQ(value(L"%CurSideShowTab"), L"");
    EXPECT_EQ(gSplitMode, SplitMode::None);
    EXPECT_TRUE(gSideShowPages.empty());
    EXPECT_FALSE(side_show_window());
    EXPECT_EQ(run(L"[markdown.show][sideshow.show][writeahead]"), L"");
    EXPECT_EQ(value(L"%IsMarkdownOpen"), L"0");
    EXPECT_EQ(gSplitMode, SplitMode::None);
    EXPECT_EQ(FakeBrowsers::logs().size(), 1u);
}

TEST_F(SideShow, ReferencePageIsOneTabNavigatedAgain) {
    open_reference_page(L"https://example.invalid/a");
    open_reference_page(L"b.html");
    EXPECT_EQ(gSideShowPages.size(), 1u);
    EXPECT_EQ(value(L"%CurSideShowTab"), get_message_text(L"System/Reference"));
    EXPECT_EQ(browsers.last().addresses, (std::vector<std::wstring>{L"https://example.invalid/a", L"b.html"}));
    EXPECT_EQ(run(L"[sideshow.hide]"), L"");
    EXPECT_EQ(gSplitMode, SplitMode::None);
    EXPECT_EQ(value(L"%IsSideShowOpen"), L"0");
    EXPECT_EQ(run(L"[sideshow.show]"), L"");
    EXPECT_EQ(value(L"%IsSideShowOpen"), L"1");
    EXPECT_NE(gSplitMode, SplitMode::None);
}

TEST_F(SideShow, ClosingTabsMovesToTheFirstAndTheLastEndsThePreview) {
    EXPECT_EQ(run(L"[markdown.show]"), L"");
    open_reference_page(L"a.html");
    ASSERT_EQ(gSideShowPages.size(), 2u);
    switch_side_show_page(*gSideShowPages[0]);
    EXPECT_EQ(value(L"%CurSideShowTab"), markdown_title());
    close_side_show_page(*gSideShowPages[1]);
    EXPECT_EQ(value(L"%CurSideShowTab"), markdown_title());
    EXPECT_EQ(gSideShowPages[0]->tabIndex, 0);
    close_side_show_page(*gSideShowPages[0]);
    EXPECT_TRUE(gSideShowPages.empty());
    EXPECT_EQ(value(L"%IsMarkdownOpen"), L"0");
    EXPECT_EQ(value(L"%IsSideShowOpen"), L"0");
    EXPECT_EQ(gSplitMode, SplitMode::None);
    EXPECT_EQ(run(L"[markdown.show]"), L"");
    EXPECT_EQ(gSideShowPages.size(), 1u);
    EXPECT_EQ(gSideShowPages[0]->tabIndex, 0);

    // The Markdown tab closed beside another page ends the preview, so that the toggle opens it again.
    open_reference_page(L"a.html");
    ASSERT_EQ(gSideShowPages.size(), 2u);
    close_side_show_page(*gSideShowPages[0]);
    EXPECT_EQ(value(L"%IsMarkdownOpen"), L"0");
    EXPECT_EQ(value(L"%IsSideShowOpen"), L"1");
    EXPECT_EQ(value(L"%CurSideShowTab"), get_message_text(L"System/Reference"));
    EXPECT_EQ(run(L"[markdown_toggle]"), L"");
    EXPECT_EQ(value(L"%IsMarkdownOpen"), L"1");
    EXPECT_EQ(value(L"%CurSideShowTab"), markdown_title());
    EXPECT_EQ(gSideShowPages.size(), 2u);
}

TEST_F(SideShow, PagesZoomByWholeHundreds) {
    const std::pair<int, int> cases[] = {{100, 100}, {125, 100}, {150, 100}, {200, 200}, {250, 200}};
    for (const auto& [dpi, zoom] : cases) {
        const ScopedValue scaled(gDpiPercent, dpi);
        EXPECT_EQ(side_show_zoom_percent(), zoom) << dpi;
    }
    const ScopedValue scaled(gDpiPercent, 200);
    open_reference_page(L"a.html");
    EXPECT_EQ(browsers.last().zooms.back(), 200);
}

// The converter reads the page as UTF-8 from the first file and leaves its result in the second, which is shown.
TEST_F(SideShow, PageToTextHandsThePageToTheConverter) {
    const std::wstring converter = program_path(L"pagewisp.exe");
    const std::wstring record = converter + L".record";
    ASSERT_TRUE(CopyFileW(program_path(L"outside_program.exe").c_str(), converter.c_str(), FALSE));
    DeleteFileW(record.c_str());
    open_reference_page(L"a.html");
    browsers.last().body = L"<body><p>中文</p>\n</body>";
    SendMessageW(side_show_window(), WM_COMMAND, 4, 0);
    const std::string recorded = read_file(record);
    EXPECT_NE(recorded.find(encode(L"file 28\n<body><p>中文</p>\r\n</body>", kCodePageUtf8)), std::string::npos)
        << recorded;
    const std::size_t second = recorded.rfind("argument <");
    ASSERT_NE(second, std::string::npos);
    const std::string result = recorded.substr(second + 10, recorded.find('>', second) - second - 10);
    EXPECT_EQ(encode(browsers.last().addresses.back(), kCodePageUtf8), result);
    DeleteFileW(converter.c_str());
    DeleteFileW(record.c_str());
}

} // namespace
