#include "StdLib/scope.h"
#include "StdLib/system_text.h"
#include "StdLib/text.h"
#include "macro/builtins/sound.h"
#include "macro/ui/macro_dialogs.h"
#include "macro/variables/results.h"
#include "support/editor_test.h"

#include <windows.h>

namespace {

using SettingsCommands = EditorTest;

constexpr wchar_t kProbeKey[] = L"Software\\TavolexProbe";

struct Case {
    std::wstring macro;
    std::wstring string; // %String afterwards
    std::wstring error = {};
};

void check_strings(std::initializer_list<Case> cases) {
    for (const Case& expected : cases) {
        SCOPED_TRACE(printable(expected.macro));
        gString = L"-";
        EXPECT_EQ(EditorTest::run(expected.macro), expected.error);
        EXPECT_EQ(EditorTest::value(L"%String"), expected.string);
    }
}

TEST_F(SettingsCommands, IniFilesAreWrittenAndRead) {
    const std::wstring file = path(L"probe.ini");
    const auto with = [&file](std::wstring_view command, std::wstring_view rest) {
        return concat(L"[", command, L" ", file, L",", rest, L"]");
    };
    check_strings({
        {with(L"writeini", L"甲,k,a value, with a comma") + with(L"getini", L"甲,k"), L"a value, with a comma"},
        {with(L"writeini", L"甲,j,2") + with(L"writeini", L"甲,k,NULL") + with(L"getini", L"甲,k"), L"NULL"},
        {with(L"getini", L"甲,j"), L"2"},
        {with(L"writeini", L"甲,NULL,x") + with(L"getini", L"甲,j"), L"NULL"},
        {with(L"getini", L"乙,missing"), L"NULL"},
        {with(L"getini", L"甲"), L"-", L"Process/SyntaxError"},
        {with(L"writeini", L",k,v"), L"-", L"Process/SyntaxError"},
        {concat(L"[writeini ", path(L"missing\\probe.ini"), L",甲,k,v]"), L"-", L"File/IniWriteError"},
    });
    // What rundll left in Error outlasts the INI commands.
    EXPECT_EQ(run(concat(L"[rundll nowhere.dll f]", with(L"writeini", L"甲,k,v"), with(L"getini", L"甲,k"))), L"");
    EXPECT_EQ(value(L"%Error"), L"-1");
}

TEST_F(SettingsCommands, TheRegistryIsChangedOnlyByWhatIsWhole) {
    RegDeleteTreeW(HKEY_CURRENT_USER, kProbeKey);
    const std::wstring key = concat(L"hkey_current_user\\", kProbeKey);
    check_strings({
        {concat(L"[writereg ", key, L"\\new,name,data, with a comma][getreg ", key, L"\\new,name]"),
         L"data, with a comma"},
        {concat(L"[writereg ", key, L",NULL,plain][getreg ", key, L"]"), L"plain"},
        {concat(L"[getreg ", key, L"\\missing,name]"), L"NULL"},
        {concat(L"[delreg ", key, L"\\new,name][getreg ", key, L"\\new,name]"), L"NULL"},
        {L"[getreg HKEY_NOWHERE\\x]", L"-", L"Process/SyntaxError"},
        {L"[delreg HKEY_CURRENT_USER]", L"-", L"Process/SyntaxError"},
        {L"[delreg HKEY_CURRENT_USER\\]", L"-", L"Process/SyntaxError"},
        {concat(L"[delreg ", key, L"\\", std::wstring(260, L'x'), L"]"), L"-", L"Process/SyntaxError"},
        {concat(L"[delreg hkey_current_userx\\", kProbeKey, L"]"), L"-", L"Process/SyntaxError"},
        {concat(L"[getreg ", key, L"]"), L"plain"},
    });
    DWORD bytes = 0;
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, kProbeKey, nullptr, RRF_RT_REG_SZ, nullptr, nullptr, &bytes), 0);
    EXPECT_EQ(bytes, 6 * sizeof(wchar_t)); // "plain" and its NUL
    EXPECT_EQ(run(concat(L"[delreg ", key, L"]")), L"");
    HKEY gone = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kProbeKey, 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(run(concat(L"[delreg ", key, L"]")), L"Process/SyntaxError");
}

