#include "screen/cells/fonts.h"

#include "StdLib/text.h"
#include "docstore/settings/ini.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "screen/cells/cell_metrics.h"
#include "screen/cells/unicode_rules.h"
#include "screen/cells/width_classes.h"

#include <algorithm>
#include <array>

namespace {

constexpr char32_t kPlaneSize = 0x10000;
constexpr char32_t kFirstPrivateUse = 0xE000;
constexpr char32_t kLastPrivateUse = 0xF8FF;
constexpr int kFixedSlotCount = 4;

constexpr std::uint8_t kNoSlot = 0xFF;

constexpr std::int16_t kAdvanceByCells = -1;
constexpr std::int16_t kAdvanceToMeasure = -2;

struct FontSet {
    std::vector<FontSlot> slots;
    int madeWidth = 0;
    int madeHeight = 0;
    std::vector<std::uint8_t> slotTable;
    std::array<int, 4> planeSlots{kAltFontSlot, kAltFontSlot, kAltFontSlot, kAltFontSlot};
    int defaultSlot = kMainFontSlot; // takes the main font's characters when another slot has the same face
    std::vector<std::int16_t> advanceTable;
};

FontSet gFontSet;

// Texts for boxes. They wait until the set is whole, because a box lets the window paint.
using Complaints = std::vector<std::wstring>;

FontSet& installed_set() {
    if (gFontSet.slots.empty()) [[unlikely]]
        Font_Install();
    return gFontSet;
}

std::size_t high_plane_of(char32_t codePoint) {
    return (codePoint - kFirstHighPlaneCodePoint) / kPlaneSize;
}

std::optional<int> other_slot_with_face(const FontSet& set, std::wstring_view face) {
    const auto found = std::ranges::find(set.slots.begin() + 1, set.slots.end(), face, &FontSlot::face);
    return found == set.slots.end() ? std::nullopt : std::optional<int>(found - set.slots.begin());
}

void make_fixed_slots(FontSet& set, std::wstring_view mainFace, Complaints& complaints) {
    const auto add = [&](std::wstring_view face, MessageKey complaint) {
        if (!set.slots.emplace_back(face).make_slot_font(set.madeWidth, set.madeHeight))
            complaints.push_back(format_message(complaint, face));
    };
    add(mainFace, L"Video/NoUserFont");
    add(get_message_text(L"System/UserFont"), L"Video/NoUserFont");
    add(get_message_text(L"Video/AltFont"), L"Video/NoAltFont");
    add(get_message_text(L"Video/SymbolFont"), L"Video/NoSymbolFont");
}

std::optional<int> find_or_add_slot(FontSet& set, const std::wstring& face) {
    if (const std::optional<int> slot = other_slot_with_face(set, face))
        return slot;
    FontSlot slot(face);
    if (set.slots.size() == kMaxFontSlots || !slot.make_slot_font(set.madeWidth, set.madeHeight))
        return std::nullopt;
    set.slots.push_back(std::move(slot));
    return static_cast<int>(set.slots.size()) - 1;
}

// Gives the slot every character that it has, and that no slot has yet.
void claim_covered(FontSet& set, int slot) {
    for (const WCRANGE& range : set.slots[slot].coverage()) {
        const auto first = set.slotTable.begin() + range.wcLow;
        std::replace(first, first + range.cGlyphs, kNoSlot, static_cast<std::uint8_t>(slot));
    }
}

// Above U+FFFF there is no telling what a font has, so the rule is trusted.
void claim_range(FontSet& set, const UnicodeRule& rule, int slot) {
    if (rule.first >= kFirstHighPlaneCodePoint) {
        for (std::size_t plane = high_plane_of(rule.first); plane <= high_plane_of(rule.last); ++plane)
            set.planeSlots[plane] = slot;
        return;
    }
    for (char32_t codePoint = rule.first; codePoint <= rule.last; ++codePoint)
        if (codePoint >= kPlaneSize || set.slots[slot].covers(codePoint))
            set.slotTable[codePoint] = static_cast<std::uint8_t>(slot);
}

void apply_rule(FontSet& set, const UnicodeRule& rule, Complaints& complaints) {
    if (rule.ownAdvances)
        for (char32_t codePoint = rule.first; codePoint <= rule.last && codePoint < kClassTableSize; ++codePoint)
            set.advanceTable[codePoint] = kAdvanceToMeasure;
    if (!rule.face)
        return;
    if (const std::optional<int> slot = find_or_add_slot(set, *rule.face))
        claim_range(set, rule, *slot);
    else
        complaints.push_back(format_message(L"Video/NoUserFont", *rule.face));
}

void assign_slots(FontSet& set, const std::vector<UnicodeRule>& rules, Complaints& complaints) {
    std::vector<std::uint8_t>& table = set.slotTable;
    // The user's own characters are linked to the main font, whichever other font has glyphs there.
    std::fill(table.begin() + kFirstPrivateUse, table.begin() + kLastPrivateUse + 1, kMainFontSlot);
    for (const int slot : {kMainFontSlot, kSymbolFontSlot, kAltFontSlot, kUserFontSlot})
        claim_covered(set, slot);
    for (const UnicodeRule& rule : rules)
        apply_rule(set, rule, complaints);
    for (int slot = kFixedSlotCount; slot < std::ssize(set.slots); ++slot)
        claim_covered(set, slot);

    const auto rareIdeographs = table.begin() + kClassTableSize;
    std::replace(table.begin(), rareIdeographs, kNoSlot, std::uint8_t{kUserFontSlot});
    std::replace(rareIdeographs, table.end(), kNoSlot, std::uint8_t{kAltFontSlot});
}

void build_font_set(std::wstring_view mainFace) {
    const std::vector<UnicodeRule> rules = load_unicode_ini();
    FontSet set{.madeWidth = gFontWidth,
                .madeHeight = gFontHeight,
                .slotTable = std::vector(kSlotTableSize, kNoSlot),
                .advanceTable = std::vector(kClassTableSize, kAdvanceByCells)};
    Complaints complaints;
    make_fixed_slots(set, mainFace, complaints);
    assign_slots(set, rules, complaints);
    gFontSet = std::move(set);
    build_char_class_table(rules);
    for (const std::wstring& complaint : complaints)
        message_box(complaint);
}

void resize_fonts(FontSet& set) {
    set.madeWidth = gFontWidth;
    set.madeHeight = gFontHeight;
    for (FontSlot& slot : set.slots)
        slot.make_slot_font(gFontWidth, gFontHeight);
    std::ranges::replace_if(
        set.advanceTable, [](int advance) { return advance >= 0; }, kAdvanceToMeasure);
}

} // namespace

