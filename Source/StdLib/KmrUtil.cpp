#include "StdLib/KmrUtil.h"

#include "StdLib/file.h"
#include "StdLib/text.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::string_view kUtf16Mark = "\xFF\xFE";

// Decoding comes before any search, because the second byte of a Big5 character may look like ASCII.
std::wstring decoded(std::string_view bytes) {
    if (bytes.starts_with(kUtf16Mark)) {
        bytes.remove_prefix(kUtf16Mark.size());
        std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
        std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
        return text;
    }
    std::wstring text(bytes.size(), L'\0');
    text.resize(MultiByteToWideChar(CP_ACP, 0, bytes.data(), length_of(text), text.data(), length_of(text)));
    return text;
}

std::wstring_view without_comment(std::wstring_view line, std::wstring_view marker) {
    if (marker.empty())
        return line;
    bool inDoubleQuotes = false;
    bool inSingleQuotes = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (!inDoubleQuotes && !inSingleQuotes && line.substr(i).starts_with(marker))
            return line.substr(0, i);
        inDoubleQuotes ^= line[i] == L'"';
        inSingleQuotes ^= line[i] == L'\'';
    }
    return line;
}

// Takes the first field off the text; an empty result means that there is none left.
std::wstring_view take_field(std::wstring_view& text, std::wstring_view separators) {
    text = trim_start(text, separators);
    std::size_t length = 0;
    for (bool quoted = false; length < text.size() && (quoted || !contains(separators, text[length])); ++length)
        quoted ^= text[length] == L'"' || text[length] == L'\'';
    const std::wstring_view field = text.substr(0, length);
    text.remove_prefix(length);
    return field;
}

ParsedNumber parse_digits(std::wstring_view digits, std::wstring_view alphabet) {
    std::uint32_t value = 0;
    for (const wchar_t unit : digits) {
        const std::size_t digit = alphabet.find(to_lower(unit));
        if (digit == alphabet.npos || value * alphabet.size() + digit > UINT32_MAX)
            return {value, false};
        value = static_cast<std::uint32_t>(value * alphabet.size() + digit);
    }
    return {value, true};
}

} // namespace

std::optional<std::string> read_whole_file(std::wstring_view path, std::size_t byteLimit) {
    auto file = InputFile::open(path);
    if (!file || file->size() == 0)
        return std::nullopt;
    std::string bytes = file->read(std::min<std::size_t>(file->size(), byteLimit));
    if (file->failed())
        return std::nullopt;
    return bytes;
}

std::vector<std::wstring> split_text_lines(std::string_view bytes, std::wstring_view commentMarker) {
    const std::wstring text = decoded(bytes);
    std::vector<std::wstring> lines;
    for (std::wstring_view line : split(text, L'\n')) {
        if (line.ends_with(L'\r'))
            line.remove_suffix(1);
        line = trim_end(without_comment(line, commentMarker));
        if (!line.empty())
            lines.emplace_back(line);
    }
    return lines;
}

int count_fields(std::wstring_view text, std::wstring_view separators) {
    int count = 0;
    while (!take_field(text, separators).empty())
        ++count;
    return count;
}

std::optional<std::wstring_view> get_field(std::wstring_view text, std::wstring_view separators, int index) {
    for (int i = 0;; ++i) {
        const std::wstring_view field = take_field(text, separators);
        if (field.empty())
            return std::nullopt;
        if (i == index)
            return field;
    }
}

ParsedNumber parse_number(std::wstring_view text) {
    constexpr std::wstring_view kHexPrefix = L"0x";
    if (!starts_with_ignoring_case(text, kHexPrefix))
        return parse_digits(text, L"0123456789");
    text.remove_prefix(kHexPrefix.size());
    return text.empty() ? ParsedNumber{} : parse_hex(text);
}

ParsedNumber parse_hex(std::wstring_view digits) {
    return parse_digits(digits, L"0123456789abcdef");
}

std::optional<int> find_s_option(std::wstring_view text) {
    const std::size_t index = std::min(text.find(L"/s"), text.find(L"/S"));
    if (index == text.npos)
        return std::nullopt;
    return static_cast<int>(index);
}

std::optional<std::size_t> find_bytes(std::string_view buffer, std::string_view pattern) {
    if (pattern.empty() || buffer.starts_with('\0'))
        return std::nullopt;
    const std::size_t offset = buffer.find(pattern);
    if (offset == buffer.npos)
        return std::nullopt;
    return offset;
}

std::int64_t file_mtime_seconds(std::wstring_view path) {
    constexpr std::int64_t kStartOf1970 = 116444736000000000;
    constexpr std::int64_t kStepsPerSecond = 10000000;
    const auto status = file_status(path);
    return status ? (static_cast<std::int64_t>(status->writeTime) - kStartOf1970) / kStepsPerSecond : 0;
}
