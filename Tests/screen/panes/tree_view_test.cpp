#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/encoding/code_pages.h"
#include "docstore/settings/notices.h"
#include "macro/services.h"
#include "screen/panes/tree_view.h"
#include "screen/panes/tree_view_ids.h"
#include "support/editor_test.h"

#include <commctrl.h>

namespace {

std::vector<std::pair<std::wstring, int>> items_of(const TreeFile& tree) {
    std::vector<std::pair<std::wstring, int>> items;
    for (const TreeFileItem& item : tree.items)
        items.emplace_back(item.text, item.level);
    return items;
}

TEST(TreeFile, NestsItemsByTheirIndent) {
    using Items = std::vector<std::pair<std::wstring, int>>;
    const TreeFile menu = parse_tree_file({L"TiTlE=編輯選單", L"Edit", L"  Copy", L"  Paste ;; pasting", L"    Special",
                                           L"View", L"    ", L";; a comment", L""});
    EXPECT_EQ(menu.title, L"編輯選單");
    EXPECT_EQ(items_of(menu), (Items{{L"Edit", 0}, {L"Copy", 1}, {L"Paste", 1}, {L"Special", 2}, {L"View", 0}}));

    // Fewer blanks close levels down to the one they match; fewer than the first item's make a root item.
    EXPECT_EQ(items_of(parse_tree_file({L"  a", L"      b", L"    c", L"d"})),
              (Items{{L"a", 0}, {L"b", 1}, {L"c", 0}, {L"d", 0}}));

    // The 32nd level is one too many.
    std::vector<std::wstring> deep;
    for (int level = 0; level < 33; ++level)
        deep.push_back(std::wstring(level, L' ') + std::to_wstring(level));
    const TreeFile tree = parse_tree_file(deep);
    ASSERT_EQ(tree.items.size(), 32u);
    EXPECT_EQ(tree.items.back().level, 31);
}

class TreeView : public EditorTest {
protected:
    TreeView() { write_file(L"menu.txt", encode(L"TITLE=選單\n甲\n  乙 一\n  丙\n    乙 一\n丁\n", kCodePageUtf8)); }
    ~TreeView() override {
        if (gTreeDialog)
            DestroyWindow(gTreeDialog);
    }

    static HTREEITEM item(std::wstring_view text) {
        run(concat(L"[treeview_visible \"", text, L"\"]"));
        return TreeView_GetSelection(gTreeControl);
    }
};

TEST_F(TreeView, APickRunsTheMacroWhileTheDialogStaysOpen) {
    store_definition(L"OnPick", MacroText(L"[%@picked=%String]"));
    ASSERT_EQ(run(L"[treeview menu.txt 標題 \"/command=[OnPick]\" /expand]"), L"");
    ASSERT_NE(gTreeDialog, nullptr);
    EXPECT_EQ(window_text(gTreeDialog), L"選單");
    ASSERT_EQ(run(L"[treeview_search \"乙 一\"]"), L"");
    EXPECT_EQ(value(L"%Exist") + value(L"%String"), L"1乙 一");
    run(L"[treeview_search 乙]");
    EXPECT_EQ(value(L"%Exist") + value(L"%String"), L"0NULL");

    // The first match in depth order: the child of 甲, not the grandchild under 丙.
    const HTREEITEM found = item(L"乙 一");
    EXPECT_EQ(TreeView_GetParent(gTreeControl, found), TreeView_GetRoot(gTreeControl));
    SendMessageW(gTreeDialog, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(value(L"%@picked"), L"乙 一");
    ASSERT_NE(gTreeDialog, nullptr);

    item(L"丁");
    CheckDlgButton(gTreeDialog, IDC_TREE_AUTOCLOSE, BST_CHECKED);
    SendMessageW(gTreeDialog, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(value(L"%@picked"), L"丁");
    EXPECT_EQ(gTreeDialog, nullptr);
    EXPECT_EQ(run(L"[treeview_search 丁]"), L"Treeview/NoTreeview");
}

TEST_F(TreeView, TheModalFormLeavesThePickOrNull) {
    // It takes the place of an open modeless one, whose macro and state it would otherwise share.
    ASSERT_EQ(run(L"[treeview menu.txt /command=x]"), L"");
    const HWND modeless = gTreeDialog;
    for (const auto& [act, picked] : {std::pair{IDOK, L"丙"}, {IDCANCEL, L"NULL"}}) {
        const ScopedValue<std::function<void(HWND)>> user(gTreeDialogShown, [act](HWND dialog) {
            item(L"丙");
            SendMessageW(dialog, WM_COMMAND, act, 0);
        });
        ASSERT_EQ(run(L"[treeview menu.txt]"), L"");
        EXPECT_EQ(value(L"%String"), picked);
        EXPECT_EQ(gTreeDialog, nullptr);
        EXPECT_FALSE(IsWindow(modeless));
    }
}

TEST_F(TreeView, AMissingFileOrSearchIsReported) {
    EXPECT_EQ(run(L"[treeview]"), L"Process/SyntaxError");
    EXPECT_EQ(run(L"[treeview missing.txt /command=x]"), L"Process/SyntaxError");
    EXPECT_EQ(gTreeDialog, nullptr);
    ASSERT_EQ(run(L"[treeview menu.txt /command=x]"), L"");
    EXPECT_EQ(run(L"[treeview_visible 戊]"), L"");
    EXPECT_THAT(status_text(), testing::HasSubstr(L"戊"));
}

} // namespace
