#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/files/open.h"
#include "docstore/files/recent_files.h"
#include "docstore/settings/ini.h"
#include "macro/services.h"
#include "macro/ui/menus.h"
#include "screen/panes/work_view.h"
#include "support/editor_test.h"

#include <commctrl.h>

namespace {

class WorkView : public EditorTest {
protected:
    WorkView() { EXPECT_EQ(run(L"[set workview on]"), L""); }
    ~WorkView() override {
        if (gWorkViewTree)
            DestroyWindow(gWorkViewTree);
    }

    static HTREEITEM find(HTREEITEM from, std::wstring_view text) {
        for (HTREEITEM item = from; item; item = TreeView_GetNextSibling(gWorkViewTree, item)) {
            wchar_t buffer[260] = {};
            TVITEMW record{.mask = TVIF_TEXT, .hItem = item, .pszText = buffer, .cchTextMax = 260};
            TreeView_GetItem(gWorkViewTree, &record);
            if (text == buffer)
                return item;
        }
        return nullptr;
    }

    static int child_count(HTREEITEM item) {
        int count = 0;
        for (HTREEITEM child = TreeView_GetChild(gWorkViewTree, item); child;
             child = TreeView_GetNextSibling(gWorkViewTree, child))
            ++count;
        return count;
    }

    static void activate(HTREEITEM item) {
        TreeView_SelectItem(gWorkViewTree, item);
        SendMessageW(gWorkViewTree, WM_KEYDOWN, VK_SPACE, 0);
    }

