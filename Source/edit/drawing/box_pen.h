// The drawing engine: puts one box glyph into one cell so that it joins the lines around it, and the frame that the
// drawing commands work in. A cell is two display columns.
#pragma once

#include "docstore/model/document.h"
#include "edit/drawing/box_chars.h"
#include "edit/typing/typing.h"

#include <optional>

enum class Stroke { None, Up, Down, Left, Right };

// The glyphs of the cells around one cell, of any set; empty where there is none.
struct BoxNeighbours {
    std::optional<BoxGlyph> above;
    std::optional<BoxGlyph> below;
    std::optional<BoxGlyph> left;
    std::optional<BoxGlyph> right;
};

// Dots and blocks also stand in running text, so one of them joins only where another lies across from it.
BoxNeighbours scan_box_neighbours(Document& document, LineNo lineNo, int column);

// The arms that the neighbours' lines give a cell.
BoxArms arms_around(const BoxNeighbours& around);

// The glyph that joins the neighbours' arms. A stroke gives the cell an arm its way, or takes it away while the set
// is kErasingSet. Styles come from the lines that run on; empty when no stroke and no shape fits.
std::optional<BoxGlyph> choose_box_glyph(const BoxNeighbours& around, Stroke stroke, int borderType);

// Puts the glyph into the cursor's cell, then moves one cell along the stroke. A stroke down from the last line adds
// a line. What a move leaves pending stays so.
void joint_glyph_at(Stroke stroke);

// Works the cursor's cell out again from its neighbours alone.
inline void redo_cell() {
    joint_glyph_at(Stroke::None);
}

// For the length of a drawing command: the cursor is out of the command line, margins and vertical typing are off,
// and typing replaces. All of it is put back at the end, the typing mode unless the command keeps replacing. Form
// mode is left for the command when it came from the command line, where the fields would catch the glyphs, and
// for a command that reshapes the whole table.
class [[nodiscard]] DrawingFrame {
public:
    enum class Afterwards { RestoreTypingMode, KeepReplacing };
    enum class Form { LeaveFromCommandLine, Leave };

    explicit DrawingFrame(Afterwards afterwards = Afterwards::RestoreTypingMode,
                          Form form = Form::LeaveFromCommandLine);
    ~DrawingFrame();
    DrawingFrame(const DrawingFrame&) = delete;
    DrawingFrame& operator=(const DrawingFrame&) = delete;

private:
    Document* document_;
    bool wasInCommandLine_;
    bool marginsOn_;
    bool documentMarginsOn_;
    bool verticalTyping_;
    bool documentVerticalTyping_;
    TypingMode typingMode_;
    Afterwards afterwards_;
    bool leftForm_ = false;
};
