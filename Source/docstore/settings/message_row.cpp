#include "docstore/settings/message_row.h"

#include "StdLib/text.h"
#include "docstore/model/document.h"
#include "macro/services.h"
#include "screen/services.h"

namespace {

constexpr int kMaxHintUnits = 511;
constexpr int kMillisecondsPerSecond = 1000;

std::wstring gHint;
std::wstring gNotice;
UINT_PTR gNoticeTimer = 0;

void CALLBACK notice_timer_proc(HWND, UINT, UINT_PTR, DWORD) {
    show_notice({});
}

void cmd_hint(const CommandArgs& args) {
    show_hint(args.rest());
}

// "5,text" stays for five seconds.
void cmd_notice(const CommandArgs& args) {
    const std::wstring_view text = args.rest();
    if (const int seconds = unit_at(text, 0) - L'0'; seconds >= 1 && seconds <= 9 && unit_at(text, 1) == L',')
        show_notice(text.substr(2), seconds * kMillisecondsPerSecond);
    else
        show_notice(text);
}

constexpr CommandEntry kMessageRowCommands[] = {
    {L"hint", cmd_hint},
    {L"notice", cmd_notice},
};
const Registration kCommandsRegistered(kMessageRowCommands);

} // namespace

void show_hint(std::wstring_view text) {
    if (!gCurrentDocument)
        return;
    // TODO(wire): parse_hint_areas
    gHint = truncated(text, kMaxHintUnits);
}

void show_notice(std::wstring_view text, int milliseconds) {
    if (!text.empty() && !gCmdMsgVisible)
        return;
    if (gNoticeTimer)
        KillTimer(nullptr, gNoticeTimer);
    gNotice = text;
    gNoticeTimer = text.empty() ? 0 : SetTimer(nullptr, 0, milliseconds, notice_timer_proc);
    refresh_screen();
}

const std::wstring& hint_text() {
    return gHint;
}

const std::wstring& notice_text() {
    return gNotice;
}
