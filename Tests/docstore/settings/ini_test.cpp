#include "docstore/settings/ini.h"

#include "docstore/settings/folders.h"
#include "docstore/settings/ini_file.h"
#include "support/editor_test.h"

namespace {

using namespace std::literals;
using Ini = EditorTest;

TEST_F(Ini, ANameLeadsToTheMainFileThePersonalFolderOrItself) {
    EXPECT_EQ(resolve_ini_file(L""), gMainIniFile);
    EXPECT_EQ(resolve_ini_file(L"qx.ini"), gMainIniFile);
    EXPECT_EQ(resolve_ini_file(L"'my file.ini'"), user_path(L"my file.ini"));
    EXPECT_EQ(resolve_ini_file(L"sub\\a.ini"), L"sub\\a.ini");
    EXPECT_EQ(resolve_ini_file(L"C:a.ini"), L"C:a.ini");
}

TEST_F(Ini, ValuesReadAsTheSystemReadsThem) {
    const std::wstring file = path(L"a.ini");
    write_file(file, "top=1\r\n[ Set ]\r\n;hidden=1\r\n Spaced = a b \r\nquoted=\" a \"\r\nodd='a\"\r\nempty=\r\n"
                     "sum=1=2;3\r\nhex=0x1F\r\nminus=-12px\r\ntwice=1\r\ntwice=2\r\n[Other]\r\nelsewhere=1");
    for (const auto key : {L"top", L"hidden", L"SPACED", L"quoted", L"odd", L"empty", L"sum", L"hex", L"minus",
                           L"twice", L"elsewhere"}) {
        wchar_t expected[32];
        GetPrivateProfileStringW(L"set", key, L"none", expected, std::size(expected), file.c_str());
        EXPECT_EQ(ini_get_string({L"set", key, file}, L"none"), expected) << printable(key);
        EXPECT_EQ(ini_get_int({L"set", key, file}, 7),
                  static_cast<int>(GetPrivateProfileIntW(L"set", key, 7, file.c_str())))
            << printable(key);
    }
    EXPECT_THAT(ini_section_names(file), testing::ElementsAre(L"Set", L"Other"));
}

TEST_F(Ini, AFileStaysInItsCodePage) {
    const struct {
        std::string before, value, added;
    } files[] = {
        {"[s]\r\na=", "\xA7\xDA\xAD\xCC\xAA\xBA\xA4\xA4\xA4\xE5", "\r\nb=\xA4\xA4\r\n"},
        {"[s]\r\na=", "\xCE\xD2\x82\x83\xB5\xC4\xD6\xD0\xCE\xC4", "\r\nb=\xD6\xD0\r\n"},
        {"\xEF\xBB\xBF[s]\na=", "我們的中文", "\nb=中\n"},
        {"\xFE\xFF\0[\0s\0]\0\n\0a\0="s, "\x62\x11\x50\x11\x76\x84\x4E\x2D\x65\x87", "\0\n\0b\0=\x4E\x2D\0\n"s},
    };
    for (const auto& [before, storedValue, added] : files) {
        const std::wstring file = path(L"한" + std::to_wstring(storedValue[0]));
        write_file(file, before + storedValue);
        EXPECT_EQ(ini_get_string({L"s", L"a", file}), L"我們的中文");
        EXPECT_TRUE(ini_write_string({L"s", L"b", file}, L"中"));
        EXPECT_EQ(read_file(file), before + storedValue + added);
    }
}

TEST_F(Ini, WritingTouchesOnlyItsOwnLine) {
    const std::wstring file = path(L"a.ini");
    write_file(file, "\xEF\xBB\xBF; \xFF\r\n[A]\r\nx = 1\r\ny=2\r\n\r\n; about B\r\n[B]\r\nx=3\r\n[C]\r\nx=4\r\n");
    EXPECT_TRUE(ini_write_int({L"a", L"x", file}, 5));
    EXPECT_TRUE(ini_write_string({L"A", L"z", file}, L"1\n[Evil]"));
    EXPECT_TRUE(ini_delete_key({L"A", L"Y", file}));
    EXPECT_TRUE(ini_delete_section(L"b", file));
    EXPECT_TRUE(ini_write_string({L"D", L"x", file}, L""));
    EXPECT_EQ(read_file(file),
              "\xEF\xBB\xBF; \xFF\r\n[A]\r\nx=5\r\nz=1 [Evil]\r\n\r\n; about B\r\n[C]\r\nx=4\r\n[D]\r\nx=\r\n");
}

TEST_F(Ini, FilesThatHoldPathsLoseNoCharacter) {
    write_file(user_path(L"old.fg"), "[s]\r\nkept=1\r\n");
    for (const auto file : {L"QX.INI", L"new.fg", L"old.fg"}) {
        EXPECT_TRUE(ini_write_string({L"s", L"path", file}, L"C:\\한.txt"));
        EXPECT_EQ(ini_get_string({L"s", L"path", file}), L"C:\\한.txt");
        EXPECT_TRUE(read_file(user_path(file)).starts_with("\xFF\xFE"));
    }
    EXPECT_EQ(ini_get_int({L"s", L"kept", L"old.fg"}, 0), 1);
}

TEST_F(Ini, OtherNewFilesAreAnsiUntilTheyMustHoldMore) {
    const IniKey where{L"s", L"a", L"new.ini"};
    EXPECT_TRUE(ini_write_string(where, L"腔"));
    EXPECT_EQ(read_file(user_path(L"new.ini")), "[s]\r\na=\xB5\xC4\r\n");
    EXPECT_EQ(ini_get_string(where), L"腔") << "these bytes are also the commonest character of GBK";
    // What the code page lacks is not lost: the file turns UTF-16, and keeps what it held.
    EXPECT_TRUE(ini_write_string({L"s", L"b", L"new.ini"}, L"한"));
    EXPECT_TRUE(read_file(user_path(L"new.ini")).starts_with("\xFF\xFE"));
    EXPECT_EQ(ini_get_string(where), L"腔");
    EXPECT_EQ(ini_get_string({L"s", L"b", L"new.ini"}), L"한");
}

TEST_F(Ini, AFileThatCouldNotBeReadIsNotOverwritten) {
    write_file(L"a.ini", "[s]\r\na=1\r\n");
    KernelHandle lock(CreateFileW(L"a.ini", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    IniFile ini(L"a.ini");
    lock.reset();
    ini.set(L"s", L"b", L"2");
    EXPECT_FALSE(ini.save());
    EXPECT_EQ(read_file(L"a.ini"), "[s]\r\na=1\r\n");
}

using DataFiles = EditorTest;

TEST_F(DataFiles, ThePersonalCopyComesFirst) {
    write_file(L"a.dat", "");
    EXPECT_EQ(find_data_file(L"a.dat"), program_path(L"a.dat"));
    write_file(user_path(L"a.dat"), "");
    EXPECT_EQ(find_data_file(L"a.dat"), user_path(L"a.dat"));
    EXPECT_EQ(find_data_file(L"a.dat", AsGiven::Accept), L"a.dat");
    EXPECT_EQ(find_data_file(L"D:\\a.dat"), L"D:\\a.dat");
    EXPECT_EQ(find_data_file(L"\\\\host\\a.dat"), L"\\\\host\\a.dat");
}

} // namespace
