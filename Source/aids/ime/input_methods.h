// The enabled Chinese input methods: listed as a menu file for `popupmenu`, and chosen by their description.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The text services' profiles of language 1028. The system's; tests replace them.
struct InputMethodProfiles {
    // The descriptions of the enabled profiles, in the system's order.
    std::vector<std::wstring> (*list)();
    // Makes the enabled profile with exactly this description the active one. False when there is none.
    bool (*activate)(std::wstring_view description);
};
extern InputMethodProfiles gInputMethodProfiles;

// The menu file that `getimm` writes: "NULL" (no choice), a separator, then one item per input method.
std::vector<std::wstring> input_method_menu_lines(const std::vector<std::wstring>& descriptions);
