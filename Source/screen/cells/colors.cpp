#include "screen/cells/colors.h"

#include "StdLib/KmrUtil.h"
#include "StdLib/text.h"
#include "docstore/settings/messages.h"
#include "macro/options/option.h"
#include "macro/variables/expression.h"

#include <algorithm>

namespace {

enum PaletteIndex { kBlack, kBlue, kGreen, kCyan, kRed, kMagenta, kBrown, kWhite, kBright };

constexpr Palette kStartPalette = {
    RGB(0, 0, 0),     RGB(0, 0, 160),     RGB(0, 140, 0),     RGB(0, 160, 160),   RGB(160, 0, 0), RGB(160, 0, 160),
    RGB(160, 160, 0), RGB(192, 192, 192), RGB(140, 140, 140), RGB(0, 0, 255),     RGB(0, 190, 0), RGB(0, 210, 210),
    RGB(230, 0, 0),   RGB(230, 0, 230),   RGB(255, 255, 0),   RGB(255, 255, 255),
};

constexpr ColorPair start_pair(int fg, int bg) {
    return {kStartPalette[fg], kStartPalette[bg]};
}

constexpr int letter_sum(wchar_t first, wchar_t third) {
    return first + third;
}

struct ColorName {
    int letterSum;
    PaletteIndex index;
};

constexpr int kSecondBlueLetterSum = 153;

constexpr ColorName kColorNames[] = {
    {letter_sum(L'B', L'A'), kBlack}, {letter_sum(L'B', L'U'), kBlue},  {letter_sum(L'G', L'E'), kGreen},
    {letter_sum(L'C', L'A'), kCyan},  {letter_sum(L'R', L'D'), kRed},   {letter_sum(L'M', L'G'), kMagenta},
    {letter_sum(L'B', L'O'), kBrown}, {letter_sum(L'W', L'I'), kWhite}, {kSecondBlueLetterSum, kBlue},
};

struct AreaName {
    std::wstring_view name;
    ColorPair AreaColors::*pair;
};

constexpr AreaName kAreaNames[] = {
    {L"TEXT", &AreaColors::text},
    {L"MARK", &AreaColors::mark},
    {L"COMMAND", &AreaColors::command},
    {L"MESSAGE", &AreaColors::message},
    {L"STATUS", &AreaColors::status},
    {L"WINDOW", &AreaColors::window},
    {L"SHADOW", &AreaColors::shadow},
    {L"TITLE", &AreaColors::title},
    {L"HTITLE", &AreaColors::highlightedTitle},
    {L"AGET", &AreaColors::activeField},
    {L"NAGET", &AreaColors::inactiveField},
    {L"LIGHTBAR", &AreaColors::lightBar},
    {L"VOICEBAR", &AreaColors::voiceBar},
};

constexpr int kHexColorDigits = 6;

std::optional<COLORREF> parse_color(std::wstring_view word, COLORREF textColor) {
    if (word == kTextColorWord)
        return textColor;
    for (const std::wstring_view prefix : {L"#", L"0x", L"0X"})
        if (word.starts_with(prefix) && length_of(word) >= length_of(prefix) + kHexColorDigits)
            return parse_hex_rgb(word.substr(prefix.size()));
    if (const auto index = lookup_color_name(word))
        return gPalette[*index];
    return {};
}

// set color AREA FG BG
void set_color(const OptionValue& value) {
    const auto area = std::ranges::find_if(
        kAreaNames, [&](const AreaName& row) { return equals_ignoring_case(row.name, value.args.token(2)); });
    if (value.word_count() != 3 || area == std::end(kAreaNames))
        return reject_option_value();
    const auto pair = parse_color_pair(value.args.token(3), value.args.token(4));
    if (!pair)
        return reject_option_value();
    gAreaColors.*area->pair = *pair;
    gInfoKey = {};
}

// set basiccolor N R G B
void set_basic_color(const OptionValue& value) {
    const auto number = [&](int token, int largest) {
        const auto result = eval_number(value.args.token(token));
        return result >= 0 && result <= largest ? result : std::nullopt;
    };
    const auto index = number(2, gPalette.size() - 1);
    const auto red = number(3, UINT8_MAX);
    const auto green = number(4, UINT8_MAX);
    const auto blue = number(5, UINT8_MAX);
    if (value.word_count() != 4 || !index || !red || !green || !blue)
        return fail_syntax(L"[set basiccolor N R G B], 0<=N<=15, 0<=RGB<=255");
    gPalette[*index] = RGB(*red, *green, *blue);
}

constexpr OptionAction kColorOptions[] = {
    {L"COLOR", set_color},
    {L"BASICCOLOR", set_basic_color},
};
const Registration kOptionsRegistered(kColorOptions);

} // namespace

Palette gPalette = kStartPalette;

AreaColors gAreaColors = {
    .text = start_pair(kBlue, kBright + kWhite),
    .mark = start_pair(kBright + kCyan, kBlue),
    .command = start_pair(kBright + kWhite, kCyan),
    .message = start_pair(kBright + kBrown, kBlack),
    .status = start_pair(kBright + kWhite, kBlack),
    .window = start_pair(kBlack, kWhite),
    .shadow = start_pair(kWhite, kBlack),
    .title = start_pair(kBlack, kWhite),
    .highlightedTitle = start_pair(kBright + kWhite, kWhite),
    .activeField = start_pair(kBlue, kWhite),
    .inactiveField = start_pair(kBlue, kBright + kBlack),
    .lightBar = start_pair(kBlack, kBright + kBrown),
    .voiceBar = {},
};

std::optional<int> lookup_color_name(std::wstring_view name) {
    const int sum = letter_sum(to_upper(unit_at(name, 0)), to_upper(unit_at(name, 2)));
    const auto known = std::ranges::find(kColorNames, sum, &ColorName::letterSum);
    if (known == std::end(kColorNames)) {
        gErrorKey = L"Edit/ColorError";
        return {};
    }
    return known->index + (name.ends_with(L'+') ? kBright : 0);
}

COLORREF parse_hex_rgb(std::wstring_view digits) {
    const auto component = [&](int first) {
        const ParsedNumber number = parse_hex(slice(digits, first, first + 2));
        return number.valid ? number.value : 0;
    };
    return RGB(component(0), component(2), component(4));
}

std::optional<ColorPair> parse_color_pair(std::wstring_view fgWord, std::wstring_view bgWord) {
    const auto fg = parse_color(fgWord, gAreaColors.text.fg);
    const auto bg = parse_color(bgWord, gAreaColors.text.bg);
    if (!fg || !bg)
        return {};
    if (*fg == 0 && *bg == 0)
        return ColorPair{gPalette[kBlack], gPalette[kBlack]};
    return ColorPair{*fg, *bg};
}
