// The one line reader and line writer. Documents, blocks, profiles, menus and word lists all go through them, in
// every code page, and so agree on what a line is.
#pragma once

#include "StdLib/file.h"
#include "docstore/encoding/code_pages.h"
#include "docstore/model/document.h"

#include <vector>

// CR LF, LF or CR as the code page writes it.
std::string line_end_bytes(LineEnd lineEnd, int codePage);

// By the first line end within 4096 characters of the file's position, which stays. CR LF when there is none.
LineEnd detect_line_end(InputFile& file, int codePage);

// A line longer than this is read in pieces, so that a file without line ends is never held whole.
constexpr std::size_t kLongestReadLineUnits = std::size_t{1} << 20;

// A line's text, without its line end, cut as the reader cuts it.
std::vector<std::string_view> line_pieces(std::string_view text, int codePage,
                                          std::size_t longestUnits = kLongestReadLineUnits);

// Reads lines from the file's position on. A line ends at LF, or at CR for LineEnd::Cr. One of more than
// `longestUnits` comes as several lines of at most that many, cut between whole characters; only the last of them
// has the line end. It reads ahead, so the file's own position means nothing meanwhile. A failed read looks like
// the end of the file: ask the file afterwards.
class LineReader {
public:
    LineReader(InputFile& file, int codePage, LineEnd lineEnd, std::size_t longestUnits = kLongestReadLineUnits);
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line without its line end; empty at the end of the file. The view lasts until the next call.
    std::optional<std::wstring_view> read_text_line();

    // That line as it stands in the file, with its line end, and the offset of the line after it.
    std::string_view bytes() const { return bytes_; }
    std::int64_t position() const { return position_; }

    // How many lines so far would not be written back as they were read: they held a NUL (read as a blank), or bytes
    // that decode_into objects to.
    std::int64_t damaged_lines() const { return damagedLines_; }

private:
    std::string_view take_line_bytes();
    std::string_view without_line_end(std::string_view line) const;
    bool read_more();

    InputFile& file_;
    int codePage_;
    bool endsAtCr_;
    std::size_t longestBytes_; // of a line's text
    bool pieceCut_ = false;    // the last line is a piece of a longer one, without a line end
    std::string cr_;           // one unit each, in the file's bytes
    std::string lf_;
    std::string buffer_;
    std::string_view unread_; // the tail of what was read into the buffer
    std::string_view bytes_;
    std::wstring text_;
    std::int64_t position_;
    std::int64_t damagedLines_ = 0;
};

// Writes lines to a file that takes its target's place in commit().
class LineWriter {
public:
    LineWriter(std::wstring_view path, Encoding encoding, LineEnd lineEnd = LineEnd::CrLf);

    // Adds the line end. False when the code page lacks a character, which became "?".
    bool write_text_line(std::wstring_view text);
    void write_bytes(std::string_view bytes) { file_.write(bytes); }
    // A write has failed, and commit() will too.
    bool failed() const { return file_.failed(); }
    std::int64_t size() const { return file_.size(); }
    [[nodiscard]] bool commit() { return file_.commit(); }

private:
    FileReplacement file_;
    int codePage_;
    std::string lineEnd_;
    std::string bytes_;
};

// For small files. The code page is detected, and the result is empty when the file cannot be read.
std::optional<std::wstring> read_text_file(std::wstring_view path);
std::optional<std::vector<std::wstring>> read_text_lines(std::wstring_view path);
[[nodiscard]] bool write_text_lines(std::wstring_view path, std::span<const std::wstring> lines, Encoding encoding);
