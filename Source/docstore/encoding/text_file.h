// The one line reader and line writer. Documents, blocks, profiles, menus and word lists all go through them, in
// every code page, and so agree on what a line is.
#pragma once

#include "docstore/encoding/code_pages.h"
#include "docstore/model/document.h"

// By the first line end within 4096 characters of the file's position, which stays. CR LF when there is none.
LineEnd detect_line_end(InputFile& file, int codePage);

// Reads whole lines, however long, from the file's position on. A line ends at LF, or at CR for LineEnd::Cr.
class LineReader {
public:
    LineReader(InputFile& file, int codePage, LineEnd lineEnd);

    // The next line without its line end; empty at the end of the file. The view lasts until the next call.
    std::optional<std::wstring_view> read_text_line();

    // That line as it stands in the file, with its line end, and the offset of the line after it.
    std::string_view bytes() const;
    std::int64_t position() const;

    // How many lines so far held a NUL (read as a blank) or bytes that the code page lacks.
    std::int64_t damaged_lines() const;
};

// Writes lines to a file that takes its target's place in commit().
class LineWriter {
public:
    LineWriter(std::wstring_view path, Encoding encoding, LineEnd lineEnd = LineEnd::CrLf);

    // Adds the line end. False when the code page lacks a character, which became "?".
    bool write_text_line(std::wstring_view text);
    void write_bytes(std::string_view bytes);
    [[nodiscard]] bool commit();
};

// For small files. The code page is detected, and the result is empty when the file cannot be read.
std::optional<std::wstring> read_text_file(std::wstring_view path);
std::optional<std::vector<std::wstring>> read_text_lines(std::wstring_view path);
[[nodiscard]] bool write_text_lines(std::wstring_view path, std::span<const std::wstring> lines, Encoding encoding);