TEST_F(SettingsCommands, TimesAndDatesAreSubtracted) {
    const std::pair<std::wstring, int> cases[] = {
        {L"[difftime 10:00:00 09:59:30]", -30}, {L"[difftime 23:00:00 25:00:01]", 7201},
        {L"[diffdate 2024/2/28 2024/3/1]", 2},  {L"[diffdate 12/31/2023 01/01/2024]", 1},
        {L"[diffdate 2023/12/31 2024/1/1]", 1},
    };
    for (const auto& [macro, result] : cases) {
        EXPECT_EQ(run(macro), L"") << printable(macro);
        EXPECT_EQ(value(L"%Result"), std::to_wstring(result)) << printable(macro);
    }
}

TEST_F(SettingsCommands, RundllCallsWithTheMainWindowAndTellsWhyNot) {
    const struct {
        std::wstring macro;
        std::wstring error;
        std::wstring context;
    } cases[] = {
        {L"[rundll user32 IsWindow]", L"1", L""},
        {L"[rundll user32.dll IsWindow /STDCALL]", L"1", L""},
        {L"[rundll \"user32.dll\" \"IsWindow\"]", L"1", L""},
        {L"[rundll no-such-library f]", L"-1", L"DLL (no-such-library) not found"},
        {L"[rundll user32 NoSuchFunction]", L"-2", L"DLL (user32) ProcAddress (NoSuchFunction) not found"},
        {L"[rundll user32 IsWindow /pascal]", L"7", L"[rundll dll func /cdecl (or /stdcall)]"},
    };
    for (const auto& [macro, error, context] : cases) {
        SCOPED_TRACE(printable(macro));
        gErrorContext.clear();
        gError = 7;
        EXPECT_EQ(run(macro), L"");
        EXPECT_EQ(value(L"%Error"), error);
        EXPECT_EQ(gErrorContext, context);
    }
    EXPECT_EQ(run(L"[rundll user32]"), L"Process/SyntaxError");
}

std::vector<std::pair<std::wstring, DWORD>> gPlayed;

BOOL WINAPI note_sound(LPCWSTR name, HMODULE, DWORD flags) {
    gPlayed.emplace_back(name ? name : L"(stop)", flags & (SND_ASYNC | SND_SYNC));
    return TRUE;
}

TEST_F(SettingsCommands, PlaywavFindsTheFileAndWaitsWhenAsked) {
    const ScopedValue<decltype(&PlaySoundW)> standIn(gPlaySoundCall, note_sound);
    write_file(L"tone.wav", "RIFF");
    gPlayed.clear();
    run(L"[set sound on]");
    ASSERT_EQ(run(concat(L"[playwav ", path(L"tone"), L"][playwav ", path(L"tone.wav"), L" wait][playwav nothing]")),
              L"");
    const std::vector<std::pair<std::wstring, DWORD>> expected = {
        {L"(stop)", SND_SYNC},         {path(L"tone.WAV"), SND_ASYNC}, {L"(stop)", SND_SYNC},
        {path(L"tone.wav"), SND_SYNC}, {L"(stop)", SND_SYNC},
    };
    EXPECT_EQ(gPlayed, expected);
    run(L"[set sound off][playwav tone]");
    EXPECT_EQ(gPlayed.size(), expected.size());
    run(L"[set sound on]");

    // A bare name is also looked for along PATH.
    write_file(L"sounds/chime.wav", "RIFF");
    const std::wstring oldPath =
        system_text([](wchar_t* buffer, DWORD size) { return GetEnvironmentVariableW(L"PATH", buffer, size); });
    SetEnvironmentVariableW(L"PATH", concat(path(L"sounds"), L";", oldPath).c_str());
    gPlayed.clear();
    run(L"[playwav chime]");
    SetEnvironmentVariableW(L"PATH", oldPath.c_str());
    ASSERT_EQ(gPlayed.size(), 2u);
    EXPECT_TRUE(equals_ignoring_case(gPlayed[1].first, path(L"sounds\\chime.wav"))) << printable(gPlayed[1].first);
}

TEST_F(SettingsCommands, ACommonInputNeverGivesAnEarlierAnswer) {
    run(L"[def QxCommonInputString=[%@CommonString='%1=%2']]");
    EXPECT_EQ(ask_common_input_string(L"提示", L"預設"), L"提示=預設");
    run(L"[def QxCommonInputString=[null]]");
    EXPECT_EQ(ask_common_input_string(L"提示", L"預設"), std::nullopt);
    run(L"[def QxCommonInputString=[%@CommonString='NULL']]");
    EXPECT_EQ(ask_common_input_string(L"a]b", L"%x"), std::nullopt);
}

} // namespace
