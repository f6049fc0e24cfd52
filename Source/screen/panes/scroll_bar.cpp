#include "screen/panes/scroll_bar.h"

#include "docstore/model/lines.h"
#include "docstore/settings/notices.h"
#include "edit/services.h"
#include "macro/builtins/sound.h"
#include "macro/keys/dispatch.h"
#include "macro/ui/command_line.h"
#include "screen/app/main_window.h"
#include "screen/paint/refresh.h"

#include <algorithm>

namespace {

constexpr int kRange = 100;
constexpr int kPage = 10;
constexpr int kBeforeLast = 90;

HWND gScrollBar = nullptr;

void play_page_sound() {
    play_wav(L"down.wav", false);
}

// The cursor lands outside the field it was in, so the bar's moves other than a line down leave the form first.
void leave_form_for_move() {
    if (in_form_mode() && !gCurrentDocument->inCommandLine)
        leave_form();
}

void thumb_to(int position) {
    const LineNo lineCount = gCurrentDocument->totalLines;
    if (lineCount <= 0)
        return;
    const bool inCommandLine = gCurrentDocument->inCommandLine;
    if (inCommandLine)
        leave_command_line();
    leave_form_for_move();
    if (const LineNo lineNo = line_of_scroll_position(position, lineCount); lineNo >= lineCount)
        cursor_to_bottom();
    else
        cursor_to_line(lineNo);
    if (inCommandLine)
        enter_command_line();
}

void scroll_by(int request, int position) {
    const Document& document = *gCurrentDocument;
    switch (request) {
    case SB_LINEUP:
        if (document.currentLineNo > 0) {
            leave_form_for_move();
            scroll_text_down(1);
        }
        break;
    case SB_LINEDOWN:
        if (document.currentLineNo < last_line_no(document))
            scroll_text_up(1);
        break;
    case SB_PAGEUP:
        leave_form_for_move();
        cursor_page_up();
        play_page_sound();
        break;
    case SB_PAGEDOWN:
        leave_form_for_move();
        cursor_page_down();
        play_page_sound();
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: thumb_to(position); break;
    case SB_TOP:
        leave_form_for_move();
        cursor_to_top();
        break;
    case SB_BOTTOM:
        leave_form_for_move();
        cursor_to_bottom();
        break;
    default: return;
    }
    rebuild_table_grids();
    show_pending_message();
}

} // namespace

void create_vertical_scroll_bar(HWND mainWindow) {
    gScrollBar = CreateWindowW(L"SCROLLBAR", L"", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 0, 0, mainWindow, nullptr,
                               gInstance, nullptr);
    const SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE, 0, kRange + kPage - 1, kPage};
    SetScrollInfo(gScrollBar, SB_CTL, &info, FALSE);
}

RECT place_vertical_scroll_bar(RECT area) {
    if (!gScrollBar)
        return area;
    const int width = GetSystemMetrics(SM_CXVSCROLL);
    area.right = std::max(area.left, area.right - width);
    MoveWindow(gScrollBar, area.right, area.top, width, std::max<int>(area.bottom - area.top, 0), TRUE);
    return area;
}

void set_scroll_bar_position() {
    if (gScrollBar && gCurrentDocument)
        SetScrollPos(gScrollBar, SB_CTL,
                     scroll_position_of_line(gCurrentDocument->currentLineNo, gCurrentDocument->totalLines), TRUE);
}

void on_vertical_scroll(int request, int position) {
    // A key that is running its macro must not find the cursor moved under it.
    if (!gCurrentDocument || gInExecuteKey)
        return;
    scroll_by(request, position);
}

int scroll_position_of_line(LineNo lineNo, LineNo lineCount) {
    if (lineNo <= 0 || lineCount <= 0)
        return 0;
    if (lineNo + 1 >= lineCount)
        return kRange;
    return static_cast<int>((lineNo + 1) * kBeforeLast / lineCount);
}

LineNo line_of_scroll_position(int position, LineNo lineCount) {
    return std::max(position, 0) * lineCount / kBeforeLast;
}
