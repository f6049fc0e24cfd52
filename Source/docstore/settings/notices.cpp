#include "docstore/settings/notices.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/encoding/big5_table.h"
#include "docstore/model/document.h"
#include "docstore/settings/messages.h"
#include "edit/services.h"
#include "macro/services.h"
#include "screen/services.h"

#include <array>

std::wstring gDialogTitle = L"Tavolex";
decltype(&MessageBoxW) gMessageBoxCall = MessageBoxW;
bool gPollingForBreak = false;

namespace {

constexpr int kMaxMessageUnits = 255;
constexpr int kMaxDebugStringUnits = 259;
constexpr int kMaxSystemErrorUnits = 256;
constexpr DWORD kBreakPollMilliseconds = 5;

std::wstring gStatusText;

// `message` has put up a text, which the outcome of the same key press must not replace.
bool gMessageShown = false;

DWORD gLastBreakPoll = 0;

void set_status_text(std::wstring_view text) {
    gStatusText = text;
    update_status_items();
}

void show_pending_key() {
    if (error_pending()) {
        const std::wstring text = get_message_text(std::exchange(gErrorKey, {}));
        if (gDebug)
            debug_output(text);
        show_status_text(text);
    } else if (!gMessageShown && !gInfoKey.empty()) {
        show_status_text(get_message_text(std::exchange(gInfoKey, {})));
    }
}

int topmost_box(HWND owner, std::wstring_view text, UINT style, std::wstring_view caption) {
    return gMessageBoxCall(owner, std::wstring(text).c_str(), std::wstring(caption).c_str(), style | MB_TOPMOST);
}

void let_one_message_through() {
    MSG message;
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        return;
    if (message.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(message.wParam)); // it is meant for the main loop
        return;
    }
    const ScopedValue polling(gPollingForBreak, true);
    route_message(message);
}

void cmd_message(const CommandArgs& args) {
    gMessageShown = args.argument_count() > 0;
    if (!gMessageShown)
        gInfoKey = {};
    set_status_text(truncated(args.rest(), kMaxMessageUnits));
}

void cmd_OutputDebugString(const CommandArgs& args) {
    const std::wstring_view text = args.rest();
    debug_output(length_of(text) <= kMaxDebugStringUnits ? unquoted(text) : L"");
}

constexpr CommandEntry kMessageCommands[] = {
    {L"message", cmd_message},
    {L"OutputDebugString", cmd_OutputDebugString},
};
const Registration kCommandsRegistered(kMessageCommands);

} // namespace

void show_status_text(std::wstring_view text) {
    set_status_text(text);
    restart_status_timer();
}

const std::wstring& status_text() {
    return gStatusText;
}

void clear_status_text() {
    set_status_text({});
}

void show_pending_message() {
    show_pending_key();
    gMessageShown = false;
    if (gCurrentDocument)
        rewrap_visible_lines(*gCurrentDocument);
    refresh_screen();
    if (std::exchange(gUnmappedMet, false))
        message_box(get_message_text(L"CodePage/ToBig5Orphan"));
}

int message_box(std::wstring_view text, UINT style, std::wstring_view caption) {
    return topmost_box(gMainWindow, text, style, caption);
}

void show_system_error() {
    const DWORD code = GetLastError();
    std::array<wchar_t, kMaxSystemErrorUnits> reason;
    const DWORD units =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                       MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reason.data(), reason.size(), nullptr);
    topmost_box(nullptr, formatted(L"%serror code=%d", std::wstring_view(reason.data(), units), code), MB_OK, L"Debug");
}

bool poll_user_break() {
    if (const DWORD now = GetTickCount(); now - gLastBreakPoll >= kBreakPollMilliseconds) {
        gLastBreakPoll = now;
        let_one_message_through();
    }
    return gErrorKey == L"Process/UserBreak";
}
