#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/folders.h"
#include "macro/variables/clock.h"
#include "macro/variables/results.h"
#include "macro/variables/system_table.h"
#include "support/editor_test.h"

#include <array>

namespace {

class SystemVariables : public EditorTest {
protected:
    std::wstring expanded(const std::wstring& references) {
        EXPECT_EQ(run(L"[strpack " + references + L"]"), L"");
        return gString;
    }
};

TEST_F(SystemVariables, TakeTheDocumentNameApart) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"C:\\稿\\a.b.txt", L"C:\\稿|a.b.txt|a.b|txt"},
        {L"C:\\v1.0\\README", L"C:\\v1.0|README|README|"},
        {L"C:\\.notes.txt", L"C:|.notes.txt||"},
        {L".DIR", L"|.DIR||"},
    };
    for (const auto& [name, expected] : cases) {
        gCurrentDocument->fileName = name;
        EXPECT_EQ(expanded(L"%FilePath|%File|%FileName|%FileExt"), expected);
    }
}

TEST_F(SystemVariables, FileTimeIsEmptyUntilTheFileExists) {
    gCurrentDocument->fileName = path(L"a.txt");
    EXPECT_EQ(value(L"%FileDateTime"), L"");
    write_file(L"a.txt", "x");
    const SYSTEMTIME written = to_local_time(file_status(path(L"a.txt"))->writeTime);
    EXPECT_EQ(expanded(L"%FileDate %FileTime"), date_time_text(written));
}

TEST_F(SystemVariables, CountTheCursorFromOne) {
    set_text(L"a\n甲乙c");
    EXPECT_EQ(expanded(L"%Line/%Lines %Col %IsTop%IsBottom%IsLeft"), L"1/2 1 101");
    select_line(1);
    gCurrentDocument->charIndex = 2;
    gCurrentDocument->column = 4;
    EXPECT_EQ(expanded(L"%Line %Column %CharNdx %IsTop%IsBottom%IsLeft %LineLen %LineBuf"), L"2 5 3 010 3 甲乙c");
}

TEST_F(SystemVariables, DescribeTheCharacterAtTheCursor) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"A", L"A 65 41 1001100"},
        {L"z", L"z 122 7A 0101100"},
        {L"7", L"7 55 37 0010100"},
        {L"~", L"~ 126 7E 0000010"},
        {L"", L"  32 20 0000000"},
        {L"中", L"中 20013 4E2D 0000001"},
        {L"𠀀", L"𠀀 56320 D840DC00 0000001"},
    };
    for (const auto& [line, expected] : cases) {
        set_text(line);
        EXPECT_EQ(value(L"%Char") + L' ' +
                      expanded(L"%Ascii %Hex %IsUpper%IsLower%IsDigit%IsAlpha%IsAlnum%IsPunct%IsCJK"),
                  expected);
    }
}

TEST_F(SystemVariables, ClassesFollowTheCursorIntoTheCommandLine) {
    set_text(L"a");
    EXPECT_EQ(value(L"%CmdLine"), L"NULL");
    gCurrentDocument->commandLine = L"e 1  ";
    gCurrentDocument->cmdIndex = 2;
    gCurrentDocument->inCommandLine = true;
    EXPECT_EQ(expanded(L"%CmdLine|%IsDigit|%Char"), L"e 1|1|a");
}

TEST_F(SystemVariables, SpellTheDateAndTime) {
    const ScopedValue clock(gLocalTimeCall, [](SYSTEMTIME* time) { *time = {2009, 3, 6, 7, 8, 5, 4, 0}; });
    EXPECT_EQ(expanded(L"%Date %Date1 %Date2 %Date3"), L"03/07/2009 03/07/09 09/03/07 2009/03/07");
    EXPECT_EQ(expanded(L"%CDate %CDate2 %CYear %Year %MonthName %Week %WeekName"),
              L"98/03/07 980307 98 2009 Mar 6 Sat");
    EXPECT_EQ(expanded(L"%Time %Time2 %Month-%Day-%Hour-%Minute-%Second"), L"08:05:04 080504 03-07-08-05-04");
}

TEST(DayNumbers, KnowTheLeapYears) {
    EXPECT_EQ(date_to_day_number(1, 1, 2000), 2451545);
    EXPECT_EQ(date_to_day_number(3, 1, 2000) - date_to_day_number(2, 28, 2000), 2);
    EXPECT_EQ(date_to_day_number(3, 1, 1900) - date_to_day_number(2, 28, 1900), 1);
    EXPECT_EQ(date_to_day_number(12, 31, 1583), 0);
}

TEST_F(SystemVariables, TempFileNamesAFileThatIsNotThere) {
    const std::wstring name = value(L"%TempFile");
    EXPECT_TRUE(name.starts_with(gTempDir + L'\\')) << name;
    EXPECT_FALSE(path_exists(name));
}

TEST_F(SystemVariables, TellTheSidesOfAModifierApart) {
    constexpr BYTE kDown = 0x80;
    constexpr BYTE kToggled = 0x01;
    std::array<BYTE, 256> keys{};
    keys[VK_SHIFT] = keys[VK_RSHIFT] = keys[VK_RWIN] = keys[VK_NUMLOCK] = kDown;
    keys[VK_CAPITAL] = keys[VK_CONTROL] = kToggled;
    SetKeyboardState(keys.data());
    EXPECT_EQ(expanded(L"%KeyShift%KeyShiftL%KeyShiftR %KeyWin%KeyWinL %KeyCtrl %CapsLock%NumLock"), L"101 10 0 10");
    keys = {};
    SetKeyboardState(keys.data());
}

TEST_F(SystemVariables, TellTheMouseTheBarAndTheListingsDescriptionFile) {
    EXPECT_EQ(expanded(L"%Mouse%Navigator"), L"11");
    EXPECT_EQ(run(L"[set mouse off]"), L"");
    EXPECT_EQ(expanded(L"%Mouse"), L"0");
    EXPECT_EQ(run(L"[set mouse on]"), L"");

    write_file(L"plain\\a.txt", "");
    write_file(L"described\\a.txt", "");
    write_file(L"described\\dir.doc", "a.txt 甲\r\n");
    const std::pair<std::wstring_view, std::wstring_view> cases[] = {
        {L"plain", L"descript.ion"},
        {L"described", L"dir.doc"},
    };
    for (const auto& [folder, descriptions] : cases) {
        ASSERT_EQ(run(concat(L"[dir ", path(folder), L"\\*.*]")), L"") << printable(folder);
        EXPECT_EQ(value(L"%DirDoc"), descriptions);
    }
}

// Hooks run at start-up and at the end too.
TEST_F(SystemVariables, AllCanBeReadWithNoDocumentOpen) {
    const ScopedValue noDocument(gCurrentDocument, nullptr);
    for (const SysVarEntry& entry : registered_rows<SysVarEntry>())
        read_system_variable(entry, entry.name);
    EXPECT_EQ(value(L"%FullName"), L"");
}

} // namespace
