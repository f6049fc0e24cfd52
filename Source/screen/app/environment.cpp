#include "screen/app/environment.h"

#include "StdLib/path.h"
#include "StdLib/registry.h"
#include "StdLib/system_text.h"
#include "StdLib/text.h"
#include "docstore/encoding/text_file.h"
#include "docstore/recovery/backup.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/ini.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "docstore/settings/user_folder.h"
#include "macro/variables/system_variable.h"
#include "screen/app/version.h"
#include "screen/cells/cell_metrics.h"

#include <shellscalingapi.h>

std::wstring gFavoritesDir;
std::wstring gProductTitle;
Edition gEdition;

namespace {

constexpr int kMaxTitleUnits = 259;

template <class Function>
Function* find_export(const Library& library, const char* name) {
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(library.get(), name)));
}

std::wstring shell_folder(const wchar_t* name, std::wstring_view fallback) {
    const std::wstring folder =
        registry_text(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", name,
                      (MAX_PATH + 1) * sizeof(wchar_t));
    return folder.empty() ? std::wstring(fallback) : folder;
}

void InitQxString() {
    debug_trace(L"InitQxString\n");
    gMessageFile = program_path(L"message.ini");
    debug_trace(L"Message INI=%s\n", gMessageFile);
    if (get_message_text(L"System/Language") == L"CHS") {
        // Windows picks a dialog's language by the thread's interface language, Wine by the thread's locale.
        constexpr LANGID kSimplified = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);
        SetThreadUILanguage(kSimplified);
        SetThreadLocale(MAKELCID(kSimplified, SORT_DEFAULT));
    }
    gDialogTitle = get_message_text(L"Dialog/Title");
}

std::wstring var_ReleaseVersion() {
    return formatted(L"%d.%d.%d", RELEASE_MAJOR, RELEASE_MINOR, RELEASE_PATCH);
}

std::wstring var_ReleaseBuild() {
    return formatted(L"%d", RELEASE_BUILD);
}

// Empty when the edition has none of its own.
std::wstring edition_title() {
    const std::wstring title = ini_get_string({L"SET", L"Title", program_path(L"QxInfo.ini")}, L"NULL");
    if (title != L"NULL")
        return formatted(L"%s(V%s-R%s)", truncated(title, kMaxTitleUnits), var_ReleaseVersion(), var_ReleaseBuild());
    const auto lines = read_text_lines(program_path(L"QxTitle.txt"));
    return std::wstring(lines && !lines->empty() ? truncated(lines->front(), kMaxTitleUnits) : L"");
}

constexpr SysVarEntry kReleaseVariables[] = {
    {L"ReleaseVersion", var_ReleaseVersion},
    {L"ReleaseBuild", var_ReleaseBuild},
    {L"IsOrlith", &gEdition.isOrlith},
    {L"IsKDZ", &gEdition.isKdz},
    {L"IsConv", &gEdition.isConv},
    // Neither the shared-editing edition nor the old extension fonts exist in this build.
    {L"InCowork", +[] { return false; }},
    {L"IsCMEXFont", +[] { return false; }},
};
const Registration kVariablesRegistered(kReleaseVariables);

} // namespace

void become_dpi_aware() {
    // Windows 7 has no such library.
    const Library shcore(LoadLibraryExW(L"Shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (!shcore)
        return;
    const auto setAwareness = find_export<HRESULT WINAPI(int)>(shcore, "SetProcessDpiAwareness");
    const auto getDpi = find_export<HRESULT WINAPI(HMONITOR, int, UINT*, UINT*)>(shcore, "GetDpiForMonitor");
    if (!setAwareness || !getDpi || FAILED(setAwareness(PROCESS_SYSTEM_DPI_AWARE)))
        return;
    UINT dpiX = 0;
    UINT dpiY = 0;
    if (SUCCEEDED(getDpi(MonitorFromPoint({1, 1}, MONITOR_DEFAULTTONEAREST), MDT_EFFECTIVE_DPI, &dpiX, &dpiY)))
        gDpiPercent = MulDiv(static_cast<int>(dpiX), 100, USER_DEFAULT_SCREEN_DPI);
}

void GetSpecialForder() {
    debug_trace(L"GetModuleFileName\n");
    const std::wstring program =
        system_text([](wchar_t* buffer, DWORD size) { return GetModuleFileNameW(nullptr, buffer, size); });

    debug_trace(L"GetSpecialForder\n");
    const std::wstring windowsFolder = system_text(GetWindowsDirectoryW);
    gProgramDir = folder_of(full_path(program));
    gDocumentsDir = shell_folder(L"Personal", L"C:\\MyDocument");
    gUserDir = join_path(gDocumentsDir, kUserFolderName);
    gDesktopDir = shell_folder(L"DeskTop", join_path(windowsFolder, L"DeskTop"));
    gFavoritesDir = shell_folder(L"Favorites", join_path(windowsFolder, L"Favorites"));
    gTempDir = trim_end(system_text([](wchar_t* buffer, DWORD size) { return GetTempPathW(size, buffer); }), L"\\");
}

void GetQxTitle() {
    debug_trace(L"GetQxTitle\n");
    const std::wstring title = edition_title();
    gEdition.isOrlith = contains(title, L"Tessam");
    gEdition.isKdz = !gEdition.isOrlith && contains(title, L"Bravik");
    gEdition.isConv = contains(title, L"轉檔");
    gBackupsOff = gEdition.isConv;
    gProductTitle = title.empty() ? get_message_text(L"System/Title") : title;
}

bool prepare_environment() {
    InitQxString();
    gMainIniFile = user_path(L"QX.INI");
    GetQxTitle();
    debug_trace(L"PrepareLocalEnv\n");
    if (make_user_folder() != UserFolder::Failed)
        return true;
    message_box(L"無法產生個人使用環境", MB_OK, gProductTitle);
    return false;
}
