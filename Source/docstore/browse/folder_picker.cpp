// `systemdir`: the system's folder browser, which leaves the chosen folder in %String.
#include "docstore/browse/folder_picker.h"

#include "StdLib/path.h"
#include "StdLib/text.h"
#include "docstore/settings/messages.h"
#include "macro/services.h"
#include "screen/services.h"

#include <shlobj.h>

#include <array>

namespace {

std::wstring gPickerFolder; // chosen last; empty means the current folder

HWND find_button(HWND browser, MessageKey caption) {
    const std::wstring text = get_message_text(caption);
    return FindWindowExW(browser, nullptr, L"Button", text.c_str());
}

// The browser stands at the left of the main window, as tall as it, with its tree and buttons fitted to that.
void place_browser(HWND browser) {
    RECT main{};
    GetWindowRect(gMainWindow, &main);
    const int height = main.bottom - main.top - 80;
    MoveWindow(browser, 10, 30, 300, height, TRUE);
    RECT client{};
    GetClientRect(browser, &client);
    if (const HWND tree = FindWindowExW(browser, nullptr, L"SysTreeView32", nullptr))
        MoveWindow(tree, 10, 10, client.right - 20, height - 100, TRUE);
    if (const HWND ok = find_button(browser, L"Dialog/OK"))
        MoveWindow(ok, 80, height - 110, 60, 25, TRUE);
    if (const HWND cancel = find_button(browser, L"Dialog/Cancel"))
        MoveWindow(cancel, 160, height - 110, 60, 25, TRUE);
}

int CALLBACK on_browser_event(HWND browser, UINT event, LPARAM item, LPARAM startFolder) {
    if (event == BFFM_INITIALIZED) {
        place_browser(browser);
        SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, startFolder);
    } else if (event == BFFM_SELCHANGED) {
        std::array<wchar_t, MAX_PATH> path{};
        if (SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(item), path.data()))
            SetWindowTextW(browser, path.data());
    }
    return 0;
}

std::optional<std::wstring> browse_for_folder(const std::wstring& start) {
    std::array<wchar_t, MAX_PATH> chosen{};
    BROWSEINFOW browse{.hwndOwner = gMainWindow,
                       .pszDisplayName = chosen.data(),
                       .ulFlags = BIF_RETURNONLYFSDIRS,
                       .lpfn = on_browser_event,
                       .lParam = reinterpret_cast<LPARAM>(start.c_str())};
    const PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&browse);
    if (!list)
        return std::nullopt;
    const bool found = SHGetPathFromIDListW(list, chosen.data());
    CoTaskMemFree(list);
    return found ? std::optional<std::wstring>(chosen.data()) : std::nullopt;
}

// No argument starts in the current folder, "." in the one chosen last, anything else in that folder.
std::wstring start_folder(const CommandArgs& args) {
    if (args.argument_count() == 0)
        return current_folder();
    const std::wstring given = get_command_argument(args, kAllArguments).value_or(L"");
    return given == L"." ? gPickerFolder : given;
}

void cmd_systemdir(const CommandArgs& args) {
    const std::wstring start = start_folder(args);
    if (const auto chosen = gPickFolder(start)) {
        gPickerFolder = *chosen;
        gString = *chosen;
    } else {
        gString = L"NULL";
    }
}

constexpr CommandEntry kPickerCommands[] = {{L"systemdir", cmd_systemdir}};
const Registration kCommandsRegistered(kPickerCommands);

} // namespace

std::optional<std::wstring> (*gPickFolder)(const std::wstring& start) = browse_for_folder;
