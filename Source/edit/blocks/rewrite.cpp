// Changing the marked text where it stands: `fill`, `uppercase`, `lowercase` and `capitalize`.
#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/settings/messages.h"
#include "edit/blocks/blocks.h"
#include "edit/blocks/line_batch.h"
#include "edit/blocks/marked_text.h"
#include "edit/forms/field_job.h"
#include "macro/interpreter/command.h"
#include "macro/variables/variables.h"

#include <algorithm>
#include <optional>

namespace {

constexpr int kMaxPatternUnits = 43;
constexpr int kFilledLineUnits = 1024;

// `change` gets each marked line, and the span of it that is marked.
void rewrite_marked_lines(TrailingBlanks blanks, const auto& change) {
    const MarkField field = make_mark_field_current();
    if (field == MarkField::Refused)
        return;
    // In a table the change keeps to the mark's field, and runs over no border.
    std::optional<FieldJob> job;
    if (field == MarkField::Current) {
        job.emplace();
        mark_into_field_job();
    }
    const Mark& mark = *gCurrentMark;
    LineBatch lines(*mark.document, blanks);
    for (LineNo lineNo = mark.firstLineNo; lineNo <= std::min(mark.lastLineNo, last_line_no(*mark.document));
         ++lineNo) {
        std::wstring& line = lines.line(lineNo);
        change(line, marked_span(mark, lineNo, line), lineNo);
    }
    lines.commit();
}

std::wstring repeated_to_units(std::wstring_view pattern, int units) {
    std::wstring text;
    while (length_of(text) <= units)
        text += pattern;
    return std::wstring(truncated(text, units));
}

// A blank stands in for a wide character that would reach past the last column.
std::wstring repeated_to_columns(std::wstring_view pattern, int columns) {
    const int patternColumns = std::max(display_width(pattern), 1);
    std::wstring text = repeated_to_units(pattern, (columns / patternColumns + 1) * length_of(pattern));
    text.resize(index_at_column(text, columns), L' ');
    return padded_to_width(text, columns);
}

void fill_span(std::wstring& line, Span span, std::wstring_view pattern) {
    replace_span(line, span, repeated_to_columns(pattern, display_width(text_in_span(line, span))));
}

std::optional<std::wstring> fill_pattern(const CommandArgs& args) {
    if (args.argument_count() > 0)
        return std::wstring(args.rest());
    if (args.written.view().ends_with(L' '))
        return L" ";
    if (const auto preset = user_variable(L"@FillMarkText"))
        return to_text(*preset);
    return std::nullopt;
}

void cmd_fill(const CommandArgs& args) {
    if (!require_writable_mark())
        return;
    if (const auto pattern = fill_pattern(args))
        fill_mark_body(truncated(*pattern, kMaxPatternUnits));
    else
        fail_syntax(L"[fill (String)]");
}

enum class LetterCase { Upper, Lower, Capitalized };

wchar_t lower_ascii(wchar_t unit) {
    return is_ascii_letter(unit) ? to_lower(unit) : unit;
}

// Wide characters are left alone, and begin a new word as a blank does.
void change_case(std::wstring& line, Span span, LetterCase wanted) {
    bool atWordStart = true;
    for (int index = span.first; index < std::min(span.end, length_of(line));) {
        const Extent character = next_grapheme(slice(line, index));
        wchar_t& unit = line[index];
        if (character.columns > 1 || unit == L' ') {
            atWordStart = true;
        } else {
            const bool isInitial = atWordStart && is_letter(unit);
            const bool raises = wanted == LetterCase::Upper || (wanted == LetterCase::Capitalized && isInitial);
            atWordStart = atWordStart && !isInitial;
            unit = raises ? to_upper(unit) : lower_ascii(unit);
        }
        index += character.units;
    }
}

template <LetterCase Wanted>
void cmd_change_case() {
    if (require_writable_mark())
        rewrite_marked_lines(TrailingBlanks::Keep,
                             [](std::wstring& line, Span span, LineNo) { change_case(line, span, Wanted); });
}

constexpr CommandEntry kRewriteCommands[] = {
    {L"fill", cmd_fill, kChangesDocument},
    {L"uppercase", cmd_change_case<LetterCase::Upper>, kChangesDocument},
    {L"lowercase", cmd_change_case<LetterCase::Lower>, kChangesDocument},
    {L"capitalize", cmd_change_case<LetterCase::Capitalized>, kChangesDocument},
};
const Registration kCommandsRegistered(kRewriteCommands);

} // namespace

void fill_mark_body(std::wstring_view pattern) {
    if (pattern.empty())
        return;
    const Mark& mark = *gCurrentMark;
    const auto blanks = mark.type == MarkType::Block ? TrailingBlanks::Trim : TrailingBlanks::Keep;
    rewrite_marked_lines(blanks, [&](std::wstring& line, Span span, LineNo lineNo) {
        if (mark.type == MarkType::Line) {
            line = repeated_to_units(pattern, kFilledLineUnits);
            return;
        }
        if (mark.type == MarkType::Character && lineNo > mark.firstLineNo)
            span.first = std::min(leading_blanks(line), span.end);
        fill_span(line, span, pattern);
    });
}
