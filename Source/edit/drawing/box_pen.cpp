#include "edit/drawing/box_pen.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/messages.h"
#include "edit/cursor/caret.h"
#include "edit/cursor/cursor.h"
#include "edit/forms/form.h"
#include "edit/marks/mark.h"
#include "edit/reflow/margins.h"
#include "macro/interpreter/command.h"
#include "macro/ui/command_line.h"
#include "macro/variables/expression.h"

namespace {

constexpr int kLastBoxPosition = 11;

std::optional<BoxGlyph> glyph_at(std::wstring_view line, int index) {
    return classify_box_char(unit_at(line, index), BoxSets::WithDotsAndBlocks);
}

bool is_dot_or_block(const std::optional<BoxGlyph>& glyph) {
    return glyph && (glyph->set == kDottedSet || glyph->set == kBlockSet);
}

// One pass for the lines across, then one along: a dot above stays when one stands beside, and so on.
void drop_lonely_dots(BoxNeighbours& around) {
    const bool besidePartner = is_dot_or_block(around.left) || is_dot_or_block(around.right);
    for (std::optional<BoxGlyph>* glyph : {&around.above, &around.below})
        if (is_dot_or_block(*glyph) && !besidePartner)
            glyph->reset();
    const bool acrossPartner = is_dot_or_block(around.above) || is_dot_or_block(around.below);
    for (std::optional<BoxGlyph>* glyph : {&around.left, &around.right})
        if (is_dot_or_block(*glyph) && !acrossPartner)
            glyph->reset();
}

std::optional<BoxPosition> box_position_from_arms(BoxArms arms) {
    for (std::size_t position = 0; position < gBoxArmCodes.size(); ++position)
        if (gBoxArmCodes[position] == arms)
            return static_cast<BoxPosition>(position);
    return std::nullopt;
}

bool& arm_of_stroke(BoxArms& arms, Stroke stroke) {
    switch (stroke) {
    case Stroke::Up: return arms.up;
    case Stroke::Down: return arms.down;
    case Stroke::Left: return arms.left;
    default: return arms.right;
    }
}

bool is_single_across(int set) {
    return set == 0 || set == 3 || set == 4;
}

bool is_single_down(int set) {
    return set == 0 || set == 2 || set == 4;
}

bool is_drawing_set(int set) {
    return set >= 1 && set < kErasingSet;
}

// What is left of the lines keeps its style; a cell without any becomes blank.
int erased_cell_set(int across, int down) {
    if (is_single_across(across))
        return !is_single_down(down) && is_drawing_set(down) ? 3 : 0;
    if (across == kErasingSet)
        return down;
    if (across == 1 || across == 2 || across == 5)
        return !is_single_down(down) && is_drawing_set(down) ? 1 : 2;
    return across;
}

// A line that runs on into the cell lends it its style, except along the stroke, which brings the current one.
int choose_box_set(const BoxNeighbours& around, BoxArms arms, Stroke stroke, int borderType) {
    if (borderType == kDottedSet || borderType == kBlockSet)
        return borderType;
    const bool erasing = borderType == kErasingSet;
    if (erasing && arms.count() == 1)
        return kErasingSet;
    int down = borderType;
    if (arms.up && stroke != Stroke::Up)
        down = around.above->set;
    if (arms.down && stroke != Stroke::Down)
        down = around.below->set;
    int across = borderType;
    if (arms.left && stroke != Stroke::Left)
        across = around.left->set;
    if (arms.right && stroke != Stroke::Right)
        across = around.right->set;
    if (erasing)
        return is_single_across(across) && is_single_down(down) ? 0 : erased_cell_set(across, down);
    const int set = is_single_across(across) ? (is_single_down(down) ? 0 : 3) : (is_single_down(down) ? 2 : 1);
    constexpr int kRoundedSingle = 4;
    constexpr int kRoundedDouble = 5;
    if ((set == 0 && borderType == kRoundedSingle) || (set == 1 && borderType == kRoundedDouble))
        return borderType;
    return set;
}

void cmd_border(const CommandArgs& args) {
    const int position = args.argument_count() > 0 ? eval_number(args.token(1)).value_or(0) : 0;
    if (position < 0 || position > kLastBoxPosition)
        return fail_syntax(L"[border 0-11]");
    const ScopedValue drawing(gBoxDrawDepth, gBoxDrawDepth + 1);
    type_char(gBoxCharSets[std::clamp(gBorderType, 0, kErasingSet)][position]);
}

// One stroke, joined at both ends. An empty mark stands on the stack for the while, so that none is shown.
template <Stroke Direction>
void cmd_draw_stroke() {
    const ScopedValue drawing(gBoxDrawDepth, 1);
    const DrawingFrame frame;
    push_mark();
    const ScopeExit popMark(pop_mark);
    redo_cell();
    joint_glyph_at(Direction);
    redo_cell();
}

constexpr CommandEntry kPenCommands[] = {
    {L"border", cmd_border, kChangesDocument},
    {L"draw up", cmd_draw_stroke<Stroke::Up>, kChangesDocument},
    {L"draw down", cmd_draw_stroke<Stroke::Down>, kChangesDocument},
    {L"draw left", cmd_draw_stroke<Stroke::Left>, kChangesDocument},
    {L"draw right", cmd_draw_stroke<Stroke::Right>, kChangesDocument},
};
const Registration kCommandsRegistered(kPenCommands);

} // namespace

