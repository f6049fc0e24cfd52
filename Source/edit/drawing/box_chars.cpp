#include "edit/drawing/box_chars.h"

#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/document.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/messages.h"
#include "macro/options/option.h"
#include "macro/variables/system_variable.h"

#include <algorithm>

int gBorderType = 0;
int gBoxDrawDepth = 0;
bool gDrawModeFlag = false;
bool gInDrawGrid = false;

namespace {

constexpr bool is_in_box_drawing_block(wchar_t unit) {
    return unit >= 0x2500 && unit <= 0x257F;
}

int index_of_first(std::wstring_view line, auto matches) {
    const auto found = std::ranges::find_if(line, matches);
    return found == line.end() ? -1 : static_cast<int>(found - line.begin());
}

bool is_joint(wchar_t unit) {
    const std::optional<BoxGlyph> glyph = classify_box_char(unit);
    return glyph && glyph->position != BoxPosition::Horizontal;
}

bool ends_with_enter_arrow(std::wstring_view text) {
    constexpr int kArrowUnits = 2;
    static const std::wstring arrow(slice(get_message_text(L"Draw/EnterArrow"), 0, kArrowUnits));
    return length_of(arrow) == kArrowUnits && text.ends_with(arrow);
}

// "1" to "8" choose the sets from the single lines to the blocks, by the value's first character alone. Any other
// value, or more than one, leaves the set as it is without a complaint: it would index past the sets.
void set_border(const OptionValue& value) {
    constexpr int kChoosableSets = 8;
    const int set = value.text.empty() ? -1 : value.text[0] - L'1';
    if (value.word_count() == 1 && set >= 0 && set < kChoosableSets)
        gBorderType = set;
}

constexpr OptionAction kDrawingOptions[] = {{L"BORDER", set_border}};
const Registration kOptionsRegistered(kDrawingOptions);

// Whether the cursor stands on a table's line.
bool var_IsGrid() {
    return gCurrentDocument && !gCurrentDocument->inCommandLine &&
           is_box_char(unit_at(gLineBuf, gCurrentDocument->charIndex));
}

constexpr SysVarEntry kDrawingVariables[] = {
    {L"IsGrid", var_IsGrid},
    {L"BorderType", +[] { return gBorderType + 1; }}, // as `set border` names it, 1 to 8
    {L"InDrawGrid", &gInDrawGrid},
};
const Registration kVariablesRegistered(kDrawingVariables);

} // namespace

std::optional<BoxGlyph> classify_box_char(wchar_t unit, BoxSets sets) {
    if (sets == BoxSets::Lines && !is_in_box_drawing_block(unit))
        return {};
    for (int set = 0; set < (sets == BoxSets::Lines ? kDottedSet : kErasingSet); ++set)
        if (const std::size_t position = gBoxCharSets[set].find(unit); position != std::wstring_view::npos)
            if (display_width({&unit, 1}) == kBoxGlyphColumns)
                return BoxGlyph{set, static_cast<BoxPosition>(position)};
    return {};
}

bool is_box_char_at(wchar_t unit, BoxPosition position) {
    const std::optional<BoxGlyph> glyph = classify_box_char(unit);
    return glyph && glyph->position == position;
}

int find_box_char(std::wstring_view line, BoxPosition position) {
    return index_of_first(line, [&](wchar_t unit) { return is_box_char_at(unit, position); });
}

bool line_has_box_joint(std::wstring_view line) {
    const int index = index_of_first(line, is_joint);
    return index >= 0 && !ends_with_enter_arrow(slice(line, 0, index));
}
