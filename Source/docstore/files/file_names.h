// From the names that a user gives to full paths, and how a command reports a name that it cannot use.
#pragma once

#include "docstore/settings/messages.h"

#include <optional>
#include <string>
#include <string_view>

// PROTECTDRIVE: the letters, in upper case, of the drives on which no document may lie.
extern std::wstring gProtectedDrives;

bool has_wildcard(std::wstring_view name);

enum class ExpandFolder { No, Yes };

// The full path of a name or pattern. ".txt" means "*.txt", and with ExpandFolder::Yes a folder means all its files.
// A name too long for a full path comes back as it is.
std::wstring normalize_path_pattern(std::wstring_view name, ExpandFolder expandFolder = ExpandFolder::No);

// The name that a document of this name goes by: a pseudo-document's as it is, a file's as a full path.
std::wstring document_name(std::wstring_view name);

// Whether a document may not have this full name, whatever is on the disk.
bool is_forbidden_name(std::wstring_view fullName);

// The document's name when it is a pseudo-document's, a readable file's or one that a new file could have.
// Otherwise empty, with "File/NameError" pending.
std::optional<std::wstring> check_file_name(std::wstring_view name);

// A target that stands for a folder gets the file name added.
std::wstring target_file_name(std::wstring_view target, std::wstring_view fileName);

// Changes drive as well. False leaves the current folder as it was.
[[nodiscard]] bool change_directory(std::wstring_view path);

// Sets %Error for a macro to test. The key is left only for a user who gave the command, so that a macro runs on.
void fail_file_command(MessageKey key);
