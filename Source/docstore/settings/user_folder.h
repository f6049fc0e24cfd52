// The personal folder, where each user keeps settings, menus, tables and templates.
#pragma once

#include <string_view>

constexpr std::wstring_view kUserFolderName = L"MyQxFiles";

enum class UserFolder { Existed, Made, Failed };

// Makes gUserDir when it is missing, and seeds it from the program folder. Where it cannot be made, gUserDir and
// gMainIniFile move into the program folder.
[[nodiscard]] UserFolder make_user_folder();
