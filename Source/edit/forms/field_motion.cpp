// Moving from field to field, and what macros read of the current field.
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "edit/cursor/cursor.h"
#include "edit/cursor/entry_markers.h"
#include "edit/drawing/box_chars.h"
#include "edit/forms/form.h"
#include "macro/services.h"
#include "screen/cells/colors.h"
#include "screen/paint/display.h"

#include <algorithm>

namespace {

// The part of the cursor's line within the current field: its first unit, and where each grapheme begins.
struct FieldSpan {
    int firstNonBlankColumn = -1;
    int lastNonBlankEndColumn = -1; // the last column that the last non-blank character takes
};

FieldSpan field_span_of_line(std::wstring_view line, const FormField& field) {
    FieldSpan span;
    int column = 0;
    for (int index = 0; index < length_of(line) && column <= field.right_column;) {
        const Extent extent = next_grapheme(slice(line, index));
        if (column >= field.left_column && line[index] != L' ') {
            if (span.firstNonBlankColumn < 0)
                span.firstNonBlankColumn = column;
            span.lastNonBlankEndColumn = column + std::max(extent.columns, 1) - 1;
        }
        index += extent.units;
        column += extent.columns;
    }
    return span;
}

FieldSpan cursor_field_span() {
    return field_span_of_line(gLineBuf, gCurrentFieldBox);
}

void goto_field_number(int index) {
    goto_field(index);
}

void cmd_next_field() {
    goto_field_number(gCurrentField + 1);
}

void cmd_prev_field() {
    goto_field_number(gCurrentField - 1);
}

void cmd_first_field() {
    goto_field_number(0);
}

void cmd_last_field() {
    goto_field_number(static_cast<int>(gFormFields.size()) - 1);
}

void cmd_field(const CommandArgs& args) {
    const std::optional<int> number = args.argument_count() >= 1 ? eval_number(args.token(1)) : std::nullopt;
    goto_field_number(number ? *number - 1 : 0);
}

void cmd_top_field() {
    if (in_form_mode())
        cursor_to_line(gCurrentFieldBox.top_line);
}

void cmd_bottom_field() {
    if (in_form_mode())
        cursor_to_line(gCurrentFieldBox.bottom_line);
}

void cmd_begin_field() {
    if (in_form_mode())
        cursor_to_column(gCurrentFieldBox.left_column);
}

// Just behind the text, which may be on the field's right border when the text fills it.
void cmd_end_field() {
    if (!in_form_mode())
        return;
    const int end = cursor_field_span().lastNonBlankEndColumn;
    cursor_to_column(end < 0 ? gCurrentFieldBox.left_column : end + 1);
}

void cmd_field_fnb() {
    if (!in_form_mode())
        return;
    const int first = cursor_field_span().firstNonBlankColumn;
    cursor_to_column(first < 0 ? gCurrentFieldBox.left_column : first);
}

struct Step {
    LineNo lineNo;
    int column;
};

std::optional<Step> step_from_cursor(wchar_t direction) {
    const Document& document = *gCurrentDocument;
    const int column = document.column;
    const int goal = gGoalColumn != column ? gGoalColumn : column;
    switch (direction) {
    case L'D':
        if (document.currentLineNo >= document.totalLines - 1)
            return std::nullopt;
        return Step{document.currentLineNo + 1, goal};
    case L'U':
        if (document.currentLineNo == 0)
            return std::nullopt;
        return Step{document.currentLineNo - 1, goal};
    case L'L': {
        if (column == 0)
            return std::nullopt;
        const int before = grapheme_start(gLineBuf, document.charIndex - 1);
        const int width = document.charIndex <= length_of(gLineBuf) && document.charIndex > 0
                              ? std::max(next_grapheme(slice(gLineBuf, before)).columns, 1)
                              : 1;
        return Step{document.currentLineNo, column - width};
    }
    case L'R': {
        if (column >= kMaxLineUnits)
            return std::nullopt;
        const int width = std::max(next_grapheme(slice(gLineBuf, document.charIndex)).columns, 1);
        return Step{document.currentLineNo, column + width};
    }
    default: return std::nullopt;
    }
}

bool step_within_form(wchar_t direction);

// One step of the cursor: up, down, left or right. The current field follows it, and where there is none, form
// mode ends until the cursor comes to rest in a cell again.
void field_step(wchar_t direction) {
    if (!gCurrentDocument || gCurrentDocument->inCommandLine)
        return;
    if (step_within_form(direction))
        run_entry_macro();
}

bool step_within_form(wchar_t direction) {
    const ScopedValue drawing(gBoxDrawDepth, gBoxDrawDepth + 1);
    const std::optional<Step> step = step_from_cursor(direction);
    if (!step)
        return false;
    const int goal = gGoalColumn;
    const int holding = find_field_at(step->column, step->lineNo);
    if (holding >= 0)
        goto_field(holding);
    else
        leave_form();
    cursor_to_line(step->lineNo);
    cursor_to_column(step->column);
    snap_to_char_start();
    gGoalColumn = direction == L'U' || direction == L'D' ? goal : gCurrentDocument->column;
    return true;
}

void cmd_field_pgup() {
    leave_form();
    cursor_page_up();
}

void cmd_field_pgdn() {
    leave_form();
    cursor_page_down();
}

constexpr CommandEntry kFieldMotionCommands[] = {
    {L"next field", cmd_next_field},
    {L"prev field", cmd_prev_field},
    {L"first field", cmd_first_field},
    {L"last field", cmd_last_field},
    {L"field", cmd_field},
    {L"top field", cmd_top_field},
    {L"bottom field", cmd_bottom_field},
    {L"begin field", cmd_begin_field},
    {L"end field", cmd_end_field},
    {L"field fnb", cmd_field_fnb},
    {L"field up", +[] { field_step(L'U'); }},
    {L"field down", +[] { field_step(L'D'); }},
    {L"field left", +[] { field_step(L'L'); }},
    {L"field right", +[] { field_step(L'R'); }},
    {L"field pgup", cmd_field_pgup},
    {L"field pgdn", cmd_field_pgdn},
};
const Registration kCommandsRegistered(kFieldMotionCommands);

// A form of one field shows where that field is; a mark is drawn over it.
void draw_only_field(Frame& frame) {
    const View& view = frame.view;
    if (!view.document || view.document != gCurrentDocument || !in_form_mode() || gFormFields.size() != 1)
        return;
    const FormField& field = gFormFields.front();
    const auto row_of = [&](LineNo lineNo) {
        return static_cast<int>(std::clamp<LineNo>(lineNo - view.topLineNo, -1, frame.textRows));
    };
    color_screen_area(frame,
                      {field.left_column - view.firstShownColumn, row_of(field.top_line),
                       field.right_column - view.firstShownColumn, row_of(field.bottom_line)},
                      gAreaColors.activeField);
}

constexpr ScreenOverlay kFieldOverlays[] = {{ScreenOverlay::Layer::SuggestedWords, draw_only_field}};
const Registration kOverlaysRegistered(kFieldOverlays);

// The edges of the current field and of its text on the cursor's line, counted from 1.
int var_FieldLeft() {
    return gCurrentFieldBox.left_column + 1;
}

int var_FieldRight() {
    return gCurrentFieldBox.right_column + 1;
}

int var_FieldTop() {
    return static_cast<int>(gCurrentFieldBox.top_line + 1);
}

int var_FieldBottom() {
    return static_cast<int>(gCurrentFieldBox.bottom_line + 1);
}

int var_FieldFnb() {
    const int first = cursor_field_span().firstNonBlankColumn;
    return first < 0 ? var_FieldLeft() : first + 1;
}

int var_FieldLnb() {
    const int last = cursor_field_span().lastNonBlankEndColumn;
    return last < 0 ? var_FieldLeft() : last + 1;
}

constexpr SysVarEntry kFieldVariables[] = {
    {L"FieldLeft", var_FieldLeft},     {L"FieldRight", var_FieldRight}, {L"FieldTop", var_FieldTop},
    {L"FieldBottom", var_FieldBottom}, {L"FieldFnb", var_FieldFnb},     {L"FieldLnb", var_FieldLnb},
};
const Registration kVariablesRegistered(kFieldVariables);

} // namespace

std::optional<FieldColumns> current_field_span(const Document& document) {
    if (&document != gCurrentDocument || !in_form_mode() || gFormFields.empty())
        return std::nullopt;
    return FieldColumns{gCurrentFieldBox.left_column, gCurrentFieldBox.right_column};
}
