// What the message row under the text has to show: a standing hint, and a notice that covers it for a few seconds.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr int kNoticeMilliseconds = 3000;

// An empty text takes the hint away, or ends the notice.
void show_hint(std::wstring_view text);
void show_notice(std::wstring_view text, int milliseconds = kNoticeMilliseconds);

// A word of the hint followed by "!" and a key name shows without the name, and a click on it runs that key.
struct HintArea {
    int firstColumn = 0; // both included
    int lastColumn = 0;
    int keyCode = -1; // -1 for a name that is not a key
};

struct ParsedHint {
    std::wstring text;
    std::vector<HintArea> areas;
    bool badKeyName = false;
};

ParsedHint parse_hint_areas(std::wstring_view text);

// The key of the area that holds a column of the message row, or none.
std::optional<int> hint_key_at(int column);

// For the screen. Each is empty when there is none.
const std::wstring& hint_text();
const std::wstring& notice_text();
