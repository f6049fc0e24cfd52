#include "macro/ui/macro_dialogs.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "macro/builtins/sound.h"
#include "output/print/spooler.h"
#include "screen/services.h"
#include "support/editor_state.h"
#include "support/macro_test.h"

namespace {

// A dialog is kept by its title to be shown again, and no test may find one that an earlier test described.
constexpr TestReset kResets[] = {{destroy_macro_dialogs}};
const Registration kResetsRegistered(kResets);

using MacroDialogs = MacroTest;

// An edit field, a check box, two radio buttons of group 2 and a list, with the buttons below them.
constexpr std::wstring_view kFormDialog = L"[dialogbox 表單,-1,-1,200,120]"
                                          L"[ltext &Name,4,4,0,0]"
                                          L"[edittext 甲|,1,40,4,100,12]"
                                          L"[checkbox &Bold,1,4,20]"
                                          L"[groupbox 大小,2,4,34,120,30]"
                                          L"[radiobutton 小,11,8,44][radiobutton 大,-12,60,44]"
                                          L"[listbox items.txt,1,4,68,100,30]"
                                          L"[defpushbutton 確定,1,130,90,30,12][pushbutton 取消,2,164,90,30,12]"
                                          L"[enddialog]";

std::wstring focused_text() {
    return window_text(GetFocus());
}

TEST_F(MacroDialogs, AFormWorksByTabAndEnterAndReportsWhatWasChosen) {
    write_file(L"items.txt", "一\r\n\r\n二\r\n三\r\n");
    expect_dialog([](HWND dialog) {
        EXPECT_EQ(window_text(dialog), L"表單");
        EXPECT_EQ(focused_text(), L"甲"); // the edit field comes first, its text selected
        send_text(L"乙");
        send_key(VK_TAB);
        EXPECT_EQ(focused_text(), L"&Bold");
        send_key(VK_SPACE);
        send_key(VK_TAB);
        EXPECT_EQ(focused_text(), L"小");
        send_key(VK_SPACE);
        send_key(VK_TAB); // past the other radio button of the group
        send_key(VK_DOWN);
        send_key(VK_TAB);
        EXPECT_EQ(focused_text(), L"確定");
        send_key(VK_TAB);
        send_key(VK_TAB);
        send_key(VK_TAB);
        EXPECT_EQ(focused_text(), L"&Bold");
        send_key(VK_SHIFT);
        send_key(VK_RETURN);
    });
    EXPECT_EQ(run(kFormDialog), L"");
    EXPECT_EQ(value(L"%PushButton"), L"1");
    EXPECT_EQ(value(L"%EditText1"), L"乙");
    EXPECT_EQ(value(L"%CheckBox1"), L"1");
    EXPECT_EQ(value(L"%RadioButton2"), L"11");
    EXPECT_EQ(value(L"%ListBox1"), L"二");
    EXPECT_EQ(value(L"%ListBoxNdx1"), L"2");
    EXPECT_EQ(value(L"%ListBoxCnt1"), L"1");

    // Shown again, it keeps what the user left; Esc ends it with 2 and collects nothing.
    expect_dialog([](HWND) {
        EXPECT_EQ(focused_text(), L"乙");
        send_text(L"丙");
        send_key(VK_ESCAPE);
    });
    EXPECT_EQ(run(kFormDialog), L"");
    EXPECT_EQ(value(L"%PushButton"), L"2");
    EXPECT_EQ(value(L"%EditText1"), L"乙");
    EXPECT_EQ(value(L"%RadioButton2"), L"11");
    run(L"[resetdialog 表單]");
}

RECT client_rect_of(HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

TEST_F(MacroDialogs, LabelsStandByTheirCornerOrCentreInTheFontSetForThem) {
    expect_dialog([](HWND dialog) {
        std::vector<HWND> labels;
        for (HWND child = nullptr; (child = FindWindowExW(dialog, child, L"static", nullptr));)
            labels.push_back(child);
        ASSERT_EQ(labels.size(), 3u);
        const RECT left = client_rect_of(labels[0]);
        const RECT right = client_rect_of(labels[1]);
        const RECT centre = client_rect_of(labels[2]);
        EXPECT_EQ(right.right, left.left); // both at the same point, one ending and one beginning there
        EXPECT_EQ(right.bottom, left.top);
        EXPECT_LE(std::abs((centre.left + centre.right) / 2 - left.left), 1);
        EXPECT_LT(right.right - right.left, left.right - left.left); // each as wide as its text
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(labels[2], WM_GETFONT, 0, 0)), sizeof(font), &font);
        EXPECT_EQ(std::wstring(font.lfFaceName), L"Courier New");
        EXPECT_EQ(font.lfWeight, FW_BOLD);
        // The labels made before dlg.setfont keep the font they were given.
        EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(SendMessageW(labels[0], WM_GETFONT, 0, 0))),
                  static_cast<DWORD>(OBJ_FONT));
        send_key(VK_ESCAPE);
    });
    run(L"[dialogbox 標籤,0,0,120,80][ltext 左邊較長的文字,40,40,0,0][rtext 右,40,40,0,0]"
        L"[dlg.setfont Courier New,0,0,0,0,1][ctext 中,40,60,0,0][pushbutton OK,1,4,4,30,12][enddialog][resetdialog 標籤]");
}

