#include "docstore/encoding/big5_table.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/encoding/code_pages.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/ini.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "macro/interpreter/definitions.h"
#include "support/editor_test.h"
#include "support/scratch_directory.h"

#include <map>

namespace {

class Big5Table : public EditorTest {
protected:
    Big5Table() { program.write(L"QxInfo.ini", "[SET]\r\nBig5ToUnicode=own.txt\r\n"); }
    ~Big5Table() override { gBig5TableEnabled = gUnmappedMet = false; }

    void write_table(std::map<int, char32_t> entries) {
        std::string text = "; a title of another length\r\n";
        for (int code = 0; code <= entries.rbegin()->first; ++code) {
            char line[32];
            const unsigned codePoint = code < 0x80 ? code : entries.contains(code) ? entries[code] : 0;
            std::snprintf(line, sizeof line, "0x%04X %06X\r\n", code, codePoint);
            text += line;
        }
        program.write(L"own.txt", text);
    }

    void age(const wchar_t* name) {
        const std::filesystem::path file = program.path(name);
        last_write_time(file, last_write_time(file) - std::chrono::hours(1));
    }

    ScratchDirectory program;

private:
    ScopedValue<std::wstring> programDir_{gProgramDir, program.path()};
};

TEST_F(Big5Table, KeepsCharactersThatTheSystemLacks) {
    write_table({{0x8140, U'𠀀'}, {0x8141, 0xE000}, {0x8142, 0xE000}, {0x8143, U'é'}, {0xA4A4, U'中'}});
    ASSERT_TRUE(enable_big5_table());

    const std::string bytes = "a\x81\x40\x81\x41\x81\x43\xA4\xA4";
    std::wstring text;
    EXPECT_TRUE(decode_into(text, bytes, kCodePageBig5));
    EXPECT_EQ(text, L"a𠀀\uE000é中");
    EXPECT_EQ(encode(text, kCodePageBig5), bytes);
    EXPECT_EQ(encode(L"한", kCodePageBig5), "\xA1\xBB");
    EXPECT_FALSE(gUnmappedMet);

    for (const char* changed : {"\x81\x42", "\x81\x44", "\x81"})
        EXPECT_FALSE(decode_into(text, changed, kCodePageBig5)) << testing::PrintToString(changed);
}

// As with the system's conversions, a character without a code is a conflict: the file ends up in UTF-8 and the
// lossy copy beside it. Only when the user has said not to be asked is it written as the mark, and told once.
TEST_F(Big5Table, ACharacterWithoutACodeIsAConflictUnlessTheUserLetsItGo) {
    // The box names the mark as any Big5 reader shows it.
    const std::wstring mark = concat(L"「", decode("\xA1\xBB", kCodePageBig5), L"」");
    write_table({{0x8140, U'𠀀'}});
    ASSERT_TRUE(enable_big5_table());
    set_text(L"한à𠀀");
    store_definition(L"ANSISaveConflict", MacroText(L"[%@conflict=%String]"));
    EXPECT_EQ(run(L"[save out.txt /CP=950]"), L"");
    EXPECT_EQ(read_file(L"out.txt"), encode(L"한à𠀀\r\n", kCodePageUtf8));
    EXPECT_EQ(read_file(L"out.ansi.txt"), "\xA1\xBB\xA1\xBB\x81\x40\r\n");
    EXPECT_EQ(value(L"%@conflict"), L"#1 => (한)à𠀀");
    show_pending_message();
    EXPECT_TRUE(boxes().empty());

    const IniKey dontAsk{L"AnsiConflict", L"DontAsk"};
    ASSERT_TRUE(ini_write_string(dontAsk, L"1"));
    const ScopeExit askAgain([&] { (void)ini_write_string(dontAsk, L"0"); });
    EXPECT_EQ(run(L"[save marked.txt /CP=950]"), L"");
    EXPECT_EQ(read_file(L"marked.txt"), "\xA1\xBB\xA1\xBB\x81\x40\r\n");
    expect_box(IDOK);
    show_pending_message();
    show_pending_message();
    EXPECT_EQ(boxes(), std::vector{get_message_text(L"CodePage/ToBig5Orphan")});
    EXPECT_TRUE(contains(boxes().front(), mark)) << printable(mark);
}

TEST_F(Big5Table, TheCacheServesUntilItIsStaleOrBroken) {
    const auto loaded = [] { return enable_big5_table() ? decode("\x81\x40", kCodePageBig5) : L"disabled"; };
    write_table({{0x8140, U'甲'}});
    EXPECT_EQ(loaded(), L"甲");
    EXPECT_EQ(program.read(L"own.bin").size(), 262144u);

    write_table({{0x8140, U'乙'}});
    age(L"own.txt");
    EXPECT_EQ(loaded(), L"甲");
    age(L"own.bin");
    age(L"own.bin");
    EXPECT_EQ(loaded(), L"乙");

    program.write(L"own.bin", "short");
    EXPECT_EQ(loaded(), L"乙");
    std::filesystem::remove(program.path(L"own.txt"));
    EXPECT_EQ(loaded(), L"乙");
    program.write(L"own.bin", "short");
    EXPECT_EQ(loaded(), L"disabled");
}

TEST_F(Big5Table, WithoutItsFilesTheSystemConverts) {
    expect_box(IDOK);
    EXPECT_FALSE(enable_big5_table());
    EXPECT_EQ(boxes(), std::vector{get_message_text(L"CodePage/ConvTableNotFound")});

    program.write(L"own.txt", "no entry\r\n");
    EXPECT_FALSE(enable_big5_table());
    EXPECT_EQ(decode("\xA4\xA4", kCodePageBig5), L"中");
}

} // namespace
