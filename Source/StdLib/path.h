// Taking paths apart and putting them together, as text.
#pragma once

#include <string>
#include <string_view>

// With exactly one backslash between the two. An empty folder leaves the name as it is.
std::wstring join_path(std::wstring_view folder, std::wstring_view name);

// For C:\notes\a.b.txt: "C:\notes", "a.b.txt", "a.b" and "txt". A dot in a folder's name starts no extension.
// A root keeps its backslash: the folder of C:\a.txt is "C:\", since "C:" alone means that drive's current folder.
std::wstring_view folder_of(std::wstring_view path);
std::wstring_view file_name_of(std::wstring_view path);
std::wstring_view stem_of(std::wstring_view path);
std::wstring_view extension_of(std::wstring_view path);

// Without the backslashes it ends in, but a root keeps its own, as above.
std::wstring without_trailing_backslash(std::wstring_view folder);

// `extension` comes without its dot.
std::wstring with_extension(std::wstring_view path, std::wstring_view extension);

// Begins with a letter and a colon.
bool has_drive(std::wstring_view path);

// Resolved against the current folder.
std::wstring full_path(std::wstring_view path);
std::wstring current_folder();