void Font_Install() {
    const std::wstring chosen = ini_get_string({L"SET", L"FontName"});
    build_font_set(chosen.empty() ? get_message_text(L"System/UserFont") : chosen);
}

void free_font_set() {
    gFontSet = {};
    free_char_class_table();
}

void create_fonts_for_cell_size(std::wstring_view face) {
    if (gFontSet.slots.empty())
        return;
    if (!face.empty() && face != gFontSet.slots[kMainFontSlot].face()) {
        const std::wstring mainFace(face); // the view may be into a slot that is about to go
        build_font_set(mainFace);
        gFontSet.defaultSlot = other_slot_with_face(gFontSet, mainFace).value_or(kMainFontSlot);
    } else if (gFontSet.madeWidth != gFontWidth || gFontSet.madeHeight != gFontHeight) {
        resize_fonts(gFontSet);
    }
}

int font_slot_of(char32_t codePoint) {
    const FontSet& set = installed_set();
    if (codePoint < kSlotTableSize) {
        const int slot = set.slotTable[codePoint];
        return slot == kMainFontSlot ? set.defaultSlot : slot;
    }
    const bool inHighPlanes = codePoint >= kFirstHighPlaneCodePoint && codePoint <= kLastHighPlaneCodePoint;
    return inHighPlanes ? set.planeSlots[high_plane_of(codePoint)] : kAltFontSlot;
}

FontSlot& font_slot(int slot) {
    return installed_set().slots.at(slot);
}

std::optional<int> own_advance(char32_t codePoint) {
    if (codePoint >= kClassTableSize)
        return std::nullopt;
    std::int16_t& advance = installed_set().advanceTable[codePoint];
    if (advance == kAdvanceToMeasure)
        advance = static_cast<std::int16_t>(font_slot(font_slot_of(codePoint)).glyph_width(codePoint));
    return advance == kAdvanceByCells ? std::nullopt : std::optional<int>(advance);
}

int char_cell_width(char32_t codePoint) {
    const int glyphWidth = font_slot(font_slot_of(codePoint)).glyph_width(codePoint);
    const int doubleWidth = gFontSet.madeWidth;
    return glyphWidth > doubleWidth / 2 ? 2 : glyphWidth > doubleWidth / 8 ? 1 : 0;
}
