#include "StdLib/path.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/model/document.h"
#include "edit/drawing/box_chars.h"
#include "edit/forms/form.h"
#include "macro/builtins/outside_programs.h"
#include "macro/builtins/sound.h"
#include "macro/ui/menus.h"
#include "macro/ui/message_windows.h"
#include "macro/variables/results.h"
#include "support/editor_test.h"

namespace {

using Forwarding = EditorTest;

int gSoundsPlayed = 0;
int gMenusShown = 0;
int gFilesHandedOn = 0;

std::wstring current_file_name() {
    return std::wstring(file_name_of(gCurrentDocument->fileName));
}

// Every command that hands its work on, once, through the real command table: the text, the cursor ("|") or what
// the target leaves behind shows that the work was done.
TEST_F(Forwarding, EachCommandReachesItsTarget) {
    const ScopedValue border(gBorderType, 0);
    const ScopedValue<decltype(&PlaySoundW)> sound(
        gPlaySoundCall, +[](LPCWSTR, HMODULE, DWORD) {
            ++gSoundsPlayed;
            return TRUE;
        });
    const ScopedValue track(
        gTrackPopupMenuCall, +[](HMENU, UINT, int, int, int, HWND, const RECT*) {
            ++gMenusShown;
            return TRUE;
        });
    const ScopedValue<decltype(gShellExecuteCall)> shell(
        gShellExecuteCall, +[](HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT) {
            ++gFilesHandedOn;
            return reinterpret_cast<HINSTANCE>(33);
        });
    const std::wstring table = L"┌─┬─┐\n│  │  │\n└─┴─┘";
    const struct {
        std::wstring before;
        std::wstring macro;
        std::wstring after;
        bool (*reached)() = nullptr;
    } cases[] = {
        {L"ab",
         L"[null any words][systest][sideshow.add x][sideshow.close][sideshow.clear][sideshow.switch]"
         L"[sideshow.showfile y]'|'",
         L"|ab"},
        {L"one two three", L"[set margins 1 9][set margins on][reflow][set margins off]", L"one two\nthree"},
        {L"\n\n", L"[column 1][mark block][down 2][column 9][mark block][draw box]", L"┌───┐\n│      │\n└───┘"},
        {L"┌───┐\n│      │\n└───┘", L"[column 1][mark block][down 2][column 10][mark block][erase box]",
         L"\u3000\u3000\u3000\u3000\u3000\n\u3000      \u3000\n\u3000\u3000\u3000\u3000\u3000"},
        {table, L"[down][column 3][enlarge hgrid]", L"┌──┬─┐\n│    │  │\n└──┴─┘"},
        {table, L"[down][column 3][enlarge vgrid]", L"┌─┬─┐\n│  │  │\n│  │  │\n└─┴─┘"},
        {table, L"[down][down][force form]", table, [] { return in_form_mode(); }},
        {L"abcdef\nghijkl", L"[right][mark block][down][right][mark block][mark as form]", L"abcdef\nghijkl",
         [] { return in_form_mode() && gFormFields.size() == 1; }},
        {L"a〔〕b〔〕c", L"[set entry 〔〕 [null]][next entry]'|'[next entry]'|'[set entry off]", L"a|〔〕b|〔〕c"},
        {L"ab ab ab", L"[/ab/][find next]'|'", L"ab |ab ab"},
        {L"ab ab ab", L"[/ab/][find next][find next][find prev]'|'", L"ab |ab ab"},
        {L"ab ab ab", L"[/ab/][find next][find prev][find next]'|'", L"ab |ab ab"},
        {L"a\nb\nc", L"[bottom]'|'", L"a\nb\n|c"},
        {L"a\nb\nc", L"[down 2][top]'|'", L"|a\nb\nc"},
        {L"", L"[open_message 請稍候][close_message]", L"", [] { return gMessagePopup == nullptr; }},
        {L"", L"[set sound on][beep]", L"", [] { return gSoundsPlayed == 1; }},
        {L"", L"[select border]", L"", [] { return gMenusShown == 1; }},
        {L"", L"[shellexec a b.pdf]", L"", [] { return gFilesHandedOn == 1 && gError == 0; }},
        {L"", L"[modify phrase]", L"", [] { return equals_ignoring_case(extension_of(current_file_name()), L"dat"); }},
        {L"[cd x]", L"[right][contexthelp]", L"", [] { return equals_ignoring_case(current_file_name(), L"QX.TXT"); }},
    };
    for (const auto& [before, macro, after, reached] : cases) {
        SCOPED_TRACE(printable(macro));
        reset_documents();
        set_text(before);
        gSoundsPlayed = gMenusShown = gFilesHandedOn = 0;
        EXPECT_EQ(run(macro), L"");
        if (reached)
            EXPECT_TRUE(reached());
        else
            EXPECT_EQ(printable(text()), printable(after));
        run(L"[free form]");
    }
}

void set_class_default(const std::wstring& subKey, const std::wstring& value) {
    ASSERT_EQ(RegSetKeyValueW(HKEY_CLASSES_ROOT, subKey.c_str(), nullptr, REG_SZ, value.c_str(),
                              static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

// A file of a type that this program opens is not handed to the shell, which would only hand it back.
TEST_F(Forwarding, ShellexecKeepsBackOurOwnFileTypes) {
    const ScopedValue<decltype(gShellExecuteCall)> shell(
        gShellExecuteCall, +[](HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT) {
            ++gFilesHandedOn;
            return reinterpret_cast<HINSTANCE>(33);
        });
    set_class_default(L".tvxa", L"QX.Document");
    set_class_default(L".tvxb", L"tvxb_auto_file");
    set_class_default(L"tvxb_auto_file\\shell\\open\\command", L"\"C:\\Tools\\qx.exe\" \"%1\"");
    set_class_default(L".tvxc", L"tvxc_auto_file");
    set_class_default(L"tvxc_auto_file\\shell\\open\\command", L"\"C:\\Tools\\viewer.exe\" \"%1\"");
    const std::pair<std::wstring, int> cases[] = {
        {L"a.tvxa", 0}, {L"b.tvxb", 0}, {L"c.tvxc", 1}, {L"d.unknownext", 1}, {L"e.longerthanten", 1},
    };
    for (const auto& [file, handedOn] : cases) {
        SCOPED_TRACE(printable(file));
        gFilesHandedOn = 0;
        EXPECT_EQ(run(concat(L"[shellexec ", file, L"]")), L"");
        EXPECT_EQ(gFilesHandedOn, handedOn);
        EXPECT_EQ(value(L"%Error"), handedOn ? L"0" : L"1");
    }
    for (const wchar_t* key : {L".tvxa", L".tvxb", L"tvxb_auto_file", L".tvxc", L"tvxc_auto_file"})
        RegDeleteTreeW(HKEY_CLASSES_ROOT, key);
}

} // namespace
