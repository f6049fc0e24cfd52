#include "macro/ui/menus.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/settings/folders.h"
#include "edit/cursor/caret.h"
#include "macro/interpreter/command_table.h"
#include "macro/interpreter/definitions.h"
#include "macro/interpreter/profile.h"
#include "macro/interpreter/syntax.h"
#include "macro/keys/key_macros.h"
#include "screen/services.h"
#include "support/editor_test.h"

namespace {

// A chosen item runs as a user action, after which temporary variables are gone: items say into a lasting one.
class Menus : public EditorTest {
protected:
    Menus() {
        write_file(user_path(L"MY.MENU"), ""); // in place of the one that ships
        run(L"[def say=[%@said='%@said%*;']][%@said='']");
    }

    static std::wstring said() {
        const std::wstring words = value(L"%@said");
        run(L"[%@said='']");
        return words;
    }

    ~Menus() override {
        free_popup_menu();
        run(L"[menu2d QX.MENU]");
    }

    static std::wstring label(HMENU menu, int position) {
        std::wstring text(256, L'\0');
        text.resize(GetMenuStringW(menu, position, text.data(), static_cast<int>(text.size()), MF_BYPOSITION));
        return text;
    }

    // Each item as "label" or "label>" for a submenu, "-" for a separator; a submenu's items follow in braces.
    static std::wstring outline(HMENU menu) {
        std::wstring text;
        for (int position = 0; position < GetMenuItemCount(menu); ++position) {
            if (GetMenuState(menu, position, MF_BYPOSITION) & MF_SEPARATOR) {
                text += L"-;";
            } else if (const HMENU submenu = GetSubMenu(menu, position)) {
                text += label(menu, position) + L"{" + outline(submenu) + L"};";
            } else {
                text += label(menu, position) + L";";
            }
        }
        return text;
    }

