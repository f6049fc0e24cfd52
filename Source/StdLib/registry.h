// Reading the text values of the registry.
#pragma once

#include <windows.h>

#include <string>

// A REG_SZ value of at most `maxBytes` (its NUL included), or "" when it is missing, longer, or of another type. A
// null name reads the key's default value.
std::wstring registry_text(HKEY root, const std::wstring& key, const wchar_t* name = nullptr,
                           DWORD maxBytes = MAX_PATH * sizeof(wchar_t));
