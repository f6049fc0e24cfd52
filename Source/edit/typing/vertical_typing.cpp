#include "edit/typing/vertical_typing.h"

#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "edit/cursor/cursor.h"
#include "edit/typing/line_editing.h"
#include "edit/typing/typing.h"
#include "macro/services.h"

#include <algorithm>

bool gVerticalTyping = false;

namespace {

constexpr int kColumnWidth = 2;

// Returns the characters that began within the column. Whole ones are exchanged, so none is lost at its edges.
std::wstring exchange_column_text(Document& document, LineNo lineNo, int column, std::wstring_view text) {
    const std::wstring line(line_text(document, lineNo));
    const int start = index_of_column(line, column).units;
    const int end = index_of_column(line, column + kColumnWidth).units;
    const std::wstring_view taken = slice(line, start, end);
    const std::wstring_view rest = slice(line, end);
    if (trim_end(taken) != text) {
        const std::wstring changed =
            concat(padded_to_width(slice(line, 0, start), column), padded_to_width(text, display_width(taken)), rest);
        replace_line_at(document, lineNo, rest.empty() ? trim_end(changed) : changed);
    }
    return std::wstring(trim_end(taken));
}

void set_typing_direction(const OptionValue& value) {
    gVerticalTyping = starts_with_ignoring_case(value.text, L"V");
    if (gCurrentDocument)
        gCurrentDocument->vTyping = gVerticalTyping;
}

constexpr OptionAction kDirectionOptions[] = {{L"TYPING", set_typing_direction}};
const Registration kOptionsRegistered(kDirectionOptions);

// With a capital T it asks for a second vertical mode, which there is not.
constexpr SysVarEntry kDirectionVariables[] = {{L"Vtyping", &gVerticalTyping}, {L"VTyping", +[] { return false; }}};
const Registration kVariablesRegistered(kDirectionVariables);

} // namespace

void shift_column_down_from_cursor() {
    Document& document = *gCurrentDocument;
    if (!line_text(document, last_line_no(document)).empty())
        append_line(document, {});
    std::wstring carried;
    for (LineNo lineNo = document.currentLineNo; lineNo < document.totalLines; ++lineNo)
        carried = exchange_column_text(document, lineNo, document.column, carried);
}

bool extend_character_above(std::wstring_view character) {
    Document& document = *gCurrentDocument;
    std::wstring above(line_text(document, document.currentLineNo - 1));
    const int start = index_at_column(above, document.column);
    const int end = start + next_grapheme(slice(above, start)).units;
    const std::wstring extended = concat(slice(above, start, end), character);
    if (start == end || next_grapheme(extended).units < length_of(extended))
        return false;
    replace_line_at(document, document.currentLineNo - 1, above.insert(end, character));
    return true;
}

void step_down_column(int column) {
    cursor_to_column(column);
    if (gCurrentDocument->currentLineNo == last_line_no(*gCurrentDocument))
        open_line_below();
    else
        cursor_down();
}
