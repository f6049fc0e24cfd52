#include "screen/app/arguments.h"

#include "StdLib/text.h"
#include "docstore/settings/folders.h"
#include "support/editor_test.h"

namespace {

using ProgramCommandLine = EditorTest;

TEST_F(ProgramCommandLine, ReadsSwitchesAndTheLastFileName) {
    const std::pair<std::wstring_view, std::optional<ProgramArguments>> cases[] = {
        {L"", ProgramArguments{}},
        {L"a.txt  b.txt", {{.fileName = L"b.txt"}}},
        {L"C:\\My Documents\\a.txt", {{.fileName = L"C:\\My Documents\\a.txt"}}},
        {L"C:\\My Documents\\a.txt D:\\b c.txt", {{.fileName = L"D:\\b c.txt"}}},
        {L"C:\\a.txt \\\\server\\b.txt", {{.fileName = L"\\\\server\\b.txt"}}},
        {L"C:\\a.txt /B", {{.fileName = L"C:\\a.txt", .batch = true}}},
        {L"/Bname", {{.fileName = L"name", .batch = true}}},
        {L"'it is' /Conv", {{.fileName = L"it is", .conversion = true}}},
        {L"\"never closed", {{.fileName = L"never closed"}}},
        {L"a.txt\"", {{.fileName = L"a.txt"}}},
        {L"/D=[a [b]][c] x.txt", {{.fileName = L"x.txt", .directCommand = L"[a [b]][c]"}}},
        {L"/D=[open", {{.directCommand = L"[open"}}},
        {L"/G=\"my group\" /P=a.pro /U=", {{.fileGroup = L"my group", .profile = L"a.pro", .userProfile = L""}}},
        {L"/conv", std::nullopt},
        {L"/b", std::nullopt},
        {L"/D=save", std::nullopt},
        {L"a.txt /", std::nullopt},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_TRUE(parse_command_switches(line) == expected) << printable(line);
}

TEST_F(ProgramCommandLine, GivesUpItsProgramFolder) {
    EXPECT_EQ(take_program_folder(L"/B /W=\"D:\\my tools\\\" a.txt"), L"/B a.txt");
    EXPECT_EQ(gProgramDir, L"D:\\my tools");
    EXPECT_EQ(take_program_folder(L"/W=here"), L"");
    EXPECT_EQ(gProgramDir, path(L"here"));
}

TEST_F(ProgramCommandLine, IsHandedOverWithAFullFileName) {
    EXPECT_EQ(with_full_file_name(L"/G=x 'a b' /D=[top]"), concat(L"/G=x \"", path(L"a b"), L"\" /D=[top]"));
    for (const std::wstring_view unchanged : {L"/D=[top]", L".DIR", L"a.txt /X"})
        EXPECT_EQ(with_full_file_name(unchanged), unchanged);
}

} // namespace