TEST_F(MacroDialogs, InitialStatesAndDefaultsOfTheControls) {
    expect_dialog([](HWND) { send_key(VK_RETURN); });
    run(L"[dialogbox 狀態,0,0,100,60][checkbox a,-3,4,4][checkbox b,4,4,16]"
        L"[radiobutton x,21,4,28][radiobutton y,22,40,28][setcheck 22]"
        L"[edittext NULL,1,4,40,40,12][pushbutton OK,5,50,40,30,12][enddialog]");
    EXPECT_EQ(value(L"%PushButton"), L"1"); // Enter in the edit field
    EXPECT_EQ(value(L"%CheckBox3") + value(L"%CheckBox4"), L"10");
    EXPECT_EQ(value(L"%RadioButton1"), L"22");
    EXPECT_EQ(value(L"%EditText1"), L"NULL");
    EXPECT_EQ(value(L"%EditText9"), L"");

    // Without an edit field the first push button has the focus, and Enter ends with its id.
    expect_dialog([](HWND) {
        EXPECT_EQ(focused_text(), L"二");
        send_key(VK_RETURN);
    });
    run(L"[resetdialog 狀態][dialogbox 按鈕,0,0,100,60][pushbutton 一,7,4,4,30,12][pushbutton 二,8,40,4,30,12]"
        L"[setcheck 8][enddialog]");
    EXPECT_EQ(value(L"%PushButton"), L"8");
    run(L"[resetdialog 按鈕]");
}

TEST_F(MacroDialogs, AHiddenDialogShownAgainKeepsAControlThatReplacedAnother) {
    const auto enter = [](HWND) { send_key(VK_RETURN); };
    const std::wstring_view show = L"[dialogbox 再次,0,0,100,60][edittext 甲,1,4,4,60,12][enddialog]";
    expect_dialog(enter);
    run(show);
    expect_dialog(enter);
    run(L"[dialogbox 再次,0,0,100,60][dlg.resetnext][edittext 乙,1,4,4,60,12][enddialog]");
    EXPECT_EQ(value(L"%EditText1"), L"乙");
    expect_dialog([](HWND dialog) {
        EXPECT_EQ(window_text(GetDlgItem(dialog, 1)), L"乙");
        send_key(VK_RETURN);
    });
    run(show); // shown as it was left: its statements do nothing
    EXPECT_EQ(value(L"%EditText1"), L"乙");
    run(L"[resetdialog 再次]");
    EXPECT_TRUE(gMacroDialogs.empty());

    // resetdialog reads the title as dialogbox does: a quoted one, or one with a packed comma.
    for (const std::wstring_view title : {L"\"再 次\"", L"再\x01次"}) {
        expect_dialog(enter);
        run(concat(L"[dialogbox ", title, L",0,0,100,60][edittext 甲,1,4,4,60,12][enddialog]"));
        run(concat(L"[resetdialog ", title, L"]"));
        EXPECT_TRUE(gMacroDialogs.empty()) << printable(title);
    }
}

