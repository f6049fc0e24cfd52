// Choosing a folder in the system's folder browser.
#pragma once

#include <optional>
#include <string>

// Opens in `start` (the current folder when empty); none when the user cancelled. Tests replace it.
extern std::optional<std::wstring> (*gPickFolder)(const std::wstring& start);
