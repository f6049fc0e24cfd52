// The system variables that describe the machine: its folders, its user, its screen and its keyboard.
#include "StdLib/path.h"
#include "StdLib/text.h"
#include "docstore/settings/folders.h"
#include "macro/keys/key_queue.h"
#include "macro/variables/system_variable.h"

#include <windows.h>

#include <lmcons.h>

#include <array>

namespace {

std::wstring var_Drive() {
    return current_folder().substr(0, 2);
}

// The system makes the file to prove that its name is free; macros want only the name.
std::wstring var_TempFile() {
    std::array<wchar_t, MAX_PATH> name{};
    if (GetTempFileNameW(gTempDir.c_str(), L"", 0, name.data()) == 0)
        return {};
    DeleteFileW(name.data());
    return name.data();
}

std::wstring var_SystemPath() {
    std::array<wchar_t, MAX_PATH> folder{};
    const UINT length = GetWindowsDirectoryW(folder.data(), folder.size());
    return {folder.data(), length < folder.size() ? length : 0};
}

std::wstring var_UserName() {
    std::array<wchar_t, UNLEN + 1> name{};
    DWORD capacity = name.size();
    if (!GetUserNameW(name.data(), &capacity) || name[1] == L':')
        return {};
    return name.data();
}

template <int Metric>
int system_metric() {
    return GetSystemMetrics(Metric);
}

// As of the key press being handled, not as of now.
SHORT key_state(int virtualKey) {
    return gPlaybackActive ? 0 : GetKeyState(virtualKey);
}

template <int... VirtualKeys>
bool key_is_down() {
    return ((key_state(VirtualKeys) < 0) || ...);
}

template <int VirtualKey>
bool lock_is_on() {
    return (key_state(VirtualKey) & 1) != 0;
}

constexpr SysVarEntry kMachineVariables[] = {
    {L"Drive", var_Drive, kHoldsPath},
    {L"Path", current_folder, kHoldsPath},
    {L"ExePath", &gProgramDir, kHoldsPath},
    {L"MyDocument", &gDocumentsDir, kHoldsPath},
    {L"DeskTop", &gDesktopDir, kHoldsPath},
    {L"MyFiles", &gUserDir, kHoldsPath},
    {L"TempPath", &gTempDir, kHoldsPath},
    {L"TempFile", var_TempFile, kHoldsPath},
    {L"SystemPath", var_SystemPath, kHoldsPath},

    {L"UserName", var_UserName},
    {L"AppIni", +[] { return std::wstring(L"QX.INI"); }},
    {L"Language", +[] { return std::wstring(L"C"); }},
    {L"InputFull", +[] { return false; }},
    {L"ScrDotsX", system_metric<SM_CXFULLSCREEN>},
    {L"ScrDotsY", system_metric<SM_CYFULLSCREEN>},
    {L"ScrRatioX", system_metric<SM_CXFULLSCREEN>},
    {L"ScrRatioY", system_metric<SM_CYFULLSCREEN>},

    {L"NumLock", lock_is_on<VK_NUMLOCK>},
    {L"CapsLock", lock_is_on<VK_CAPITAL>},
    {L"ScrollLock", lock_is_on<VK_SCROLL>},
    {L"KeyCtrl", key_is_down<VK_CONTROL>},
    {L"KeyCtrlL", key_is_down<VK_LCONTROL>},
    {L"KeyCtrlR", key_is_down<VK_RCONTROL>},
    {L"KeyAlt", key_is_down<VK_MENU>},
    {L"KeyAltL", key_is_down<VK_LMENU>},
    {L"KeyAltR", key_is_down<VK_RMENU>},
    {L"KeyShift", key_is_down<VK_SHIFT>},
    {L"KeyShiftL", key_is_down<VK_LSHIFT>},
    {L"KeyShiftR", key_is_down<VK_RSHIFT>},
    {L"KeyWin", key_is_down<VK_LWIN, VK_RWIN>},
    {L"KeyWinL", key_is_down<VK_LWIN>},
    {L"KeyWinR", key_is_down<VK_RWIN>},
};
const Registration kVariablesRegistered(kMachineVariables);

} // namespace
