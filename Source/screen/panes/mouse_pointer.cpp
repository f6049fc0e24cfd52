#include "screen/panes/mouse_pointer.h"

#include "macro/options/option.h"
#include "macro/variables/system_variable.h"

bool gMouseShown = true;

namespace {

// The shape that was shown when the pointer was hidden, to show again.
HCURSOR gHiddenPointer = nullptr;

void set_mouse(const OptionValue& value) {
    if (value.word == Switch::Off) {
        if (gMouseShown)
            gHiddenPointer = GetCursor();
        gMouseShown = false;
        SetCursor(nullptr);
        return;
    }
    gMouseShown = true;
    SetCursor(gHiddenPointer ? gHiddenPointer : LoadCursorW(nullptr, IDC_IBEAM));
}

constexpr OptionAction kPointerOptions[] = {{L"MOUSE", set_mouse}};
const Registration kOptionsRegistered(kPointerOptions);

constexpr SysVarEntry kPointerVariables[] = {{L"Mouse", &gMouseShown}};
const Registration kVariablesRegistered(kPointerVariables);

} // namespace

bool hide_pane_pointer() {
    if (gMouseShown)
        return false;
    SetCursor(nullptr);
    return true;
}
