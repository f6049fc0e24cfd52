#include "output/print/text_copy.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/encoding/detect.h"
#include "docstore/encoding/text_file.h"
#include "docstore/files/write.h"
#include "docstore/model/lines.h"
#include "docstore/settings/folders.h"
#include "edit/services.h"

#include <windows.h>

#include <array>

void copy_document_text(Document& from, Document& to) {
    const ScopedValue noUndo(gUndoEnabled, false);
    (void)for_each_file_line(from, [&](LineNo, std::wstring_view text) {
        append_line(to, text);
        return true;
    });
    if (to.totalLines == 0)
        append_line(to, L"");
    to.lineEnd = from.lineEnd;
}

std::optional<Encoding> copy_file_text(std::wstring_view path, Document& to) {
    std::optional<InputFile> file = InputFile::open(path);
    if (!file)
        return std::nullopt;
    const Encoding encoding = detect_encoding(*file);
    const std::int64_t start = file->position();
    const LineEnd lineEnd = detect_line_end(*file, encoding.codePage);
    file->seek(start);
    const ScopedValue noUndo(gUndoEnabled, false);
    LineReader reader(*file, encoding.codePage, lineEnd);
    while (const std::optional<std::wstring_view> line = reader.read_text_line())
        append_line(to, *line);
    if (file->failed())
        return std::nullopt;
    if (to.totalLines == 0)
        append_line(to, L"");
    to.codePage = encoding.codePage;
    to.bom = encoding.bom;
    to.lineEnd = lineEnd;
    return encoding;
}

bool copy_marked_text(Document& to) {
    if (!*gCurrentMark)
        return false;
    const ScopedValue noUndo(gUndoEnabled, false);
    const std::wstring text = marked_lines_text();
    for (std::wstring_view line : split(text, L'\n'))
        append_line(to, line.ends_with(L'\r') ? line.substr(0, line.size() - 1) : line);
    return true;
}

TemporaryFile::TemporaryFile(std::wstring_view prefix) {
    std::array<wchar_t, MAX_PATH> name{};
    if (GetTempFileNameW(gTempDir.c_str(), std::wstring(prefix).c_str(), 0, name.data()) != 0)
        path_ = name.data();
}

TemporaryFile::~TemporaryFile() {
    if (!path_.empty() && !kept_)
        DeleteFileW(path_.c_str());
}
