#include "StdLib/text.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/ini_file.h"
#include "screen/cells/font_list.h"
#include "screen/cells/print_fonts.h"
#include "support/editor_test.h"

namespace {

using PrintFonts = EditorTest;

TEST_F(PrintFonts, EachLetterTakesTheFirstChineseFaceWithItsPattern) {
    const std::vector<std::wstring> faces = {L"華康楷書-ExtB", L"標楷體", L"新細明體", L"微軟正黑體", L"隶书", L"幼圆"};
    const struct {
        wchar_t letter;
        std::wstring face;
    } cases[] = {{L'K', L"標楷體"}, {L'M', L"新細明體"}, {L'N', L"新細明體"}, {L'B', L"微軟正黑體"},
                 {L'L', L"隶书"},   {L'R', L"幼圆"},     {L'A', L""},         {L'W', L""}};
    for (const auto& [letter, face] : cases)
        EXPECT_EQ(auto_print_font(letter - L'A', faces), face) << static_cast<char>(letter);
}

TEST_F(PrintFonts, TheFileIsMadeOnceAndKeepsTheChosenEnglishFace) {
    const std::wstring corvel = user_path(L"corvel.ini");
    generate_print_font_ini();
    ASSERT_TRUE(path_exists(corvel));
    EXPECT_EQ(IniFile(corvel).get(L"Settings", L"PreviewPages"), L"1");
    write_file(corvel, "[Settings]\r\nPreviewPages=7\r\n");
    generate_print_font_ini();
    EXPECT_EQ(read_file(corvel), "[Settings]\r\nPreviewPages=7\r\n") << "a second start leaves it alone";

    const FontNames installed = enum_fonts();
    ASSERT_FALSE(installed.others.empty());
    const std::wstring english = installed.others.back();
    PrintFontChoice choice;
    choice.english = english;
    if (!installed.chinese.empty())
        choice.letters[L'K' - L'A'] = installed.chinese.front();
    ASSERT_TRUE(store_print_fonts(choice));
    const IniFile stored(corvel);
    const std::optional<std::wstring_view> eg = stored.get(L"FONT", L"EG");
    ASSERT_TRUE(eg);
    EXPECT_TRUE(eg->ends_with(english)) << printable(*eg);
    EXPECT_TRUE(eg->starts_with(L"-"));
    EXPECT_EQ(read_print_fonts().english, english) << "read back as chosen";
    if (!installed.chinese.empty()) {
        EXPECT_EQ(read_print_fonts().letters[L'K' - L'A'], installed.chinese.front());
        EXPECT_TRUE(stored.get(L"FONT", L"kk").value_or(L"").ends_with(L"@" + installed.chinese.front()));
    }
}

TEST_F(PrintFonts, GenfontlistListsBothKinds) {
    ASSERT_EQ(run(L"[genfontlist]"), L"");
    const FontNames installed = enum_fonts();
    EXPECT_EQ(gCurrentDocument->fileName, L".work");
    EXPECT_THAT(printable(text()),
                testing::StartsWith(printable(
                    formatted(L"*** %s (%d) ***\n\n", get_message_text(L"Char/NonChiFont"), installed.others.size()))));
    EXPECT_THAT(printable(text()),
                testing::HasSubstr(printable(
                    formatted(L"*** %s (%d) ***", get_message_text(L"Char/ChiFont"), installed.chinese.size()))));
    EXPECT_EQ(value(L"%Line"), L"1");
}

} // namespace
