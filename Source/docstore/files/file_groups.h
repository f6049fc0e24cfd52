// File groups: a set of open files with their cursor positions, kept in an INI file ending in ".fg", so that the same
// documents can be opened again together. Unless a path is given, groups live in the personal folder's "filegroup".
#pragma once

#include "docstore/model/document.h"

#include <optional>
#include <string>

// Without a name, the group in use ([SET] FILEGROUP), or the default one when none is.
void save_file_group(std::optional<std::wstring_view> name = std::nullopt);

// Unnamed documents, pseudo-documents and big files are left out of a group.
bool belongs_in_file_group(const Document& document);

// Opens the group's files at their places. The document named on the command line, if any, stays current.
void load_file_group(std::optional<std::wstring_view> name = std::nullopt, Document* commandLineDocument = nullptr);

// The file that a group name stands for: a name with "\" or ":" is a path already.
std::wstring file_group_path(std::wstring_view name);

// AUTOLOAD: the group is loaded at start-up and saved when the program closes.
extern bool gAutoLoadGroup;
// The group that "/G=" named at start-up, if any.
extern std::wstring gStartupFileGroup;
