#include "screen/paint/display.h"

#include "StdLib/text.h"
#include "docstore/model/lines.h"
#include "docstore/settings/message_row.h"
#include "docstore/settings/messages.h"
#include "edit/services.h"
#include "macro/options/option.h"
#include "screen/cells/grid.h"
#include "screen/paint/line_colors.h"

#include <algorithm>

bool gLightBar = false;
wchar_t gTrailingBlankMark = L' ';
int gMarginLine = 0;

namespace {

constexpr int kMarginLineAtMargin = 1;

void mark_trailing_blanks(std::wstring& line) {
    std::fill(line.begin() + trim_end(line).size(), line.end(), gTrailingBlankMark);
}

// The shown lines with one more on either side. Copies, as reaching a line ends the view of the one before.
std::vector<std::wstring> lines_around(const View& view, int count) {
    std::vector<std::wstring> lines;
    for (int row = -1; row <= count; ++row)
        lines.emplace_back(line_text(*view.document, view.topLineNo + row));
    return lines;
}

void draw_text_rows(Frame& frame) {
    const View& view = frame.view;
    const int count = std::clamp<LineNo>(view.document->totalLines - view.topLineNo, 0, frame.textRows);
    const std::vector<std::wstring> lines = lines_around(view, count);
    LineColorer colorer(view.document->fileName);
    for (int row = 0; row < count; ++row) {
        std::wstring text = lines[row + 1];
        std::vector<CellAttr> attrs;
        if (!view.document->vTyping) {
            attrs = colorer.color_line(lines[row], text, lines[row + 2]);
            mark_trailing_blanks(text);
        }
        write_attr_text_to_row(frame.rows[row], text, attrs, view.firstShownColumn);
    }
    if (count < frame.textRows)
        write_text_to_row(frame.rows[count], get_message_text(L"String/EndOfFile"), gAreaColors.text);
}

void draw_command_line(Frame& frame) {
    const Document& document = *frame.view.document;
    write_text_to_row(frame.rows[frame.textRows], document.commandLine, gAreaColors.command,
                      document.cmdFirstShownColumn);
}

void draw_message_row(Frame& frame) {
    write_text_to_row(frame.rows.back(), notice_text().empty() ? hint_text() : notice_text(), gAreaColors.message);
}

void draw_overlays(Frame& frame) {
    std::vector<ScreenOverlay> overlays = registered_rows<ScreenOverlay>();
    std::ranges::sort(overlays, {}, &ScreenOverlay::layer);
    for (const ScreenOverlay& overlay : overlays)
        overlay.draw(frame);
}

std::optional<int> margin_line_column(const View& view) {
    const bool atMargin = gMarginLine == kMarginLineAtMargin;
    if (gMarginLine <= 0 || (atMargin && !gMarginsOn))
        return {};
    const int column = (atMargin ? gRightMargin : gMarginLine - 1) - view.firstShownColumn;
    return column > 0 && column <= gScreenCols ? std::optional(column) : std::nullopt;
}

void set_margin_line(const OptionValue& value) {
    gMarginLine = value.word == Switch::On ? kMarginLineAtMargin : to_int(value.text);
}

void set_trailing_blank_mark(const OptionValue& value) {
    if (value.word == Switch::Other)
        gTrailingBlankMark = unit_at(value.text, 0, L' ');
    else
        gTrailingBlankMark = value.word == Switch::On ? L'^' : L' ';
}

constexpr OptionAction kDisplayOptions[] = {
    {L"LIGHTBAR", &gLightBar},
    {L"MARGINLINE", set_margin_line},
    {L"EOLSPACE", set_trailing_blank_mark},
};
const Registration kOptionsRegistered(kDisplayOptions);

} // namespace

View view_of(Document& document) {
    const LineNo topLineNo = std::max<LineNo>(document.currentLineNo - std::clamp(document.row, 0, gTextRows - 1), 0);
    View view{.document = &document, .topLineNo = topLineNo, .firstShownColumn = document.firstShownColumn};
    if (!document.inCommandLine)
        view.cursorRow = static_cast<int>(document.currentLineNo - topLineNo);
    return view;
}

Frame build_frame(const View& view) {
    Frame frame = blank_frame(view);
    draw_text_rows(frame);
    if (frame.textRows < std::ssize(frame.rows)) {
        draw_command_line(frame);
        draw_message_row(frame);
    }
    draw_overlays(frame);
    frame.marginLineColumn = margin_line_column(view);
    return frame;
}
