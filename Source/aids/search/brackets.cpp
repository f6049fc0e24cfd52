#include "aids/search/brackets.h"

#include "StdLib/text.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "edit/cursor/cursor.h"
#include "edit/typing/typing.h"
#include "macro/interpreter/command.h"
#include "macro/variables/results.h"

namespace {

// Partners stand at the same place of the two lists.
constexpr std::wstring_view kOpening = L"<([{（（｛【《〈「『";
constexpr std::wstring_view kClosing = L">)]}））｝】》〉」』";

enum class Direction { Forward = 1, Upward = -1 };

// The line that the cursor is in, which on the command line is that line alone, and the cursor's index in it.
struct CursorLine {
    std::wstring_view text;
    int index = 0;
    bool isCommandLine = false;
};

CursorLine cursor_line() {
    const Document& document = *gCurrentDocument;
    if (document.inCommandLine)
        return {document.commandLine, document.cmdIndex, true};
    return {gLineBuf, document.charIndex, false};
}

wchar_t unit_at_cursor() {
    const CursorLine line = cursor_line();
    return unit_at(line.text, line.index, L' ');
}

bool is_in(std::wstring_view list, wchar_t unit) {
    return list.find(unit) != std::wstring_view::npos;
}

// The partner's place, walking one unit at a time over as many lines as it takes (on the command line, over that
// line alone); only this pair is counted.
std::optional<std::pair<LineNo, int>> find_partner(Document& document, const CursorLine& from, wchar_t bracket,
                                                   wchar_t partner, Direction direction) {
    const int step = static_cast<int>(direction);
    LineNo lineNo = document.currentLineNo;
    std::wstring_view line = from.isCommandLine ? from.text : line_text(document, lineNo);
    int index = from.index + step;
    int depth = -1;
    while (true) {
        while (index < 0 || index >= length_of(line)) {
            lineNo += step;
            if (from.isCommandLine || lineNo < 0 || lineNo > last_line_no(document))
                return std::nullopt;
            line = line_text(document, lineNo);
            index = direction == Direction::Forward ? 0 : length_of(line) - 1;
        }
        const wchar_t unit = line[index];
        if (unit == partner)
            ++depth;
        else if (unit == bracket)
            --depth;
        if (depth == 0)
            return std::pair(lineNo, index);
        index += step;
    }
}

void match_bracket(Direction direction, std::wstring_view from, std::wstring_view to) {
    Document& document = *gCurrentDocument;
    gSearchFound = false;
    CursorLine line = cursor_line();
    // Upward, a bracket just before the cursor counts.
    if (direction == Direction::Upward && !is_in(from, unit_at(line.text, line.index)) && line.index > 0)
        --line.index;
    const wchar_t bracket = unit_at(line.text, line.index);
    if (!is_in(from, bracket))
        return;
    const wchar_t partner = to[from.find(bracket)];
    const auto found = find_partner(document, line, bracket, partner, direction);
    if (!found)
        return;
    if (!line.isCommandLine)
        cursor_to_line(found->first);
    cursor_to_index(found->second);
    gSearchFound = true;
}

bool is_quote(wchar_t unit) {
    return unit == L'"' || unit == L'\'';
}

// Just behind the text, the cursor looks at the last character.
void step_back_from_line_end() {
    const CursorLine line = cursor_line();
    if (!line.text.empty() && line.index == length_of(line.text))
        cursor_left();
}

void cmd_right_bracket() {
    goto_right_bracket();
}

void cmd_left_bracket() {
    goto_left_bracket();
}

constexpr CommandEntry kBracketCommands[] = {
    {L"right bracket", cmd_right_bracket},
    {L"left bracket", cmd_left_bracket},
};
const Registration kCommandsRegistered(kBracketCommands);

} // namespace

void goto_right_bracket() {
    step_back_from_line_end();
    const wchar_t unit = unit_at_cursor();
    if (!is_quote(unit) && is_in(kClosing, unit) && !is_in(kOpening, unit))
        return match_bracket(Direction::Upward, kClosing, kOpening);
    match_bracket(Direction::Forward, kOpening, kClosing);
}

void goto_left_bracket() {
    const wchar_t unit = unit_at_cursor();
    if (!is_quote(unit) && is_in(kOpening, unit) && !is_in(kClosing, unit))
        return match_bracket(Direction::Forward, kOpening, kClosing);
    match_bracket(Direction::Upward, kClosing, kOpening);
}
