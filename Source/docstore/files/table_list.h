// Table files. They lie in the personal folder's TABLE folder, and TABLE.LST names each with the numbers by which a
// form recognises its shape.
#pragma once

#include "docstore/model/document.h"

#include <array>

using TableShape = std::array<int, 5>;

// Asks when the name has ".TAB" or ".tab" in it.
bool user_wants_table_file(std::wstring_view path);

// Where the table of this file name belongs. Makes the folder when it is missing.
std::wstring table_file_path(std::wstring_view path);

// For a document just saved as that table file: gives it the name, and adds or replaces the table's line in the list.
// False when the list could not be written.
[[nodiscard]] bool adopt_table_file(Document& document, std::wstring_view tablePath, const TableShape& shape);
