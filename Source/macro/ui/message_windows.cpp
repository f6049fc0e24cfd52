#include "macro/ui/message_windows.h"

#include "StdLib/text.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "macro/builtins/waiting.h"
#include "macro/interpreter/command.h"
#include "macro/ui/popup_ids.h"
#include "macro/variables/results.h"
#include "screen/services.h"

#include <utility>

HWND gMessagePopup = nullptr;

namespace {

constexpr wchar_t kPlainPopup[] = L"QX_POPUP_MESSAGE";
constexpr wchar_t kTitledPopup[] = L"QX_POPUP_MESSAGE_TITLE";
constexpr int kMaxPopupUnits = 255;
constexpr int kMaxQuestionUnits = 80;

INT_PTR CALLBACK popup_message_dialog_proc(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE)
        close_message();
    else if (message == WM_DESTROY && window == gMessagePopup) // together with its owner
        gMessagePopup = nullptr;
    return message == WM_CLOSE;
}

// It never takes the focus, so what is typed meanwhile still reaches the text.
void open_popup(const wchar_t* resource, std::wstring_view caption, std::wstring_view text) {
    close_message();
    if (gBatchMode)
        return;
    gMessagePopup = CreateDialogParamW(gInstance, resource, gMainWindow, popup_message_dialog_proc, 0);
    if (!gMessagePopup)
        return;
    SetWindowTextW(gMessagePopup, std::wstring(caption).c_str());
    ShowWindow(gMessagePopup, SW_SHOWNOACTIVATE);
    change_message(text);
    wait_pumping_messages(1);
}

void cmd_open_message(const CommandArgs& args) {
    open_message(args.rest());
}

void cmd_open_message_title(const CommandArgs& args) {
    const bool calledWithoutArguments = args.enclosing && args.enclosing->tokens.size() == 1;
    const bool hasCaption = !calledWithoutArguments && length_of(args.token(1)) <= kMaxArgumentUnits;
    open_popup(kTitledPopup, hasCaption ? unquoted(args.token(1)) : L"", args.rest());
}

void cmd_message_title(const CommandArgs& args) {
    if (gMessagePopup)
        SetWindowTextW(gMessagePopup, std::wstring(args.rest()).c_str());
}

void cmd_change_message(const CommandArgs& args) {
    change_message(args.rest());
}

template <UINT Buttons>
void ask(const CommandArgs& args) {
    refresh_screen();
    const int answer = message_box(truncated(args.rest(), kMaxQuestionUnits), Buttons);
    gWaitKey = answer == IDOK || answer == IDYES ? L"Y" : L"N";
}

constexpr CommandEntry kMessageWindowCommands[] = {
    {L"open_message", cmd_open_message},   {L"open_message_title", cmd_open_message_title},
    {L"message_title", cmd_message_title}, {L"change_message", cmd_change_message},
    {L"close_message", close_message},     {L"message_ok", ask<MB_OK>},
    {L"message_ok2", ask<MB_OKCANCEL>},    {L"message_yn", ask<MB_YESNO>},
};
const Registration kCommandsRegistered(kMessageWindowCommands);

constexpr ModelessWindow kModelessWindows[] = {{ModelessWindow::Rank::MessagePopup, [] { return gMessagePopup; }}};
const Registration kWindowsRegistered(kModelessWindows);

} // namespace

void show_message_box(std::wstring_view textOrKey) {
    refresh_screen();
    message_box(textOrKey.starts_with(L'/') ? std::wstring(textOrKey.substr(1)) : get_message_text(textOrKey));
}

void open_message(std::wstring_view text) {
    open_popup(kPlainPopup, {}, text);
}

void change_message(std::wstring_view text) {
    if (!gMessagePopup)
        return;
    const std::wstring broken = replace_all(text, L"\\n", L"\n");
    SetDlgItemTextW(gMessagePopup, IDC_POPUP_TEXT, std::wstring(truncated(broken, kMaxPopupUnits)).c_str());
    // The work that it tells of lets no message through.
    RedrawWindow(gMessagePopup, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void close_message() {
    if (const HWND popup = std::exchange(gMessagePopup, nullptr))
        DestroyWindow(popup);
}
