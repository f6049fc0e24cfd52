#include "docstore/files/table_list.h"

#include "StdLib/path.h"
#include "StdLib/text.h"
#include "docstore/encoding/text_file.h"
#include "docstore/files/load.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"

#include <algorithm>

namespace {

constexpr std::wstring_view kTableListName = L"TABLE.LST";

// A name may hold blanks, so what follows it must be the numbers and nothing else.
bool is_line_of_table(std::wstring_view line, std::wstring_view name) {
    return starts_with_ignoring_case(line, concat(name, L' ')) &&
           line.find_first_not_of(L" -0123456789", name.size()) == line.npos;
}

bool register_table(std::wstring_view name, const TableShape& shape) {
    const std::wstring listPath = find_data_file(kTableListName);
    auto lines = path_exists(listPath) ? read_text_lines(listPath) : std::vector<std::wstring>{};
    if (!lines)
        return false;
    auto line = std::ranges::find_if(*lines, [&](const std::wstring& text) { return is_line_of_table(text, name); });
    if (line == lines->end())
        line = lines->emplace(line);
    *line = formatted(L"%s %3d %3d %3d %3d %4d", name, shape[0], shape[1], shape[2], shape[3], shape[4]);
    return write_text_lines(user_path(kTableListName), *lines, {kCodePageAnsi});
}

} // namespace

bool user_wants_table_file(std::wstring_view path) {
    const std::wstring_view name = file_name_of(path);
    return (contains(name, L".TAB") || contains(name, L".tab")) &&
           message_box(get_message_text(L"File/QuerySaveTab"), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

std::wstring table_file_path(std::wstring_view path) {
    const std::wstring folder = user_path(L"TABLE");
    CreateDirectoryW(folder.c_str(), nullptr);
    return join_path(folder, file_name_of(path));
}

bool adopt_table_file(Document& document, std::wstring_view tablePath, const TableShape& shape) {
    if (!find_document(tablePath)) {
        document.fileName = tablePath;
        document.modified = false;
        record_load_time(document);
    }
    return register_table(file_name_of(tablePath), shape);
}
