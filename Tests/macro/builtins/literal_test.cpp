#include "macro/builtins/literal.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/model/document.h"
#include "docstore/settings/folders.h"
#include "macro/variables/variables.h"
#include "support/editor_test.h"

namespace {

using Literals = EditorTest;

// The characters as they are, and each other keystroke as a symbol.
std::wstring keystrokes(std::wstring_view literal, bool inCommandLine = false) {
    constexpr std::wstring_view kSymbolOfAction = L" ↵↓←→↑⇤⇥ⒾⓇ";
    LiteralReader reader(literal);
    std::wstring strokes;
    while (const auto stroke = reader.next(inCommandLine)) {
        if (stroke->action == Keystroke::Action::Type)
            strokes += to_utf16(stroke->character);
        else
            strokes += kSymbolOfAction[static_cast<int>(stroke->action)];
    }
    return strokes;
}

TEST_F(Literals, EscapesBecomeKeystrokes) {
    EXPECT_EQ(keystrokes(LR"(\2\4\6\8\I\R\t)"), L"↓←→↑ⒾⓇ⇥");
    EXPECT_EQ(keystrokes(LR"(\c\e\f\\n\q\𠀀\)"), L",\x1B\f\\nq𠀀\\");
    EXPECT_EQ(keystrokes(LR"(a\nb\r\nc\rd)"), L"a↵b↵c⇤d");
    EXPECT_EQ(keystrokes(L"a\r\n b\n\rc"), L"a↵ b↵↵c");
}

TEST_F(Literals, TheCommandLineTakesPaths) {
    set_user_variable(L"folder", std::wstring(LR"(C:\new)"));
    EXPECT_EQ(keystrokes(LR"(e C:\temp\\new\n %folder)", true), LR"(e C:\temp\new C:\new)");
}

TEST_F(Literals, ValuesAreTypedWithTheirEscapes) {
    set_user_variable(L"a", std::wstring(LR"(%Line\n%b)"));
    set_user_variable(L"b", std::wstring(L"(%a)"));
    EXPECT_EQ(keystrokes(L"%a%a !%IsTop %nothing 5%"), L"1↵(%a)1↵(%a) 0 %nothing 5%");
}

TEST_F(Literals, PathsAreTypedAsTheyStand) {
    const ScopedValue temp(gTempDir, LR"(\\nas\tmp)");
    gCurrentDocument->fileName = LR"(C:\new\%Line.txt)";
    for (const bool inCommandLine : {false, true}) {
        EXPECT_EQ(keystrokes(L"%FullName %FilePath %File %TempPath", inCommandLine),
                  LR"(C:\new\%Line.txt C:\new %Line.txt \\nas\tmp)");
    }
}

TEST_F(Literals, AReferenceIsReadWhenItsTurnComesAndThenKept) {
    LiteralReader reader(L"a%LineBuf");
    reader.next(false);
    set_text(L"xy");
    EXPECT_EQ(reader.next(false)->character, U'x');
    set_text(L"changed");
    EXPECT_EQ(reader.next(false)->character, U'y');
    EXPECT_FALSE(reader.next(false));
}

TEST(CharacterCodes, AreDecimalWhenShortAndElseHexadecimal) {
    const std::pair<const wchar_t*, std::optional<char32_t>> cases[] = {
        {L"65", U'A'},    {L"-1", 0},       {L"4e2D", U'中'},          {L"4E2X", 0},
        {L"1F600", U'😀'}, {L"00041", U'A'}, {L"110000", std::nullopt}, {L"100000041", std::nullopt},
    };
    for (const auto& [code, character] : cases)
        EXPECT_EQ(character_of_code(code), character) << code;
}

} // namespace
