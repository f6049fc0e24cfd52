#include "ui/ui_test.h"

#include "StdLib/dialog_items.h"
#include "StdLib/text.h"
#include "support/console_run.h"

#include <shlobj.h>

#include <ranges>

namespace {

constexpr DWORD kPatienceMs = 25000;
constexpr DWORD kPollMs = 10;

void send_key(WORD virtualKey, WORD scanCode, DWORD flags) {
    INPUT input{.type = INPUT_KEYBOARD, .ki = {.wVk = virtualKey, .wScan = scanCode, .dwFlags = flags}};
    SendInput(1, &input, sizeof input);
}

// The cursor keys are taken from their own block, not from the keypad.
void send_virtual_key(WORD key, DWORD flags) {
    const bool extended = (key >= VK_PRIOR && key <= VK_DOWN) || key == VK_INSERT || key == VK_DELETE;
    send_key(key, static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)),
             flags | (extended ? KEYEVENTF_EXTENDEDKEY : 0));
}

} // namespace

bool eventually(const std::function<bool()>& condition) {
    for (const ULONGLONG end = GetTickCount64() + kPatienceMs; GetTickCount64() < end;) {
        if (condition())
            return true;
        // The program may be waiting for this process's own window to give up the focus.
        MSG message{};
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
        Sleep(kPollMs);
    }
    return false;
}

RunningProgram::RunningProgram(std::wstring_view arguments, const std::wstring& workingFolder) {
    const std::wstring program = beside_test_program(L"Tavolex.exe");
    process_ = start_command_line(program, concat(quote_argument(program), L" ", arguments), {workingFolder});
}

RunningProgram::~RunningProgram() {
    TerminateProcess(process_.get(), 1);
    wait_for_exit(process_, kPatienceMs);
}

HWND RunningProgram::find_window(const wchar_t* className) const {
    for (HWND window = nullptr; (window = FindWindowExW(nullptr, window, className, nullptr));) {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        if (processId == GetProcessId(process_.get()) && IsWindowVisible(window))
            return window;
    }
    return nullptr;
}

HWND RunningProgram::window() const {
    return find_window(L"QX");
}

std::wstring RunningProgram::title() const {
    return window_text(window());
}

bool RunningProgram::shows_title(std::wstring_view beginning) const {
    return eventually([&] { return title().starts_with(beginning); });
}

bool RunningProgram::takes_keys_under(std::wstring_view titleBeginning) const {
    return shows_title(titleBeginning) && eventually([this] {
               GUITHREADINFO input{.cbSize = sizeof input};
               const HWND main = window();
               return GetForegroundWindow() == main &&
                      GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &input) && input.hwndFocus == main;
           });
}

bool RunningProgram::ends() const {
    return eventually([this] { return wait_for_exit(process_, 0).has_value(); }) && wait_for_exit(process_, 0) == 0u;
}

std::wstring RunningProgram::answer_box(int button) const {
    constexpr int kTextControl = 0xFFFF;
    HWND box = nullptr;
    if (!eventually([&] { return (box = find_window(L"#32770")) != nullptr; }))
        return L"(no box)";
    wchar_t text[1024] = {};
    SendDlgItemMessageW(box, kTextControl, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text));
    PostMessageW(box, WM_COMMAND, button, 0);
    eventually([box] { return !IsWindow(box); });
    return text;
}

std::wstring RunningProgram::dialog_caption() const {
    HWND dialog = nullptr;
    if (!eventually([&] { return (dialog = find_window(L"#32770")) != nullptr; }))
        return L"(no dialog)";
    wchar_t caption[256] = {};
    GetWindowTextW(dialog, caption, std::size(caption));
    return caption;
}

UiTest::UiTest() {
    std::filesystem::remove_all(personal_path(L""));
}

void UiTest::press(std::initializer_list<WORD> chord) {
    for (const WORD key : chord)
        send_virtual_key(key, 0);
    for (const WORD key : std::views::reverse(chord))
        send_virtual_key(key, KEYEVENTF_KEYUP);
}

void UiTest::type(std::wstring_view text) {
    constexpr int kNeedsShift = 1;
    for (const wchar_t unit : text) {
        const SHORT key = VkKeyScanW(unit == L'\n' ? L'\r' : unit);
        if (unit > L'~') {
            send_key(0, unit, KEYEVENTF_UNICODE);
            send_key(0, unit, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP);
        } else if (HIBYTE(key) == kNeedsShift) {
            press({VK_SHIFT, LOBYTE(key)});
        } else {
            press({LOBYTE(key)});
        }
    }
}

std::wstring UiTest::personal_path(std::wstring_view name) {
    wchar_t documents[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents);
    return join_path(join_path(documents, L"MyQxFiles"), name);
}
