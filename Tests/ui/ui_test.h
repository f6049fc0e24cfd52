// The fixture of tests that start the shipped program as a user would, and press keys through the system's input queue.
// Each begins without a personal folder. They are slow: keep them for what only the whole program can show.
#pragma once

#include "StdLib/handles.h"
#include "support/scratch_directory.h"

#include <gmock/gmock.h>

#include <functional>

// False when it has not come true in a time that is ample on a busy machine.
bool eventually(const std::function<bool()>& condition);

// One process of the program. It is killed if it outlives this.
class RunningProgram {
public:
    RunningProgram(std::wstring_view arguments, const std::wstring& workingFolder);
    ~RunningProgram();

    // Null or empty while there is none.
    HWND window() const;
    std::wstring title() const;

    // These wait for their condition, and are false when it never came.
    [[nodiscard]] bool shows_title(std::wstring_view beginning) const;
    [[nodiscard]] bool takes_keys_under(std::wstring_view titleBeginning) const;
    [[nodiscard]] bool ends() const;

    // Waits for a message box and presses that button. Returns the box's text.
    std::wstring answer_box(int button) const;
    // Waits for a dialog that a macro describes. Returns its caption, or "(no dialog)".
    std::wstring dialog_caption() const;

private:
    HWND find_window(const wchar_t* className) const;

    KernelHandle process_;
};

class UiTest : public testing::Test {
protected:
    UiTest();

    RunningProgram start(std::wstring_view arguments) const { return {arguments, folder.path()}; }

    // Holds the virtual keys down in order, and lets them go again: press({VK_CONTROL, 'Z'}).
    static void press(std::initializer_list<WORD> chord);

    // By the keys of the keyboard, and what it has no key for as an input method would. "\n" is Enter.
    static void type(std::wstring_view text);

    static std::wstring personal_path(std::wstring_view name);

    ScratchDirectory folder; // the program's current one
};