TEST_F(MacroDialogs, AButtonWithAMacroRunsItAndTheDialogStays) {
    expect_dialog([](HWND dialog) {
        click(dialog, 3);
        click(dialog, 3);
        SetFocus(GetDlgItem(dialog, 1)); // Enter in a field with a macro runs it too
        send_key(VK_RETURN);
        EXPECT_TRUE(IsWindowVisible(dialog));
        click(dialog, 4);
    });
    run(L"[dialogbox 巨集,0,0,100,60][edittext 文字,1,4,4,60,12,[say enter]]"
        L"[pushbutton 說,3,4,20,30,12,[dlg.gettext EDITTEXT,1][say %String]][pushbutton 好,4,40,20,30,12]"
        L"[enddialog][resetdialog 巨集]");
    EXPECT_EQ(said(), L"文字;文字;enter;");
    EXPECT_EQ(value(L"%PushButton"), L"2"); // resetdialog
}

TEST_F(MacroDialogs, RefusedFailedAndUnattendedDialogsEndWithCancel) {
    const ScopedValue sound(gSoundOn, false);
    expect_dialog([](HWND) { send_key(VK_RETURN); });
    run(L"[dialogbox a,0,0,50,50][pushbutton OK,1,4,4,30,12][enddialog]");
    ASSERT_EQ(value(L"%PushButton"), L"1");

    // A failure between the two discards the unfinished dialog, so the next one and closing still work.
    EXPECT_EQ(run(L"[dialogbox b,0,0,50,50][strchange][enddialog]"), L"Process/SyntaxError");
    EXPECT_EQ(gMacroDialogWindow, nullptr);
    EXPECT_EQ(value(L"%PushButton"), L"2");
    EXPECT_EQ(run(L"[dialogbox a,0,0,50,50][strchange][enddialog]"), L"Process/SyntaxError"); // shown again
    EXPECT_EQ(gMacroDialogWindow, nullptr);
    expect_dialog([](HWND dialog) {
        EXPECT_EQ(window_text(dialog), L"c");
        send_key(VK_ESCAPE);
    });
    run(L"[dialogbox c,0,0,50,50][pushbutton OK,1,4,4,30,12][enddialog]");
    EXPECT_EQ(value(L"%PushButton"), L"2");

    // A dialog described while another is current is refused.
    run(L"[%n=0]");
    expect_dialog([](HWND dialog) {
        EXPECT_EQ(window_text(dialog), L"d");
        click(dialog, 9);
        click(dialog, 1);
    });
    run(L"[dialogbox d,0,0,50,50][pushbutton 內,9,4,4,30,12,[dialogbox e,0,0,50,50][enddialog][%n=%PushButton]]"
        L"[pushbutton OK,1,40,4,30,12][enddialog]");
    EXPECT_EQ(value(L"%n"), L"2");

    // Batch mode shows nothing and waits for nothing; a time-out ends a dialog by itself.
    {
        const ScopedValue batch(gBatchMode, true);
        run(L"[dialogbox f,0,0,50,50][pushbutton OK,1,4,4,30,12][enddialog]");
        EXPECT_EQ(value(L"%PushButton"), L"2");
    }
    expect_dialog([](HWND) {});
    run(L"[dialogbox g,0,0,50,50,50][pushbutton OK,1,4,4,30,12][enddialog]");
    EXPECT_EQ(value(L"%PushButton"), L"2");
    run(L"[resetdialog a][resetdialog c][resetdialog d][resetdialog f][resetdialog g]");
    EXPECT_TRUE(gMacroDialogs.empty());
}

// Only labels: the dialog itself takes Esc and Enter, and in a timed one any key.
TEST_F(MacroDialogs, ADialogWithoutKeyboardControlsEndsByItsKeys) {
    const struct {
        const wchar_t* timeout;
        WPARAM key;
        const wchar_t* pushButton;
    } cases[] = {
        {L"", VK_ESCAPE, L"2"},
        {L"", VK_RETURN, L"1"},
        {L",60000", VK_RETURN, L"2"},
        {L",60000", 'A', L"2"},
    };
    for (const auto& [timeout, key, pushButton] : cases) {
        SCOPED_TRACE(key);
        expect_dialog([key](HWND) { send_key(key); });
        run(concat(L"[resetdialog 標籤][dialogbox 標籤,0,0,60,30", timeout, L"][ltext 只有文字,4,4,0,0][enddialog]"));
        EXPECT_EQ(value(L"%PushButton"), pushButton);
    }
    // Resetting a title that no dialog has answers nothing.
    run(L"[resetdialog 標籤][resetdialog 沒有這個]");
    EXPECT_EQ(value(L"%PushButton"), L"2");
    expect_dialog([](HWND) { send_key(VK_RETURN); });
    run(L"[dialogbox 標籤,0,0,60,30][ltext 只有文字,4,4,0,0][enddialog][resetdialog 沒有這個]");
    EXPECT_EQ(value(L"%PushButton"), L"1");
    run(L"[resetdialog 標籤]");
}

