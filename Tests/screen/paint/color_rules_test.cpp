#include "StdLib/scope.h"
#include "macro/interpreter/profile.h"
#include "screen/paint/color_rules.h"
#include "screen/screen_test.h"

namespace {

struct ColorRules : ScreenTest {
    ColorRules() {
        set_grid(60, 10);
        gColorRules.clear();
    }

    static std::wstring decorated(std::uint8_t decoration) {
        return picked([&](const ScreenCell& cell) { return (cell.attr.decorations & decoration) != 0; });
    }

    static COLORREF color_at(int column) { return frame().rows[0][column].attr.colors.fg; }
};

TEST_F(ColorRules, EachKindColoursItsPartOfTheText) {
    const struct {
        std::wstring rule;
        std::wstring text;
        std::wstring colored;
    } cases[] = {
        {L"paircolor if red *", L"IF elif if_x (if)中if文", L"IF............if..if"},
        {L"paircolor if red * IN *.*", L"IF if", L"...if"},
        {L"paircolor if red *", L"中if 甲中if\n。if", L"......if\n.if"},
        {L"paircolor x red *", L"中x 甲中x x中", L".......x"},
        {L"paircolor + red *", L"a+b", L".+"},
        {L"paircolor 中文 red *", L"a中文b", L".中文"},
        {L"paircolor ^a red *", L" a a\nb a", L".a\n"},
        {L"paircolor ^^a red *", L" a\na a", L"\na"},
        {L"paircolor \\;\\\\;\\ EOL red *", L"a ;; b;c", L"..;; b;c"},
        {L"paircolor b LINE red *", L"abc\nd", L"abc\n"},
        {L"paircolor /* */ red *", L"a /*/ b\n\nc\nd */ e /*f*/ g\nh", L"../*/ b\n\nc\nd */.../*f*/\n"},
        {L"paircolor \\\" \\\" red *", L"a \"b\\\"c\" d \"e\nf", L"..\"b\\\"c\"...\"e\n"},
        {L"paircolor 中文 CROSS red *", L"甲中 \n  文乙", L".中\n..文"},
        {L"paircolor int CROSS red *", L"a\nint\nb", L"\nint\n"},
        {L"paircolor mailto@ red *", L"信a.b@c.tw, @d.e f@g h@.i", L".a.b@c.tw"},
        {L"paircolor http:// red *", L"HTTP://a/b,c <http://d e> http://f字", L"HTTP://a/b....http://d e..http://f"},
        {L"PairColor \\d+ red *", L"a12b3", L".12.3"},
        {L"PairColor x* red *", L"axxbx", L".xx.x"},
        {L"PairColor x* y* red *", L"abxcyd", L"..xcy"},
        {L"PairColor ( red *", L"(", L""},
        {L"protectword ^^To be red *", L"To be or\n To be\nTo", L"To be or\n\n"},
        {L"protectword (a..b) red *", L"a  b c\nabc", L"a  b c\n"},
    };
    for (const auto& [rule, text, expected] : cases) {
        SCOPED_TRACE(printable(rule));
        gColorRules.clear();
        set_text(text);
        EXPECT_EQ(run(L"[set " + rule + L"]"), L"");
        EXPECT_EQ(printable(colored()), printable(expected));
    }
}

TEST_F(ColorRules, TextBehindALineCommentKeepsItsColour) {
    set_text(L"if // if /* do\ndo");
    run(L"[set paircolor if red *][set paircolor // EOL green *][set paircolor do red *][set paircolor /* */ cyan *]");
    EXPECT_EQ(color_at(0), RGB(160, 0, 0));
    for (const int column : {3, 6, 9, 12})
        EXPECT_EQ(color_at(column), RGB(0, 140, 0)) << column;
    EXPECT_EQ(frame().rows[1][0].attr.colors.fg, RGB(160, 0, 0));
}

TEST_F(ColorRules, DecorationsAddUpAndKeepTheColours) {
    set_text(L"a 甲乙𠀀 b");
    run(L"[set paircolor 甲乙𠀀 OUTLINE red *][set paircolor b BOLD green *][set paircolor b UNDERLINE red *]");
    EXPECT_EQ(decorated(kFrame), L"..甲乙𠀀");
    EXPECT_EQ(decorated(kFrameLeft), L"..甲");
    EXPECT_EQ(decorated(kFrameRight), L"....𠀀");
    EXPECT_EQ(colored(), L"......b");
    EXPECT_EQ(frame().rows[0][9].attr,
              (CellAttr{{RGB(0, 140, 0), gAreaColors.text.bg}, RGB(160, 0, 0), kBold | kUnderline}));
}

TEST_F(ColorRules, AFilterNamesExtensionsFilesAndLists) {
    run(L"[set paircolor x red * in *.c;*.H;Makefile;.dir]");
    for (const wchar_t* name : {L"C:\\a.C", L"C:\\a.h", L"C:\\d.x\\makefile", L".DIR"})
        EXPECT_EQ(select_color_rules_for_file(name).size(), 1U) << printable(name);
    for (const wchar_t* name : {L"C:\\a.cpp", L"C:\\d.c\\readme", L"C:\\a.dir", L".c"})
        EXPECT_EQ(select_color_rules_for_file(name).size(), 0U) << printable(name);
}

TEST_F(ColorRules, ARuleIsRedefinedOrRemovedUnlessTheUserMadeIt) {
    set_text(L"a b");
    {
        const ScopedValue loading(gUserProfileLoading, true);
        run(L"[set paircolor a red *]");
    }
    run(L"[set paircolor a green *][set paircolor b red *][set paircolor b * green][set color text cyan black]");
    EXPECT_EQ(color_at(0), RGB(160, 0, 0));
    EXPECT_EQ(color_at(2), gAreaColors.text.fg);
    run(L"[set paircolor < > red * in *.c][set paircolor b red * RESET in *.c]");
    EXPECT_EQ(gColorRules.size(), 3U);
    run(L"[set paircolor b red * reset][set paircolor < > red * RESET in *.c]");
    EXPECT_EQ(gColorRules.size(), 1U);

    EXPECT_EQ(run(L"[set paircolor b]"), L"Process/NoSuchSet");
    EXPECT_EQ(run(L"[set paircolor b pink *]"), L"Edit/ColorError");
}

TEST_F(ColorRules, ProtectedLinesBeginWithAProtectedWord) {
    run(L"[set protectword ^^: red *][set protectword (ab..cd) red *][set protectword (x..y) red *]");
    const std::pair<std::wstring, bool> cases[] = {
        {L" : a\n", true},   {L"a :\n", false},   {L":", false},
        {L"ab  cd\n", true}, {L"abcde\n", false}, {L"x y\n", false},
    };
    for (const auto& [text, isProtected] : cases) {
        set_text(text);
        EXPECT_EQ(value(L"%IsProtectWord"), isProtected ? L"1" : L"0") << printable(text);
    }
}

TEST_F(ColorRules, TheShippedOnesColourCAndProfilesButNotPlainText) {
    ASSERT_TRUE(load_profile(L"QX.PRO"));
    const std::wstring text = L"int x; /* a\nb\nc */ y = \"s\"; // z\ndef k ;; w";
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"a.c", L"int..../* a\nb\nc */.....\"s\"..// z\n"},
        {L"a.pro", L"\n\n\ndef...;; w"},
        {L"a.txt", L"\n\n\n"},
    };
    set_text(text);
    for (const auto& [name, expected] : cases) {
        gCurrentDocument->fileName = path(name);
        EXPECT_EQ(printable(colored()), printable(expected));
    }
}

} // namespace