    static UINT state_of(const MenuItemEntry& entry) {
        return GetMenuState(entry.menu, entry.id, MF_BYCOMMAND) & (MF_CHECKED | MF_GRAYED);
    }
};

TEST_F(Menus, AMenuFileBuildsTitlesItemsSubmenusAndSeparators) {
    write_file(user_path(L"test.menu"), "; a comment line\r\n"
                                        "檔案(&F)\r\n"
                                        "  N.新檔案,[say new]   ;; after the macro\r\n"
                                        "  .\r\n"
                                        "  S.子選單, with a comma,POPUP\r\n"
                                        "     A.甲,[say a, b]\r\n"
                                        "     no comma here\r\n"
                                        "     1,getimm,[say imm]\r\n"
                                        "  ;indented text after a comment\r\n"
                                        "  Z.回到上層,[say z]  #==>zz\r\n"
                                        "Edit\r\n"
                                        "   X,[say x]\r\n");
    EXPECT_EQ(run(L"[menu2d test.menu]"), L"");
    EXPECT_EQ(GetMenu(gMainWindow), gMenuBar);
    EXPECT_EQ(outline(gMenuBar), L"檔案(&F){&N 新檔案;-;&S 子選單, with a comma{&A 甲;&1 getimm;};&Z 回到上層;};"
                                 L"Edit{&X;};");
    ASSERT_EQ(gMenuBarItems.size(), 5u);
    EXPECT_EQ(gMenuBarItems[1].macro.view(), L"[say a, b]");
    EXPECT_EQ(gMenuBarItems[2].macro.view(), L"[say imm]");
    EXPECT_EQ(gMenuBarItems[3].tag, L"zz");
    EXPECT_EQ(value(L"%MenuFile"), user_path(L"test.menu"));

    for (const UINT id : {kFirstMenuBarId + 1, kFirstMenuBarId + 4})
        SendMessageW(gMainWindow, WM_COMMAND, id, 0);
    EXPECT_EQ(said(), L"a, b;x;");
    EXPECT_EQ(value(L"%MenuText"), L"&X"); // a label without a blank is taken whole
    SendMessageW(gMainWindow, WM_COMMAND, kFirstMenuBarId, 0);
    EXPECT_EQ(value(L"%MenuText"), L"新檔案");
}

TEST_F(Menus, ADefineSectionBecomesAProfileThatIsLoaded) {
    write_file(user_path(L"defs.menu"), "Tools\r\n"
                                        "  R.Run,[menu_macro]\r\n"
                                        "[define section] of the tools\r\n"
                                        "def menu_macro=[say from the profile]\r\n");
    run(L"[menu2d defs.menu]");
    EXPECT_EQ(read_file(user_path(L"defs.menu.pro")), "def menu_macro=[say from the profile]\r\n");
    SendMessageW(gMainWindow, WM_COMMAND, kFirstMenuBarId, 0);
    EXPECT_EQ(said(), L"from the profile;");

    // Another line in brackets ends the file, and addmenu appends to the bar.
    write_file(user_path(L"more.menu"), "More\r\n  A.a,[say a]\r\n[Other]\r\nLost\r\n  B.b,[say b]\r\n");
    run(L"[addmenu more.menu]");
    EXPECT_EQ(GetMenuItemCount(gMenuBar), 2);
    ASSERT_EQ(gMenuBarItems.size(), 2u);
    EXPECT_EQ(gMenuBarItems[1].id, kFirstMenuBarId + 1);
}

TEST_F(Menus, SetmenuitemActsOnTheTaggedItemOrTheOneWhoseMacroRuns) {
    write_file(user_path(L"tags.menu"), "Options\r\n"
                                        "  A.a,[setmenuitem . D]\r\n"
                                        "  B.b,[null]   #==>flag\r\n"
                                        "  C.c,[null]   #==>[if %Line==1][setmenuitem . C][end]\r\n");
    run(L"[menu2d tags.menu][setmenuitem flag C][setmenuitem Flag D][setmenuitem nothing D]");
    EXPECT_EQ(state_of(gMenuBarItems[1]), UINT{MF_CHECKED});
    run_menu_open_tags();
    EXPECT_EQ(state_of(gMenuBarItems[2]), UINT{MF_CHECKED});

    // A popup shown and dismissed before does not take the place of the bar.
    write_file(user_path(L"some.pop"), "X.x,[null]\r\nY.y,[null]\r\n");
    const ScopedValue track(
        gTrackPopupMenuCall, +[](HMENU, UINT, int, int, int, HWND, const RECT*) { return TRUE; });
    run(L"[popupmenu some.pop]");
    ASSERT_NE(gPopupMenu, nullptr);
    SendMessageW(gMainWindow, WM_COMMAND, kFirstMenuBarId, 0);
    EXPECT_EQ(state_of(gMenuBarItems[0]), UINT{MF_GRAYED});
    EXPECT_EQ(state_of(gPopupItems[0]), 0u);
}

TEST_F(Menus, APopupMenuRunsItsItemsMacroAndIsFreedWhenChosen) {
    write_file(L"edit.pop", "X.local,[say local]\r\n");
    write_file(user_path(L"edit.pop"), "A.a,[say a]  #==>[setmenuitem . C]\r\n"
                                       "  .\r\n"
                                       "S.sub,POPUP\r\n"
                                       "    B.b,[say b]  #==>[setmenuitem . D]\r\n");
    HMENU shown = nullptr;
    static HMENU* gShown;
    gShown = &shown;
    const ScopedValue track(
        gTrackPopupMenuCall, +[](HMENU menu, UINT, int, int, int, HWND, const RECT*) {
            *gShown = menu;
            EXPECT_TRUE(gPopupTracking);
            return TRUE;
        });
    run(L"[popupmenu edit.pop]");
    ASSERT_EQ(shown, gPopupMenu);
    EXPECT_EQ(outline(shown), L"&A a;-;&S sub{&B b;};");
    EXPECT_EQ(state_of(gPopupItems[0]), UINT{MF_CHECKED});
    EXPECT_EQ(state_of(gPopupItems[1]), UINT{MF_GRAYED});
    SendMessageW(gMainWindow, WM_COMMAND, kFirstPopupId + 1, 0);
    EXPECT_EQ(said(), L"b;");
    EXPECT_EQ(gPopupMenu, nullptr);

    // A name with a folder is taken as given.
    run(L"[popupmenu .\\edit.pop]");
    SendMessageW(gMainWindow, WM_COMMAND, kFirstPopupId, 0);
    EXPECT_EQ(said(), L"local;");
}

// A popup that the mouse opens starts at the mouse, and so does what asks for the caret's place while it is shown.
TEST_F(Menus, APopupOpensBesideTheMouseOrTheClickedTab) {
    write_file(user_path(L"file.pop"), "A.a,[null]\r\n");
    static POINT gShownAt;
    static POINT gCaretWhileShown;
    const ScopedValue track(
        gTrackPopupMenuCall, +[](HMENU, UINT, int x, int y, int, HWND, const RECT*) {
            gShownAt = {x, y};
            gCaretWhileShown = caret_screen_point();
            return TRUE;
        });
    const auto point = [](const POINT& at) { return std::pair(at.x, at.y); };
    const POINT caret = caret_screen_point();

    move_mouse_to_cell(6, 3);
    const POINT mouse = remembered_mouse_screen_point();
    run(L"[popupmenu file.pop]");
    EXPECT_EQ(point(gShownAt), std::pair(mouse.x + 20, mouse.y));
    EXPECT_EQ(point(gCaretWhileShown), point(mouse));
    EXPECT_EQ(point(caret_screen_point()), point(caret));

    // A right click on a tab: at its left edge, just below the names.
    ASSERT_TRUE(file_name_bar_shown());
    InvalidateRect(gFileNameBar, nullptr, FALSE);
    UpdateWindow(gFileNameBar);
    RECT bar{};
    GetClientRect(gFileNameBar, &bar);
    POINT tab{0, bar.bottom + bar.bottom / 5};
    ClientToScreen(gFileNameBar, &tab);
    SendMessageW(gFileNameBar, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(point(gShownAt), std::pair(tab.x + 20, tab.y));
    EXPECT_EQ(point(caret_screen_point()), point(caret));
}

TEST_F(Menus, TheMenuBarOptionTakesTheBarOffAndPutsItBack) {
    ASSERT_TRUE(gMenuBar);
    ASSERT_EQ(GetMenu(gMainWindow), gMenuBar);
    EXPECT_EQ(run(L"[set menubar off]"), L"");
    EXPECT_EQ(GetMenu(gMainWindow), nullptr);
    EXPECT_EQ(run(L"[set menubar on]"), L"");
    EXPECT_EQ(GetMenu(gMainWindow), gMenuBar);
}

TEST_F(Menus, AMissingFileIsReportedAndLeavesAnEmptyBar) {
    expect_box();
    expect_box();
    run(L"[menu2d missing.menu][popupmenu missing.pop]");
    EXPECT_THAT(boxes(), testing::ElementsAre(L"找不到選單檔 missing.menu", L"找不到選單檔 missing.pop"));
    EXPECT_EQ(GetMenuItemCount(gMenuBar), 0);
    EXPECT_TRUE(gMenuBarItems.empty());
}

TEST_F(Menus, AnyTextAsAMenuFileLeavesABarAndAUsableProgram) {
    const std::string_view faulty[] = {
        "\xFF\xFE\x00\xD8 \x00\r\x00",              // a lone surrogate in UTF-16
        "   \r\n  ,\r\n  POPUP\r\n  #==>\r\n.\r\n", // items before any title
        "T\n  a,[say a]\n    b,POPUP\n  .\n",       // line feeds alone
        "T\r\n  \x80\xFF\x01,[say \x80]\r\n",       // bytes that are no text
    };
    for (const std::string_view bytes : faulty) {
        write_file(user_path(L"faulty.menu"), bytes);
        EXPECT_EQ(run(L"[menu2d faulty.menu]"), L"");
        EXPECT_NE(gMenuBar, nullptr);
    }
    std::string many = "Many\r\n";
    for (int item = 0; item < kMenuBarCapacity + 10; ++item)
        many += "  x,[null]\r\n";
    write_file(user_path(L"many.menu"), many);
    run(L"[menu2d many.menu]");
    EXPECT_EQ(gMenuBarItems.size(), std::size_t{kMenuBarCapacity});
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(gMenuBar, 0)), kMenuBarCapacity);
}

