// `draw`: the arrow keys become pen strokes over the text until Esc. Other keys move without drawing, erase, draw
// whole lines and boxes, and grow the table.
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "aids/services.h"
#include "docstore/model/columns.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/message_row.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/cursor/cursor.h"
#include "edit/cursor/entry_markers.h"
#include "edit/drawing/box_lines.h"
#include "edit/drawing/box_pen.h"
#include "edit/drawing/table_drawing.h"
#include "edit/marks/mark.h"
#include "edit/undo/undo.h"
#include "macro/builtins/sound.h"
#include "macro/interpreter/command.h"
#include "macro/interpreter/run.h"
#include "macro/keys/dispatch.h"
#include "macro/keys/key_queue.h"
#include "screen/bars/toolbars.h"

namespace {

constexpr KeyCode kKeyCtrlG = 0x2207;
constexpr KeyCode kKeyCtrlH = 0x2308;
constexpr KeyCode kKeyCtrlI = 0x1709;
constexpr KeyCode kKeyCtrlO = 0x180F;
constexpr KeyCode kKeyHome = 0x4710;
constexpr KeyCode kKeyPadHome = 0x4700;
constexpr KeyCode kKeyEnd = 0x4F10;
constexpr KeyCode kKeyPadEnd = 0x4F00;
constexpr KeyCode kKeyCtrlRight = 0x4D11;
constexpr KeyCode kKeyCtrlPadRight = 0x4D02;
constexpr KeyCode kKeyCtrlDown = 0x5011;
constexpr KeyCode kKeyCtrlPadDown = 0x5002;

struct DrawSession {
    int drawingSet = 0; // the set that erasing goes back to, and that stays when the mode ends
    bool erasing = false;
    Stroke lastStroke = Stroke::None;
};

Stroke stroke_of(KeyCode key) {
    switch (key) {
    case kKeyUp: return Stroke::Up;
    case kKeyDown: return Stroke::Down;
    case kKeyLeft: return Stroke::Left;
    case kKeyRight: return Stroke::Right;
    default: return Stroke::None;
    }
}

Stroke opposite(Stroke stroke) {
    switch (stroke) {
    case Stroke::Up: return Stroke::Down;
    case Stroke::Down: return Stroke::Up;
    case Stroke::Left: return Stroke::Right;
    case Stroke::Right: return Stroke::Left;
    default: return Stroke::None;
    }
}

// Back over the stroke just drawn, one cell, so that the next stroke can turn there.
void move_one_cell(Stroke stroke) {
    const int column = gCurrentDocument->column;
    switch (stroke) {
    case Stroke::Up: cursor_up(); break;
    case Stroke::Down: cursor_down(); break;
    case Stroke::Left: cursor_to_column(column - kBoxGlyphColumns); break;
    default: cursor_to_column(column + kBoxGlyphColumns); break;
    }
}

void take_stroke(DrawSession& session, Stroke stroke) {
    if (stroke == opposite(session.lastStroke)) {
        move_one_cell(stroke);
    } else {
        joint_glyph_at(stroke);
        redo_cell();
    }
    session.lastStroke = stroke;
}

void show_draw_hint(const DrawSession& session) {
    show_hint(get_message_text(session.erasing ? L"Draw/MsgGridClear" : L"Draw/MsgGrid"));
}

void toggle_erasing(DrawSession& session) {
    session.erasing = !session.erasing;
    gBorderType = session.erasing ? kErasingSet : session.drawingSet;
    show_status_text(get_message_text(session.erasing ? L"Draw/MsgGridClear" : L"Draw/MsgGrid"));
}

// A set chosen from the menu while drawing stays after the mode; erasing is no set to keep.
void take_current_set(DrawSession& session) {
    if (!session.erasing)
        session.drawingSet = gBorderType;
    session.erasing = false;
    gBorderType = session.drawingSet;
    show_draw_hint(session);
}

// Keys that move without drawing, or switch how the next stroke draws, end the stroke before them.
bool take_moving_key(DrawSession& session, KeyCode key) {
    switch (key) {
    case L'8':
    case kKeyPadUp: cursor_up(); break;
    case L'2':
    case kKeyPadDown: cursor_down(); break;
    case L'4':
    case kKeyPadLeft: cursor_left(1); break;
    case L'6':
    case kKeyPadRight: cursor_right(1); break;
    case L'7':
    case kKeyPadHome:
    case kKeyHome:
        cursor_to_column(0);
        run_entry_macro();
        break;
    case L'1':
    case kKeyPadEnd:
    case kKeyEnd: cursor_to_index(last_non_blank(gLineBuf) + 1); break;
    case L'0':
    case kKeyPadIns:
    case kKeyIns: toggle_erasing(session); break;
    case kKeyPadStar: take_current_set(session); break;
    default: return false;
    }
    session.lastStroke = Stroke::None;
    return true;
}

void take_table_key(KeyCode key) {
    switch (key) {
    case L'H':
    case L'h': draw_line_across(LineKind::Horizontal, AtCrossings::Cross); break;
    case L'V':
    case L'v': draw_line_across(LineKind::Vertical, AtCrossings::Cross); break;
    case kKeyCtrlH:
        draw_line_across(LineKind::Horizontal, AtCrossings::Stop);
        drop_current_mark();
        break;
    case kKeyCtrlV:
        draw_line_across(LineKind::Vertical, AtCrossings::Stop);
        drop_current_mark();
        break;
    case L'I':
    case L'i': run_macro_quiet(L"[AddColumn]"); break;
    case kKeyCtrlI: run_macro_quiet(L"[AddRow]"); break;
    case kKeyCtrlO:
        // The current set erases while erasing is on.
        draw_or_erase_box(BoxFrame::Draw);
        drop_current_mark();
        break;
    case kKeyAltU: drop_current_mark(); break;
    case kKeyAltB: set_mark(MarkType::Block); break;
    case kKeyCtrlRight:
    case kKeyCtrlPadRight: enlarge_hgrid(); break;
    case kKeyCtrlDown:
    case kKeyCtrlPadDown: enlarge_vgrid(); break;
    case kMouseLeft: gCurrentKey = kNoKey; break;
    default: break;
    }
}

// Each key is one user action, and one step for undo.
void take_draw_keys(DrawSession& session) {
    Document* document = gCurrentDocument;
    for (;;) {
        show_pending_message();
        const KeyCode key = next_input_key(KeyWait::Yes);
        // A menu command may have run during the wait, and gone to another document.
        if (key == kNoKey || key == kKeyEsc || key == kKeyCtrlG || gCurrentDocument != document)
            return;
        gUserActionStart = true;
        if (const Stroke stroke = stroke_of(key); stroke != Stroke::None)
            take_stroke(session, stroke);
        else if (!take_moving_key(session, key))
            take_table_key(key);
    }
}

void cmd_draw() {
    if (gCurrentDocument->formMode && !gCurrentDocument->inCommandLine)
        return beep();
    const ScopedValue drawing(gBoxDrawDepth, 1);
    const ScopedValue drawMode(gDrawModeFlag, true);
    DrawSession session{.drawingSet = gBorderType};
    Document* document = gCurrentDocument;
    {
        const DrawingFrame frame;
        push_mark();
        const ScopeExit popMark(pop_mark);
        // The keys are strokes and letters.
        const NativeModeOff latinKeys;
        const std::wstring hint = hint_text();
        const ScopedValue inDrawGrid(gInDrawGrid, true);
        show_draw_hint(session);
        update_toolbar_states();
        take_draw_keys(session);
        if (gCurrentDocument == document)
            redo_cell();
        show_hint(hint);
    }
    gBorderType = session.drawingSet;
    gInfoKey = {};
    gErrorKey = {};
    update_toolbar_states();
}

// The draw mode reads this at its next key. Outside it, the Esc would wait for the next key of the user.
void cmd_end_draw() {
    if (gInDrawGrid)
        replace_stuffed_keys(kKeyEsc);
}

constexpr CommandEntry kDrawModeCommands[] = {
    {L"draw", cmd_draw, kChangesDocument},
    {L"end draw", cmd_end_draw, kChangesDocument},
};
const Registration kCommandsRegistered(kDrawModeCommands);

} // namespace
