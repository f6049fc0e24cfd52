#include "docstore/encoding/big5_table.h"

#include "StdLib/file.h"
#include "StdLib/path.h"
#include "StdLib/text.h"
#include "docstore/encoding/system_codec.h"
#include "docstore/encoding/text_file.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/ini.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"

#include <algorithm>
#include <cwchar>
#include <tuple>
#include <unordered_map>

bool gBig5TableEnabled = false;
bool gUnmappedMet = false;

namespace {

// The code point of each code, or 0. The cache file holds exactly these bytes.
using Table = std::vector<char32_t>;
constexpr std::size_t kCacheSize = kCharCodeCount * sizeof(char32_t);

// A line of the text file, such as "0xA440 0x4E00". The n-th such line fills entry n, whatever its first number is.
constexpr std::size_t kEntryLineLength = 13;

constexpr CharCode kUnmappedCode = 0xA1BB;

Table gTable;
std::unordered_map<char32_t, CharCode> gLowestCodeOf;

bool is_code_point(char32_t value) {
    return value <= 0x10FFFF;
}

std::optional<Table> read_cache(const std::wstring& path) {
    std::optional<InputFile> file = InputFile::open(path);
    Table table(kCharCodeCount);
    if (!file || file->size() != kCacheSize ||
        file->read(std::span(reinterpret_cast<char*>(table.data()), kCacheSize)) != kCacheSize ||
        !std::ranges::all_of(table, is_code_point))
        return std::nullopt;
    return table;
}

char32_t second_number(const std::wstring& line) {
    constexpr int kHexadecimal = 16;
    wchar_t* afterFirst = nullptr;
    std::wcstoul(line.c_str(), &afterFirst, kHexadecimal);
    const char32_t value = std::wcstoul(afterFirst, nullptr, kHexadecimal);
    return is_code_point(value) ? value : 0;
}

std::optional<Table> read_text_table(const std::wstring& path) {
    const auto lines = read_text_lines(path);
    if (!lines)
        return std::nullopt;
    Table table;
    for (const std::wstring& line : *lines)
        if (line.size() == kEntryLineLength)
            table.push_back(second_number(line));
    if (table.empty())
        return std::nullopt;
    table.resize(kCharCodeCount);
    return table;
}

bool cache_is_current(const std::wstring& textPath, const std::wstring& cachePath) {
    const auto text = file_status(textPath);
    const auto cache = file_status(cachePath);
    return cache && (!text || cache->writeTime >= text->writeTime);
}

std::optional<Table> load_big5_table(const std::wstring& textPath, const std::wstring& cachePath) {
    if (cache_is_current(textPath, cachePath))
        if (std::optional<Table> cached = read_cache(cachePath))
            return cached;
    std::optional<Table> table = read_text_table(textPath);
    // Without a cache, as in a read-only folder, the next start only takes longer.
    if (table && !equals_ignoring_case(textPath, cachePath))
        std::ignore = replace_file(cachePath, {reinterpret_cast<const char*>(table->data()), kCacheSize});
    return table;
}

void use_table(Table table) {
    gTable = std::move(table);
    gLowestCodeOf.clear();
    for (std::size_t code = 0; code < gTable.size(); ++code)
        gLowestCodeOf.try_emplace(gTable[code], static_cast<CharCode>(code));
    gBig5TableEnabled = true;
}

std::optional<CharCode> big5_code_of(char32_t codePoint, SystemCodec& system) {
    if (codePoint < 0x80)
        return static_cast<CharCode>(codePoint);
    const bool privateUse = codePoint >= 0xE000 && codePoint <= 0xF8FF;
    if (const auto code = privateUse ? std::nullopt : system.code_of(codePoint))
        return code;
    const auto found = gLowestCodeOf.find(codePoint);
    return found == gLowestCodeOf.end() ? std::nullopt : std::optional(found->second);
}

} // namespace

bool enable_big5_table() {
    gBig5TableEnabled = false;
    const std::wstring name = ini_get_string({L"SET", L"Big5ToUnicode", program_path(L"QxInfo.ini")}, L"NULL");
    if (name.empty() || name == L"NULL")
        return false;
    const std::wstring textPath = name.find_first_of(L":/\\") == std::wstring::npos ? program_path(name) : name;
    const std::wstring cachePath = with_extension(textPath, L"bin");
    if (!path_exists(textPath) && !path_exists(cachePath))
        message_box(get_message_text(L"CodePage/ConvTableNotFound"), MB_OK, L"Error");
    else if (std::optional<Table> table = load_big5_table(textPath, cachePath))
        use_table(std::move(*table));
    return gBig5TableEnabled;
}

bool big5_to_unicode(std::wstring& out, std::string_view bytes) {
    SystemCodec& system = system_codec(kCodePageBig5);
    Appender text(out, bytes.size() * 2); // even a single byte may stand for a surrogate pair
    bool exact = true;
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        CharCode code = static_cast<unsigned char>(bytes[index]);
        if (code >= 0x80) {
            const bool hasTrail = ++index < bytes.size();
            code = static_cast<CharCode>(code << 8 | (hasTrail ? static_cast<unsigned char>(bytes[index]) : 0));
            exact &= hasTrail;
        }
        add_code_point(text, gTable[code]);
        exact &= big5_code_of(gTable[code], system) == code;
    }
    return exact;
}

bool unicode_to_big5(std::string& out, std::wstring_view text) {
    SystemCodec& system = system_codec(kCodePageBig5);
    Appender bytes(out, text.size() * sizeof(CharCode));
    bool complete = true;
    for (int index = 0; index < length_of(text);) {
        const CodePoint character = code_point_at(text, index);
        const std::optional<CharCode> code = big5_code_of(character.value, system);
        add_char_code(bytes, code.value_or(kUnmappedCode));
        complete &= code.has_value();
        index += character.units;
    }
    return complete;
}