    static HTREEITEM top(std::wstring_view key) { return find(TreeView_GetRoot(gWorkViewTree), get_message_text(key)); }
};

TEST_F(WorkView, ItemsThatMacrosAddOpenFilesAndRunMacros) {
    ASSERT_NE(gWorkViewTree, nullptr);
    EXPECT_EQ(value(L"%WorkView"), L"1");
    write_file(L"a][q] %Line.txt", "內容");
    const std::wstring file = path(L"a][q] %Line.txt");
    store_definition(L"MarkRan", MacroText(L"[workview.add ROOT, 跑過][%n=1]"));
    ASSERT_EQ(run(L"[workview.add ROOT, 工作]"), L"");
    ASSERT_TRUE(call_command(L"workview.add", {concat(L"工作, 信, ", file)}));
    ASSERT_TRUE(call_command(L"workview.add", {L"工作, 巨集, [MarkRan]"}));
    ASSERT_EQ(run(L"[workview.list 工作]"), L"");
    EXPECT_EQ(text(), concat(L"工作\n  信 ==> ", file, L"\n  巨集 ==> [MarkRan]\n"));

    const HTREEITEM work = find(TreeView_GetRoot(gWorkViewTree), L"工作");
    activate(find(TreeView_GetChild(gWorkViewTree, work), L"巨集"));
    EXPECT_NE(find(TreeView_GetRoot(gWorkViewTree), L"跑過"), nullptr);
    EXPECT_EQ(value(L"%n"), L"(undefined)") << "the item's temporary variables are gone with it";
    activate(find(TreeView_GetChild(gWorkViewTree, work), L"信"));
    EXPECT_EQ(gCurrentDocument->fileName, file);
    EXPECT_EQ(text(), L"內容");
    EXPECT_EQ(value(L"%WorkViewParent") + L"|" + value(L"%WorkViewCur"), L"工作|信");

    activate(top(L"Workview/CurrentEdit"));
    EXPECT_EQ(value(L"%WorkViewParent") + L"|" + value(L"%WorkViewFull"), L"ROOT|NULL");

    run(L"[workview.exist 工作, 信]");
    EXPECT_EQ(value(L"%Exist"), L"1");
    run(L"[workview.exist 工作, 沒有]");
    EXPECT_EQ(value(L"%Exist"), L"0");
}

TEST_F(WorkView, AMissingItemIsReported) {
    ASSERT_EQ(run(L"[workview.add ROOT, 工作]"), L"");
    const std::pair<std::wstring_view, std::wstring_view> cases[] = {
        {L"[workview.add]", L"[workview.add]"},
        {L"[workview.add 工作]", L"[workview.add]"},
        {L"[workview.add 沒有, 信]", L"[workview.add] parent not found"},
        {L"[workview.del 工作, 沒有]", L"[workview.del] child not found"},
        {L"[workview.del 沒有, 信]", L"[workview.del] parent not found"},
        {L"[workview.expand 工作]", L"[workview.expand]"},
        {L"[workview.expand 工作, 沒有]", L"[workview.expand] child not found"},
        {L"[workview.exist]", L"[workview.exist parent, child]"},
    };
    for (const auto& [macro, context] : cases) {
        gErrorContext.clear();
        EXPECT_EQ(run(macro), L"Process/SyntaxError") << printable(macro);
        EXPECT_EQ(gErrorContext, context) << printable(macro);
    }
    EXPECT_EQ(run(L"[workview.del ROOT, 工作]"), L"");
    EXPECT_EQ(find(TreeView_GetRoot(gWorkViewTree), L"工作"), nullptr);
}

TEST_F(WorkView, TheOpenAndRecentBranchesFollowTheDocuments) {
    const HTREEITEM current = top(L"Workview/CurrentEdit");
    const int before = child_count(current);
    write_file(L"new.txt", "x");
    Document* opened = open_document(path(L"new.txt"));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(child_count(current), before + 1);
    run(L"[force quit]");
    EXPECT_EQ(child_count(current), before);
    // Renamed while open, as recovery does with each copy it opens, it still takes its item along when it closes.
    ASSERT_NE(open_document(path(L"new.txt")), nullptr);
    ASSERT_EQ(run(concat(L"[n ", path(L"renamed.txt"), L"][force quit]")), L"");
    EXPECT_EQ(child_count(current), before);

    const ScopedValue<std::vector<RecentFileEntry>> recent(gRecentFiles, {});
    for (int k = 0; k < 12; ++k)
        gRecentFiles.push_back({.path = concat(L"C:\\recent", std::to_wstring(k), L".txt")});
    const HTREEITEM recentEdit = top(L"Workview/RecentEdit");
    for (const auto& [value, shown] : {std::pair{L"5", 5}, {L"99", 12}, {L"0", 0}}) {
        ASSERT_EQ(run(concat(L"[set recentfile ", value, L"]")), L"");
        TreeView_Expand(gWorkViewTree, recentEdit, TVE_COLLAPSE | TVE_COLLAPSERESET);
        TreeView_Expand(gWorkViewTree, recentEdit, TVE_EXPAND);
        EXPECT_EQ(child_count(recentEdit), shown) << printable(value);
    }
    run(L"[set recentfile 60]");
    // Opening a file renews its time where its entry stands; the branch shows the newest first all the same.
    gRecentFiles[1].time = L"2026/01/02 00:00:00";
    gRecentFiles[0].time = L"2026/01/01 00:00:00";
    TreeView_Expand(gWorkViewTree, recentEdit, TVE_COLLAPSE | TVE_COLLAPSERESET);
    TreeView_Expand(gWorkViewTree, recentEdit, TVE_EXPAND);
    EXPECT_NE(find(TreeView_GetChild(gWorkViewTree, recentEdit), L"recent1.txt"), nullptr);
    EXPECT_EQ(find(TreeView_GetChild(gWorkViewTree, recentEdit), L"recent1.txt"),
              TreeView_GetChild(gWorkViewTree, recentEdit));
}

// The drives below My Computer lead into whole file systems, which a macro's expansion leaves closed.
TEST_F(WorkView, ExpandingOpensTheItemsOfTheViewOnly) {
    const HTREEITEM computer = top(L"Workview/MyComputer");
    ASSERT_EQ(run(concat(L"[workview.expand ROOT, ", get_message_text(L"Workview/MyComputer"), L"]")), L"");
    EXPECT_TRUE(TreeView_GetItemState(gWorkViewTree, computer, TVIS_EXPANDED) & TVIS_EXPANDED);
    const HTREEITEM drive = TreeView_GetChild(gWorkViewTree, computer);
    ASSERT_NE(drive, nullptr);
    EXPECT_FALSE(TreeView_GetItemState(gWorkViewTree, drive, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_EQ(TreeView_GetChild(gWorkViewTree, drive), nullptr);
}

POINT gMenuPoint;

TEST_F(WorkView, ARightClickOpensThePopupAtTheItem) {
    ASSERT_EQ(run(L"[workview.add ROOT, 工作]"), L"");
    const HTREEITEM work = find(TreeView_GetRoot(gWorkViewTree), L"工作");
    RECT rect{};
    ASSERT_TRUE(TreeView_GetItemRect(gWorkViewTree, work, &rect, TRUE));
    const ScopedValue<decltype(gTrackPopupMenuCall)> menu(
        gTrackPopupMenuCall, +[](HMENU, UINT, int x, int y, int, HWND, const RECT*) {
            gMenuPoint = {x, y};
            return TRUE;
        });
    POINT point{rect.left + 2, rect.top + 2};
    SendMessageW(gWorkViewTree, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(point.x, point.y));
    EXPECT_EQ(value(L"%WorkViewCur"), L"工作");
    ClientToScreen(gWorkViewTree, &point);
    EXPECT_EQ(gMenuPoint.y, point.y);
    EXPECT_GE(gMenuPoint.x, point.x);
    EXPECT_LE(gMenuPoint.x, point.x + 40);
}

// The shipped popup's first item opens the clicked item as the blank key does.
TEST_F(WorkView, ThePopupOpensTheItemAsTheBlankKeyDoes) {
    write_file(L"letter.txt", "內容");
    store_definition(L"MarkRan", MacroText(L"[workview.add ROOT, 跑過]"));
    ASSERT_EQ(run(L"[workview.add ROOT, 工作]"), L"");
    ASSERT_TRUE(call_command(L"workview.add", {concat(L"工作, 信, ", path(L"letter.txt"))}));
    ASSERT_TRUE(call_command(L"workview.add", {L"工作, 巨集, [MarkRan]"}));
    const HTREEITEM work = find(TreeView_GetRoot(gWorkViewTree), L"工作");
    TreeView_Expand(gWorkViewTree, work, TVE_EXPAND);
    const ScopedValue<decltype(gTrackPopupMenuCall)> menu(
        gTrackPopupMenuCall, +[](HMENU, UINT, int, int, int, HWND, const RECT*) { return TRUE; });
    const auto open_from_popup = [&](HTREEITEM item) {
        RECT rect{};
        ASSERT_TRUE(TreeView_GetItemRect(gWorkViewTree, item, &rect, TRUE));
        SendMessageW(gWorkViewTree, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(rect.left + 2, rect.top + 2));
        ASSERT_FALSE(gPopupItems.empty());
        ASSERT_TRUE(gPopupItems[0].label.starts_with(L"&O")) << printable(gPopupItems[0].label);
        run_menu_command(static_cast<int>(gPopupItems[0].id));
    };
    const std::tuple<std::wstring_view, std::wstring_view, std::wstring_view> cases[] = {
        // item, the document then current, the item the macro added
        {L"工作", L"", L""},
        {L"巨集", L"", L"跑過"},
        {L"信", L"letter.txt", L""},
    };
    for (const auto& [item, opened, added] : cases) {
        const Document* before = gCurrentDocument;
        const int count = gDocumentCount;
        open_from_popup(item == L"工作" ? work : find(TreeView_GetChild(gWorkViewTree, work), item));
        if (opened.empty()) {
            EXPECT_EQ(gCurrentDocument, before) << printable(item);
            EXPECT_EQ(gDocumentCount, count) << printable(item);
        } else {
            EXPECT_EQ(gCurrentDocument->fileName, path(opened));
            EXPECT_EQ(text(), L"內容");
        }
        if (!added.empty()) {
            EXPECT_NE(find(TreeView_GetRoot(gWorkViewTree), added), nullptr) << printable(item);
        }
    }
}

TEST_F(WorkView, ClosingAsksTheDefaultOnce) {
    (void)ini_delete_key({L"SET", L"WorkView"});
    expect_box(IDNO);
    SendMessageW(gWorkViewTree, WM_CLOSE, 0, 0);
    EXPECT_EQ(gWorkViewTree, nullptr);
    EXPECT_EQ(value(L"%WorkView"), L"0");
    EXPECT_EQ(ini_get_string({L"SET", L"WorkView"}), L"1");
    ASSERT_EQ(run(L"[set workview on]"), L"");
    SendMessageW(gWorkViewTree, WM_CLOSE, 0, 0);
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(run(L"[workview.exist 工作, 信]"), L"");
    EXPECT_EQ(value(L"%Exist"), L"0");
}

} // namespace
