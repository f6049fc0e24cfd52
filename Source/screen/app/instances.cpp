#include "screen/app/instances.h"

#include "StdLib/path.h"
#include "StdLib/text.h"
#include "docstore/files/file_commands.h"
#include "docstore/model/document.h"
#include "docstore/recovery/autosave.h"
#include "docstore/settings/ini.h"
#include "edit/services.h"
#include "macro/interpreter/command.h"
#include "macro/ui/command_line.h"
#include "macro/variables/results.h"
#include "macro/variables/system_variable.h"
#include "screen/app/arguments.h"
#include "screen/app/environment.h"
#include "screen/app/lifetime.h"
#include "screen/app/main_window.h"
#include "screen/app/message_loop.h"
#include "screen/app/startup.h"
#include "screen/cells/cell_metrics.h"
#include "screen/paint/refresh.h"

#include <algorithm>
#include <span>

int gInstanceNdx = 1;

namespace {

constexpr IniKey kHandedOverLine{L"system", L"InstanceCmd"};
constexpr std::wstring_view kListSection = L"Windows";
constexpr int kMostListEntries = 100000;
constexpr std::size_t kMostMatches = 127;

bool is_main_window(HWND window) {
    wchar_t className[MAX_PATH];
    return GetClassNameW(window, className, std::size(className)) && std::wstring_view(className) == gMainWindowClass;
}

BOOL CALLBACK count_instance_proc(HWND window, LPARAM count) {
    if (is_main_window(window))
        ++*reinterpret_cast<int*>(count);
    return TRUE;
}

BOOL CALLBACK find_interactive_instance_proc(HWND window, LPARAM found) {
    if (!is_main_window(window) || GetPropW(window, kBatchRunProperty))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// Whatever a batch run were handed would open out of the user's sight, and may wait there for ever.
HWND find_interactive_instance() {
    HWND found = nullptr;
    EnumWindows(find_interactive_instance_proc, reinterpret_cast<LPARAM>(&found));
    return found;
}

// False when the line could not be passed on.
bool hand_over(HWND instance, std::wstring_view commandLine) {
    raise_instance(instance);
    if (commandLine.empty())
        return true;
    // Reading drops one pair of quotes, which must not be the line's own.
    if (!ini_write_string(kHandedOverLine, quoted(with_full_file_name(commandLine))))
        return false;
    SendMessageW(instance, UM_NEW_COMMAND_LINE, 0, 0);
    return true;
}

struct InstanceEntry {
    HWND window = nullptr;
    std::wstring documentName;
};

// "1234, C:\notes\a b.txt". A missing entry has no window.
InstanceEntry parse_instance_entry(std::wstring_view value) {
    const std::size_t comma = value.find(L", ");
    return {reinterpret_cast<HWND>(static_cast<INT_PTR>(to_int64(value.substr(0, comma)))),
            comma == std::wstring_view::npos ? std::wstring() : std::wstring(value.substr(comma + 2))};
}

std::vector<InstanceEntry> instance_list() {
    std::vector<InstanceEntry> entries;
    const int count = std::clamp(ini_get_int({kListSection, L"Count"}, 0), 0, kMostListEntries);
    for (int number = 1; number <= count; ++number)
        entries.push_back(parse_instance_entry(ini_get_string({kListSection, std::to_wstring(number)}, L"0")));
    return entries;
}

// A handle that the system has given to some other window since is no instance.
bool is_live_instance(HWND window) {
    wchar_t className[MAX_PATH];
    return window && IsWindow(window) && GetClassNameW(window, className, std::size(className)) &&
           std::wstring_view(className) == gMainWindowClass;
}

bool names_match(std::wstring_view wanted, std::wstring_view documentName) {
    const bool fullPath = has_drive(wanted) || wanted.starts_with(L"\\\\");
    return equals_ignoring_case(wanted, fullPath ? documentName : file_name_of(documentName));
}

void cmd_next_instance() {
    if (const HWND next = find_next_instance())
        raise_instance(next);
}

void cmd_exist_instance(const CommandArgs& args) {
    const bool found = !find_instances_by_file(trim_blanks(args.rest())).empty();
    gExist = found;
    gResult = found;
}

// goto_first_instance always takes the first match; the others take the one after this window.
void cmd_goto_instance(const CommandArgs& args) {
    const std::vector<HWND> matches = find_instances_by_file(trim_blanks(args.rest()));
    if (matches.empty())
        return;
    HWND target = matches.front();
    if (matches.size() > 1 && unit_at(args.token(0), 5) != L'f') {
        const auto self = std::ranges::find(matches, gMainWindow);
        if (self != matches.end() && self + 1 != matches.end())
            target = *(self + 1);
    }
    raise_instance(target);
    gResult = static_cast<int>(SendMessageW(target, UM_RUN_INSTANCE_CMD, 0, 0));
}

// "X,Y,WIDTH,HEIGHT", read up to the first value that is no number: that one and those after it keep theirs, as do
// those left empty.
void read_window_numbers(std::wstring_view text, std::span<int> numbers) {
    const std::vector<std::wstring_view> values = split(text, L',');
    for (std::size_t index = 0; index < std::min(values.size(), numbers.size()); ++index) {
        const std::wstring_view value = trim_blanks(values[index]);
        if (value.empty())
            continue;
        const std::wstring_view digits = value.starts_with(L'-') || value.starts_with(L'+') ? value.substr(1) : value;
        if (!is_digit(unit_at(digits, 0)))
            return;
        numbers[index] = to_int(value);
        if (!std::ranges::all_of(digits, is_digit))
            return;
    }
}

void cmd_windowpos(const CommandArgs& args) {
    const std::wstring_view place = trim_blanks(args.rest());
    RECT rect{};
    GetWindowRect(gMainWindow, &rect);
    int numbers[] = {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    if (is_digit(unit_at(place, 0))) {
        read_window_numbers(place, numbers);
    } else {
        // The corners are those of the whole screen, taskbar or not.
        const RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        switch (to_upper(unit_at(place, 0))) {
        case L'U': numbers[1] = area.top; break;
        case L'L': numbers[1] = area.bottom - numbers[3]; break;
        default: return;
        }
        switch (to_upper(unit_at(place, 1))) {
        case L'L': numbers[0] = area.left; break;
        case L'R': numbers[0] = area.right - numbers[2]; break;
        default: break;
        }
    }
    const auto [x, y, width, height] = numbers;
    if (IsIconic(gMainWindow))
        ShowWindow(gMainWindow, SW_RESTORE);
    SetFocus(gMainWindow);
    // Moved while shown normal, a maximised window keeps the new place as the one it returns to.
    if (IsZoomed(gMainWindow)) {
        ShowWindow(gMainWindow, SW_SHOWNORMAL);
        MoveWindow(gMainWindow, x, y, width, height, TRUE);
        ShowWindow(gMainWindow, SW_SHOWMAXIMIZED);
    } else {
        MoveWindow(gMainWindow, x, y, width, height, TRUE);
    }
}

constexpr CommandEntry kInstanceCommands[] = {
    {L"next instance", cmd_next_instance},
    {L"next_instance", cmd_next_instance},
    {L"exist_instance", cmd_exist_instance},
    {L"goto_instance", cmd_goto_instance},
    {L"goto_first_instance", cmd_goto_instance},
    {L"goto_next_instance", cmd_goto_instance},
    {L"windowpos", cmd_windowpos},
};
const Registration kCommandsRegistered(kInstanceCommands);

void run_handed_over_line(std::wstring_view commandLine) {
    if (!parse_QX_command(commandLine))
        return;
    do_init();
    if (gExitDone)
        return;
    enter_command_line();
    refresh_screen();
}

constexpr SysVarEntry kInstanceVariables[] = {{L"InstanceNdx", &gInstanceNdx}, {L"InstanceCnt", count_instances}};
const Registration kVariablesRegistered(kInstanceVariables);

// The top left corner, in screen coordinates: two rows below the cursor's cell, or a row below the mouse.
POINT near_caret_point(CaretPlace place) {
    const int rowPitch = gCellHeight + gLineGap;
    if (place == CaretPlace::Setting && gPopupMousePoint)
        return {gPopupMousePoint->x, gPopupMousePoint->y + gCellHeight / 2 + rowPitch};
    const Document& document = *gCurrentDocument;
    POINT point{(document.column - document.firstShownColumn + 3) * gCellWidth / 2,
                gCellHeight / 2 + (document.row + 2) * rowPitch};
    // The row counts from the top of the editor pane, below the toolbar and the file-name bar.
    ClientToScreen(gEditWindow ? gEditWindow : gMainWindow, &point);
    return point;
}

} // namespace

HWND find_next_instance() {
    if (count_instances() <= 1)
        return nullptr;
    const std::vector<InstanceEntry> entries = instance_list();
    // From the entry after this one to the end, then round from the first, so that the cycle never stops at dead
    // entries behind this one.
    const auto self = std::ranges::find(entries, gMainWindow, &InstanceEntry::window);
    const std::size_t start = self == entries.end() ? 0 : static_cast<std::size_t>(self - entries.begin()) + 1;
    for (std::size_t step = 0; step < entries.size(); ++step) {
        const InstanceEntry& entry = entries[(start + step) % entries.size()];
        if (entry.window != gMainWindow && is_live_instance(entry.window))
            return entry.window;
    }
    return nullptr;
}

std::vector<HWND> find_instances_by_file(std::wstring_view fileName) {
    std::vector<HWND> matches;
    for (const InstanceEntry& entry : instance_list())
        if (matches.size() < kMostMatches && is_live_instance(entry.window) &&
            names_match(fileName, entry.documentName))
            matches.push_back(entry.window);
    return matches;
}

void place_near_caret(HWND window, CaretPlace place) {
    RECT rect{};
    GetWindowRect(window, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    POINT point = near_caret_point(place);
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    point.x = std::min<LONG>(point.x, area.right - width);
    point.y = std::min<LONG>(point.y, area.bottom - height);
    MoveWindow(window, point.x, point.y, width, height, TRUE);
}

int count_instances() {
    int count = 0;
    EnumWindows(count_instance_proc, reinterpret_cast<LPARAM>(&count));
    return count;
}

void raise_instance(HWND mainWindow) {
    if (IsIconic(mainWindow))
        ShowWindow(mainWindow, SW_RESTORE);
    BringWindowToTop(mainWindow);
    SetForegroundWindow(mainWindow);
}

std::optional<InstanceClaim> claim_instance(std::wstring_view commandLine) {
    debug_trace(L"InitInstance\n");
    InstanceClaim claim(CreateMutexW(nullptr, TRUE, L"PreventSarnokTwiceQx11"));
    if (GetLastError() != ERROR_ALREADY_EXISTS || gEdition.isConv)
        return claim;
    const HWND first = find_interactive_instance();
    if (!first)
        return claim;
    debug_trace(L"SwitchToFirstInstance\n");
    if (ini_get_string({L"Set", L"MultiInstance"}, L"0").starts_with(L'0') && hand_over(first, commandLine))
        return std::nullopt;
    gInstanceNdx = count_instances() + 1;
    gAutoSaveInstance = gInstanceNdx;
    return claim;
}

void on_new_command_line() {
    // Read at once, before yet another start overwrites it.
    when_idle([commandLine = ini_get_string(kHandedOverLine, L"NULL")] {
        gNewInstance = false;
        if (!commandLine.empty() && commandLine != L"NULL")
            run_handed_over_line(commandLine);
    });
}

void enter_instance_list() {
    debug_trace(L"WriteWindowTime\n");
    const int number = std::clamp(ini_get_int({kListSection, L"Count"}, 0), 0, INT_MAX - 1) + 1;
    ini_write_int({kListSection, L"Count"}, number);
    ini_write_string({kListSection, std::to_wstring(number)},
                     formatted(L"%d, %s", HandleToLong(gMainWindow), gCurrentDocument->fileName));
}

void leave_instance_list() {
    if (count_instances() <= 1)
        ini_delete_section(kListSection);
}
