#include "screen/cells/fonts.h"

#include "docstore/settings/messages.h"
#include "screen/cells/cell_metrics.h"
#include "screen/cells/font_set_test.h"
#include "screen/cells/width_classes.h"

namespace {

constexpr int kFirstRuleSlot = 4;

// The faces are among the packages that ./dev installs. DejaVu Sans has no Chinese.
constexpr std::string_view kMessages = "[System]\r\n"
                                       "UserFont=DejaVu Sans\r\n"
                                       "[Video]\r\n"
                                       "AltFont=DejaVu Sans\r\n"
                                       "SymbolFont=WenQuanYi Zen Hei Mono\r\n"
                                       "NoUserFont=no <%s>\r\n";

class Fonts : public FontSetTest {
protected:
    ~Fonts() override {
        gDpiPercent = 100;
        resize_to(kDefaultFontSize);
    }

    static void resize_to(int size) {
        gUnscaledSizes = {size, size, size};
        scale_cell_metrics();
    }

    static LOGFONTW logfont_of(const CellFont& font) {
        LOGFONTW logfont{};
        GetObjectW(font.handle.get(), sizeof logfont, &logfont);
        return logfont;
    }

private:
    ScopedValue<std::wstring> messages_{gMessageFile, program.write(L"message.ini", kMessages)};
};

TEST_F(Fonts, ACharacterGoesToTheFirstFontThatHasIt) {
    EXPECT_EQ(font_slot_of(U'a'), kMainFontSlot);
    EXPECT_EQ(font_slot_of(U'中'), kSymbolFontSlot);
    EXPECT_EQ(font_slot_of(0xE000), kMainFontSlot);
    EXPECT_EQ(font_slot_of(0x10000), kUserFontSlot);
    for (const char32_t rare : {0x20000, 0x40000, 0xF0000, 0x120000})
        EXPECT_EQ(font_slot_of(rare), kAltFontSlot);
}

TEST_F(Fonts, RulesGiveRangesToFacesThatHaveThem) {
    restart_with_rules(L"0x41, 0x5A, 1, 'Noto Serif CJK TC'\r\n"
                       L"0x1F000, 0x20001, 2, 'Noto Serif CJK TC'\r\n"
                       L"0x4E00, 0x9FFF, 2, 'DejaVu Sans'\r\n"
                       L"0xF0000, 0xF0001, 2, 'WenQuanYi Zen Hei Mono'\r\n"
                       L"0x61, 0x7A, 1, ''");
    expect_box(IDOK);
    Font_Install();
    EXPECT_EQ(boxes(), std::vector<std::wstring>{L"no <>"});

    EXPECT_EQ(font_slot(kFirstRuleSlot).face(), L"Noto Serif CJK TC");
    for (const char32_t character : {U'A', U'Z', U'\U0001F000', U'\U00020001'})
        EXPECT_EQ(font_slot_of(character), kFirstRuleSlot);
    EXPECT_EQ(font_slot_of(U'a'), kMainFontSlot);
    EXPECT_EQ(font_slot_of(U'中'), kSymbolFontSlot);
    EXPECT_EQ(font_slot_of(0xFFFFD), kSymbolFontSlot);
    EXPECT_EQ(font_slot_of(0x100000), kAltFontSlot);
}

TEST_F(Fonts, OpenWidthsAreMeasuredInTheMainFaceOfTheMoment) {
    EXPECT_EQ(char_class(U'W').width, 2);
    EXPECT_EQ(char_class(U'i').width, 1);
    EXPECT_EQ(char_class(U'中').width, 2);

    create_fonts_for_cell_size(L"Noto Sans Mono CJK TC");
    EXPECT_EQ(char_class(U'W').width, 1);
    EXPECT_EQ(char_class(0x0301).width, 0);
    EXPECT_EQ(font_slot_of(U'中'), kMainFontSlot);

    create_fonts_for_cell_size(L"WenQuanYi Zen Hei Mono");
    EXPECT_EQ(font_slot_of(U'中'), kSymbolFontSlot) << "one slot draws all that the face has";
}

TEST_F(Fonts, ANewSizeRemakesTheFontsAndMeasuresOwnAdvancesAgain) {
    restart_with_rules(L"0x4E2D, 0x4E2D, 2, 1");
    EXPECT_EQ(own_advance(U'中'), kDefaultFontSize);
    EXPECT_EQ(own_advance(U'文'), std::nullopt);
    EXPECT_EQ(logfont_of(font_slot(kMainFontSlot).bold()).lfHeight, -kDefaultFontSize);

    gDpiPercent = 150;
    resize_to(22);
    EXPECT_EQ(std::tuple(gFontWidth, gFontHeight, gCellWidth, gCellHeight, gLineGap), std::tuple(34, 33, 34, 33, 3));
    EXPECT_EQ(own_advance(U'中'), 33);
    EXPECT_EQ(font_slot(kMainFontSlot).face(), L"DejaVu Sans");
    const LOGFONTW bold = logfont_of(font_slot(kMainFontSlot).bold());
    EXPECT_EQ(bold.lfHeight, -33);
    EXPECT_EQ(bold.lfWeight, FW_EXTRABOLD);
    EXPECT_LT(font_slot(kMainFontSlot).normal().offset.y, 0) << "a font taller than the cell is centred in it";
}

} // namespace