// Each command in the item's macro is built in or defined by the shipped profile.
void expect_known_commands(const MenuItemEntry& item) {
    const std::wstring_view body = item.macro.view();
    for (std::size_t at = body.find(L'['); at != body.npos; at = body.find(L'[', at + 1)) {
        const std::wstring_view rest = body.substr(at + 1);
        const std::wstring_view command = rest.substr(0, find_matching_bracket(rest).value_or(0));
        const std::wstring_view word = command.substr(0, command.find(L' '));
        const bool known = command.starts_with(L'%') || find_builtin_command(command_hash(command), command) ||
                           find_builtin_command(command_hash(word), word) ||
                           gDefMacros.find_def_macro(command_hash(word), word);
        EXPECT_TRUE(known) << printable(item.label) << " runs " << printable(command);
        at += command.size();
    }
}

TEST_F(Menus, TheShippedMenusRunOnlyCommandsThatExist) {
    ASSERT_TRUE(load_profile(L"QX.PRO"));
    run(L"[menu2d QX.MENU]");
    EXPECT_GE(GetMenuItemCount(gMenuBar), 7);
    EXPECT_GT(gMenuBarItems.size(), 40u);
    std::ranges::for_each(gMenuBarItems, expect_known_commands);
    // The items that show a state are checked as the menu opens.
    const auto recordItem = std::ranges::find(gMenuBarItems, std::wstring_view(L"[record]"),
                                              [](const MenuItemEntry& item) { return item.macro.view(); });
    ASSERT_NE(recordItem, gMenuBarItems.end());
    for (const bool recording : {true, false}) {
        const ScopedValue inRecord(gRecording, recording);
        run_menu_open_tags();
        EXPECT_FALSE(error_pending());
        EXPECT_EQ(state_of(*recordItem), recording ? UINT{MF_CHECKED} : 0u);
    }
    for (const std::wstring_view name : {L"edit.pop", L"file.pop"}) {
        const ScopedValue track(
            gTrackPopupMenuCall, +[](HMENU, UINT, int, int, int, HWND, const RECT*) { return TRUE; });
        EXPECT_EQ(run(concat(L"[popupmenu ", name, L"]")), L"");
        EXPECT_GT(gPopupItems.size(), 4u) << printable(name);
        std::ranges::for_each(gPopupItems, expect_known_commands);
    }
}

} // namespace
