// The list of a hit's suggestions, near the caret: a digit or a letter chooses one, Tab, Home and End move to the
// next, first and last hit without replacing, and Esc ends the walk.
#pragma once

#include "aids/suggest/suggest_check.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SuggestionAnswer {
    std::optional<std::wstring> chosen; // none when the user moved or stopped
    HitMove next = HitMove::Next;
};

// The dialog; tests replace it.
extern SuggestionAnswer (*gAskSuggestion)(const std::vector<std::wstring_view>& suggestions);
