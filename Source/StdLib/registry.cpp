#include "StdLib/registry.h"

std::wstring registry_text(HKEY root, const std::wstring& key, const wchar_t* name, DWORD maxBytes) {
    std::wstring value(maxBytes / sizeof(wchar_t) + 1, L'\0');
    DWORD bytes = maxBytes;
    if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value.data(), &bytes) != ERROR_SUCCESS)
        return {};
    value.resize(bytes / sizeof(wchar_t));
    while (!value.empty() && value.back() == L'\0')
        value.pop_back();
    return value;
}
