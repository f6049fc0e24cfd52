#include "screen/app/instances.h"

#include "StdLib/scope.h"
#include "docstore/settings/ini.h"
#include "edit/services.h"
#include "screen/app/main_window.h"
#include "screen/cells/cell_metrics.h"
#include "support/editor_test.h"

#include <array>

namespace {

constexpr wchar_t kFakeClass[] = L"QX elsewhere";
constexpr LRESULT kInstanceAnswer = 7;

int gInstanceCommands = 0;

LRESULT CALLBACK fake_instance_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_RUN_INSTANCE_CMD) {
        ++gInstanceCommands;
        return kInstanceAnswer;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Other instances: windows of the main window's class name, in this process.
class Instances : public EditorTest {
protected:
    Instances() {
        WNDCLASSW windowClass{
            .lpfnWndProc = fake_instance_proc, .hInstance = GetModuleHandleW(nullptr), .lpszClassName = kFakeClass};
        RegisterClassW(&windowClass);
        for (HWND& window : windows_)
            window = CreateWindowW(kFakeClass, L"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
        gInstanceCommands = 0;
    }

    ~Instances() override {
        for (HWND window : windows_)
            DestroyWindow(window);
    }

    // Each entry names a window by its index among windows_, or -1 for the real main window.
    static void write_list(std::initializer_list<std::pair<int, std::wstring_view>> entries, const Instances& self) {
        ini_delete_section(L"Windows");
        int number = 0;
        for (const auto& [window, name] : entries) {
            const HWND handle = window < 0 ? gMainWindow : self.windows_[window];
            ini_write_string({L"Windows", std::to_wstring(++number)}, formatted(L"%d, %s", HandleToLong(handle), name));
        }
        ini_write_int({L"Windows", L"Count"}, number);
    }

    std::array<HWND, 5> windows_{};
    const ScopedValue<const wchar_t*> className_{gMainWindowClass, kFakeClass};
};

// After this one, then round from the first: dead entries at the end do not stop the cycle.
TEST_F(Instances, TheNextOneIsLookedForAfterThisOneThenFromTheFirst) {
    const ScopedValue self(gMainWindow, windows_[2]);
    write_list({{0, L"C:\\a.txt"}, {1, L"C:\\b.txt"}, {2, L"C:\\c.txt"}}, *this);
    EXPECT_EQ(find_next_instance(), windows_[0]);
    write_list({{0, L"a"}, {2, L"c"}, {1, L"b"}}, *this);
    EXPECT_EQ(find_next_instance(), windows_[1]);
    write_list({{1, L"b"}, {2, L"c"}, {3, L"d"}, {4, L"e"}, {0, L"a"}}, *this);
    DestroyWindow(windows_[3]);
    DestroyWindow(windows_[4]);
    EXPECT_EQ(find_next_instance(), windows_[0]);
    DestroyWindow(windows_[0]);
    EXPECT_EQ(find_next_instance(), windows_[1]);
    DestroyWindow(windows_[1]);
    EXPECT_EQ(find_next_instance(), nullptr);
}

TEST_F(Instances, WithOnlyThisOneThereIsNoNext) {
    for (std::size_t index = 1; index < windows_.size(); ++index)
        DestroyWindow(windows_[index]);
    const ScopedValue self(gMainWindow, windows_[0]);
    write_list({{0, L"C:\\a.txt"}}, *this);
    EXPECT_EQ(find_next_instance(), nullptr);
}

TEST_F(Instances, AreFoundByTheirDocumentsName) {
    write_list(
        {{0, L"C:\\docs\\a.txt"}, {1, L"D:\\my notes\\b c.txt"}, {-1, L"C:\\docs\\a.txt"}, {2, L"E:\\other\\A.TXT"}},
        *this);
    const std::tuple<std::wstring_view, std::vector<HWND>> cases[] = {
        {L"A.TXT", {windows_[0], windows_[2]}},
        {L"c:\\docs\\a.txt", {windows_[0]}},
        {L"D:\\my notes\\b c.txt", {windows_[1]}},
        {L"b", {}},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(find_instances_by_file(name), expected) << printable(name);
    // The real main window is of another class now: a reused handle is no instance.
    EXPECT_EQ(run(L"[exist_instance a.txt][%@found=%Exist]"), L"");
    EXPECT_EQ(value(L"%@found"), L"1");
    EXPECT_EQ(run(L"[exist_instance z.txt][%@found=%Exist]"), L"");
    EXPECT_EQ(value(L"%@found"), L"0");
}

TEST_F(Instances, GotoHandsTheMacroToTheOtherWindow) {
    write_list({{0, L"C:\\a.txt"}, {1, L"C:\\b.txt"}, {2, L"C:\\x\\b.txt"}}, *this);
    ASSERT_EQ(run(L"[goto_instance b.txt][%@answer=%Result]"), L"");
    EXPECT_EQ(gInstanceCommands, 1);
    EXPECT_EQ(value(L"%@answer"), std::to_wstring(kInstanceAnswer));
    ASSERT_EQ(run(L"[goto_instance none.txt]"), L"");
    EXPECT_EQ(gInstanceCommands, 1);

    const ScopedValue self(gMainWindow, windows_[1]);
    const std::vector<HWND> matches = find_instances_by_file(L"b.txt");
    EXPECT_EQ(matches, (std::vector<HWND>{windows_[1], windows_[2]}));
}

// The instance that is sent the macro runs it before the message returns, so its sender sees what it did.
TEST_F(EditorTest, AnInstanceRunsTheHandedMacroWhileItHandlesTheMessage) {
    run(L"[def doInstanceCmd=[%@ran=%@ran+1]][%@ran=0]");
    const ScopeExit undefine([] { run(L"[def doInstanceCmd=]"); });
    SendMessageW(gMainWindow, UM_RUN_INSTANCE_CMD, 0, 0);
    EXPECT_EQ(value(L"%@ran"), L"1");
}

// The replace question and the tree view open just below the cursor's line and right of it, not over the text there.
TEST_F(Instances, AWindowPlacedNearTheCaretOpensBelowAndRightOfIt) {
    set_text(L"一\n二\n三");
    ASSERT_EQ(run(L"[down][down][right]"), L"");
    const POINT caret = caret_screen_point();
    place_near_caret(windows_[0], CaretPlace::Cursor);
    RECT placed{};
    GetWindowRect(windows_[0], &placed);
    EXPECT_GT(placed.top, caret.y);
    EXPECT_LT(placed.top, caret.y + 2 * (gCellHeight + gLineGap));
    EXPECT_GT(placed.left, caret.x);
}

using WindowPlacement = EditorTest;

TEST_F(WindowPlacement, WindowposPutsTheWindowInACorner) {
    const RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT before{};
    GetWindowRect(gMainWindow, &before);
    const int width = before.right - before.left;
    const int height = before.bottom - before.top;
    const std::tuple<std::wstring_view, POINT> cases[] = {
        {L"[windowpos UL]", {area.left, area.top}},
        {L"[windowpos lr]", {area.right - width, area.bottom - height}},
        {L"[windowpos XY]", {area.right - width, area.bottom - height}},
        {L"[windowpos 10,20]", {10, 20}},
        {L"[windowpos 30,abc,9]", {30, 20}}, // no number: it and what follows keep their values
        {L"[windowpos 40,,]", {40, 20}},
        {L"[windowpos 50,25px,9]", {50, 25}},
    };
    for (const auto& [macro, corner] : cases) {
        ASSERT_EQ(run(macro), L"");
        RECT now{};
        GetWindowRect(gMainWindow, &now);
        EXPECT_EQ(now.left, corner.x) << printable(macro);
        EXPECT_EQ(now.top, corner.y) << printable(macro);
        EXPECT_EQ(now.right - now.left, width) << printable(macro);
    }
}

} // namespace
