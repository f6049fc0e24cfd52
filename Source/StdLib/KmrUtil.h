// Reading small data files: the whole file, its lines without comments, their fields and their numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// At most `byteLimit` bytes. Nothing for a file that is empty or cannot be read.
[[nodiscard]] std::optional<std::string> read_whole_file(std::wstring_view path, std::size_t byteLimit = SIZE_MAX);

// `bytes` is UTF-16 after a byte-order mark, else in the ANSI code page. A comment runs from a marker outside quotes
// to the end of its line. Trailing blanks go, and so do lines that are then empty.
std::vector<std::wstring> split_text_lines(std::string_view bytes, std::wstring_view commentMarker = {});

// A field is never empty. Separators inside quotes do not separate, and the quotes belong to the field.
int count_fields(std::wstring_view text, std::wstring_view separators);
std::optional<std::wstring_view> get_field(std::wstring_view text, std::wstring_view separators, int index);

struct ParsedNumber {
    std::uint32_t value = 0; // what was read before any fault
    bool valid = false;      // the whole text was a number of 32 bits

    bool operator==(const ParsedNumber&) const = default;
};

// Decimal, or hexadecimal after "0x".
ParsedNumber parse_number(std::wstring_view text);
ParsedNumber parse_hex(std::wstring_view digits);

// The index of the first "/s" or "/S", whatever follows it.
std::optional<int> find_s_option(std::wstring_view text);

// The offset of the first occurrence. Nothing is found in a buffer that begins with a NUL.
std::optional<std::size_t> find_bytes(std::string_view buffer, std::string_view pattern);

// The last-write time in seconds since 1970 (UTC); 0 without such a file.
std::int64_t file_mtime_seconds(std::wstring_view path);