// A cancelled dialog is the last one all the same: its check boxes read as it showed them.
TEST_F(MacroDialogs, ACancelledDialogLeavesTheStatesItWasShownWith) {
    expect_dialog([](HWND) { send_key(VK_RETURN); });
    run(L"[dialogbox 一,0,0,80,40][checkbox 甲,-1,4,4][pushbutton OK,1,4,20,30,12][enddialog][resetdialog 一]");
    ASSERT_EQ(value(L"%CheckBox1"), L"1");
    expect_dialog([](HWND) { send_key(VK_ESCAPE); });
    run(L"[dialogbox 二,0,0,80,40][checkbox 乙,1,4,4][pushbutton OK,1,4,20,30,12][enddialog][resetdialog 二]");
    EXPECT_EQ(value(L"%PushButton"), L"2");
    EXPECT_EQ(value(L"%CheckBox1"), L"0");
}

TEST_F(MacroDialogs, LimitsAndUnknownControlsAreReportedAndNothingIsMade) {
    for (int box = 0; box < 6; ++box)
        expect_box();
    expect_dialog([](HWND dialog) {
        EXPECT_EQ(GetDlgItem(dialog, 129), nullptr);
        EXPECT_NE(GetDlgItem(dialog, 128), nullptr);
        click(dialog, 128);
        send_key(VK_ESCAPE);
    });
    run(L"[dialogbox 限制,0,0,100,60][checkbox a,129,4,4][checkbox b,128,4,16][groupbox g,33,4,4,10,10]"
        L"[edittext e,9,4,4,10,10][listbox l,1025,4,4,10,10][listbox missing.txt,1,4,4,10,10]"
        L"[dlg.settext PUSHBUTTON,77,x][enddialog][resetdialog 限制]");
    EXPECT_EQ(boxes(), (std::vector<std::wstring>{
                           get_message_text(L"Dialog/CheckBoxTooMush"), get_message_text(L"Dialog/GroupBoxTooMush"),
                           get_message_text(L"Dialog/EditBoxTooMush"), get_message_text(L"Dialog/ListBoxTooMush"),
                           get_message_text(L"Dialog/ListBoxFileNotFound"), get_message_text(L"Dialog/IDNotFound")}));
    EXPECT_EQ(value(L"%CheckBox128"), L"0"); // cancelled: the click is not kept
    EXPECT_EQ(value(L"%CheckBox129") + value(L"%RadioButton33") + value(L"%ListBox1025"), L"00");
}

TEST_F(MacroDialogs, AListWithSeveralSelectionsAndTextsSetByTheMacro) {
    expect_dialog([](HWND dialog) {
        EXPECT_EQ(window_text(GetDlgItem(dialog, 1)), L"a,\"b'");
        send_key(VK_RETURN);
    });
    run(L"[dialogbox 清單,0,0,100,80][edittext \"a\x01\x02"
        L"b\x03\",1,4,4,60,12]"
        L"[listbox ,3,4,20,60,40,M*][dlg.settext LISTBOX,3,一][dlg.settext LISTBOX,3,二]"
        L"[combobox ,4,4,60,60,40][setdlgtext COMBOBOX,4,丙][setcursel 4,S,丙][enddialog][resetdialog 清單]");
    EXPECT_EQ(value(L"%ListBoxCnt3"), L"0"); // filled after the first items were selected
    EXPECT_EQ(value(L"%ListBox4"), L"丙");
    EXPECT_EQ(value(L"%ListBoxNdx4"), L"1");

    // An item that is not there selects none of the others.
    write_file(L"items.txt", "1\r\n2\r\n3\r\n");
    expect_dialog([](HWND) { send_key(VK_RETURN); });
    run(L"[dialogbox 多選,0,0,100,80][listbox items.txt,5,4,4,60,40,M][setcursel 5,S,9][setcursel 5,D,3]"
        L"[enddialog][resetdialog 多選]");
    EXPECT_EQ(value(L"%ListBoxCnt5"), L"2"); // the first item and the third
    EXPECT_EQ(value(L"%ListBox2"), L"3");
}

