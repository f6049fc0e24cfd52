// What the message row under the text has to show: a standing hint, and a notice that covers it for a few seconds.
#pragma once

#include <string>
#include <string_view>

constexpr int kNoticeMilliseconds = 3000;

// An empty text takes the hint away, or ends the notice.
void show_hint(std::wstring_view text);
void show_notice(std::wstring_view text, int milliseconds = kNoticeMilliseconds);

// For the screen. Each is empty when there is none.
const std::wstring& hint_text();
const std::wstring& notice_text();