BoxNeighbours scan_box_neighbours(Document& document, LineNo lineNo, int column) {
    BoxNeighbours around;
    const std::wstring line(line_text(document, lineNo));
    const int index = index_at_column(line, column);
    around.left = index > 0 ? glyph_at(line, index - 1) : std::nullopt;
    // A cell of two blanks, or of a narrow character and a blank, is passed over whole.
    int after = index + std::max(next_grapheme(slice(line, index)).units, 1);
    if (unit_at(line, after) == L' ')
        ++after;
    around.right = glyph_at(line, after);
    const auto vertical_neighbour = [&](LineNo otherNo) -> std::optional<BoxGlyph> {
        if (otherNo < 0 || otherNo > last_line_no(document))
            return std::nullopt;
        const std::wstring_view other = line_text(document, otherNo);
        return glyph_at(other, index_at_column(other, column));
    };
    around.above = vertical_neighbour(lineNo - 1);
    around.below = vertical_neighbour(lineNo + 1);
    drop_lonely_dots(around);
    return around;
}

BoxArms arms_around(const BoxNeighbours& around) {
    const auto has = [](const std::optional<BoxGlyph>& glyph, bool BoxArms::*arm) {
        return glyph && arms_of(glyph->position).*arm;
    };
    return {.up = has(around.above, &BoxArms::down),
            .down = has(around.below, &BoxArms::up),
            .left = has(around.left, &BoxArms::right),
            .right = has(around.right, &BoxArms::left)};
}

std::optional<BoxGlyph> choose_box_glyph(const BoxNeighbours& around, Stroke stroke, int borderType) {
    BoxArms arms = arms_around(around);
    if (stroke != Stroke::None)
        arm_of_stroke(arms, stroke) = borderType != kErasingSet;
    std::optional<BoxPosition> position = box_position_from_arms(arms);
    if (!position && stroke == Stroke::None)
        return std::nullopt;
    if (!position)
        position = stroke == Stroke::Up || stroke == Stroke::Down ? BoxPosition::Vertical : BoxPosition::Horizontal;
    return BoxGlyph{choose_box_set(around, arms, stroke, std::clamp(borderType, 0, kErasingSet)), *position};
}

void joint_glyph_at(Stroke stroke) {
    Document& document = *gCurrentDocument;
    if (stroke == Stroke::Down && document.currentLineNo == last_line_no(document))
        append_line(document, L"");
    const int column = document.column;
    cursor_to_column(column);
    const std::optional<BoxGlyph> glyph =
        choose_box_glyph(scan_box_neighbours(document, document.currentLineNo, column), stroke, gBorderType);
    if (!glyph)
        return;
    // Erasing passes over a cell that holds no line, rather than fill it with an ideographic space.
    if (gBorderType != kErasingSet || glyph_at(gLineBuf, document.charIndex))
        type_char(glyph->character());
    switch (stroke) {
    case Stroke::Right: cursor_to_column(column + kBoxGlyphColumns); break;
    case Stroke::Left: cursor_to_column(column - kBoxGlyphColumns); break;
    case Stroke::Up:
        cursor_to_column(column);
        cursor_up();
        break;
    case Stroke::Down:
        cursor_to_column(column);
        cursor_down();
        break;
    case Stroke::None: cursor_to_column(column); break;
    }
}

DrawingFrame::DrawingFrame(Afterwards afterwards, Form form)
    : document_(gCurrentDocument), wasInCommandLine_(document_->inCommandLine), marginsOn_(gMarginsOn),
      documentMarginsOn_(document_->marginsOn), verticalTyping_(gVerticalTyping),
      documentVerticalTyping_(document_->vTyping), typingMode_(gTypingMode), afterwards_(afterwards) {
    // The table is drawn on as plain text.
    if ((wasInCommandLine_ || form == Form::Leave) && document_->formMode) {
        leave_form();
        leftForm_ = true;
    }
    if (wasInCommandLine_)
        leave_command_line();
    gMarginsOn = document_->marginsOn = false;
    gVerticalTyping = document_->vTyping = false;
    set_caret_mode(TypingMode::Replace);
}

// A menu command during `draw` may have closed the document, or made another one current.
DrawingFrame::~DrawingFrame() {
    if (afterwards_ == Afterwards::RestoreTypingMode)
        set_caret_mode(typingMode_);
    if (!is_open(document_))
        return;
    document_->marginsOn = documentMarginsOn_;
    document_->vTyping = documentVerticalTyping_;
    if (gCurrentDocument != document_)
        return;
    gMarginsOn = marginsOn_;
    gVerticalTyping = verticalTyping_;
    if (wasInCommandLine_)
        enter_command_line();
    if (leftForm_)
        reenter_form();
}