TEST_F(MacroDialogs, ASelectionByTextIsExactAndThePrintersKeepTheDefault) {
    constexpr PrinterAccess kTwoPrinters{
        .default_printer = [] { return std::optional<DefaultPrinterInfo>({.device = L"\\\\s\\二號"}); },
        .printers =
            [] {
                return std::vector<std::wstring>{L"\\\\s\\一號", L"\\\\s\\二號"};
            },
        .document_paper = [](std::wstring_view) { return std::optional<int>(); },
        .papers = [](std::wstring_view, std::wstring_view) { return std::optional<PaperLists>(); },
    };
    const ScopedValue printers(gPrinterAccess, kTwoPrinters);
    forget_default_printer();
    const ScopeExit forget(forget_default_printer);
    expect_dialog([](HWND) { send_key(VK_RETURN); });
    run(L"[dialogbox 選擇,0,0,100,80][combobox ,1,4,4,60,60][setdlgtext COMBOBOX,1,Abc][setdlgtext COMBOBOX,1,abc]"
        L"[setcursel 1,S,abc][combobox PRINTER,2,4,30,60,60][enddialog][resetdialog 選擇]");
    EXPECT_EQ(value(L"%ListBoxNdx1"), L"2");
    EXPECT_EQ(value(L"%ListBox2"), L"\\\\s\\二號");
}

TEST_F(MacroDialogs, FontListsHoldTheInstalledFaces) {
    expect_dialog([](HWND dialog) {
        const auto count = [&](int id) { return SendMessageW(GetDlgItem(dialog, id), LB_GETCOUNT, 0, 0); };
        EXPECT_GT(count(1), 0);
        EXPECT_GT(count(3), 0);
        EXPECT_EQ(count(1), count(2) + count(3)); // the Chinese ones and the others
        const HWND combo = GetDlgItem(dialog, 4);
        EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), count(1));
        EXPECT_EQ(SendMessageW(combo, CB_FINDSTRING, -1, reinterpret_cast<LPARAM>(L"@")), CB_ERR);
        send_key(VK_ESCAPE);
    });
    run(L"[dialogbox 字型,0,0,200,90][listbox FONT,1,4,4,40,60][listbox cfont,2,48,4,40,60]"
        L"[listbox EFONT,3,92,4,40,60][combobox FONT,4,136,4,60,60][enddialog][resetdialog 字型]");
}

TEST_F(MacroDialogs, AComboBoxTakesTheKeysAndADirectoryBoxListsFiles) {
    write_file(L"sub\\b.txt", "");
    write_file(L"a.txt", "");
    write_file(L"c.md", "");
    expect_dialog([](HWND dialog) {
        EXPECT_EQ(GetParent(GetFocus()), GetDlgItem(dialog, 4)); // the edit field of the combo box
        send_key(VK_TAB);
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 5));
        const HWND list = GetDlgItem(dialog, 6);
        const int sub =
            static_cast<int>(SendMessageW(list, LB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(L"[sub]")));
        EXPECT_GE(sub, 0);
        EXPECT_EQ(SendMessageW(list, LB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(L"c.md")), LB_ERR);
        SendMessageW(list, LB_SETCURSEL, sub, 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(6, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
        EXPECT_GE(SendMessageW(list, LB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(L"b.txt")), 0);
        SetFocus(GetDlgItem(dialog, 4));
        send_key(VK_ESCAPE);
    });
    run(L"[dialogbox 目錄,0,0,120,90][combobox ,4,4,4,60,40][pushbutton OK,5,70,4,30,12]"
        L"[listbox <*.txt,6,4,24,100,60][enddialog][resetdialog 目錄]");
    EXPECT_EQ(value(L"%PushButton"), L"2");
}

} // namespace
