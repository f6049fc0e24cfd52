#include "screen/cells/width_classes.h"

#include "StdLib/KmrUtil.h"
#include "StdLib/file.h"
#include "StdLib/text.h"
#include "docstore/encoding/text_file.h"
#include "docstore/settings/folders.h"
#include "screen/cells/fonts.h"
#include "screen/cells/unicode_rules.h"

#include <algorithm>
#include <tuple>

namespace {

// A class byte, as UniTable.dat also stores it: bits 0-1 the width class, bits 2-4 equal to 1 for a joining
// character, and bits 5-7 how that joins.
constexpr std::uint8_t kWidthBits = 0x03;
constexpr std::uint8_t kKindBits = 0x1C;
constexpr std::uint8_t kJoiningKind = 0x04;
constexpr int kJoiningShift = 5;
constexpr Joining kJoinings[] = {Joining::AfterJoiner, Joining::AfterCluster, Joining::Always};

constexpr std::uint8_t kNarrowEmoji = 0x05;
constexpr std::uint8_t kWideEmoji = 0x06;
constexpr std::uint8_t kEmojiComponent = 0x26;
constexpr std::uint8_t kEmojiGlue = 0x44;
constexpr std::uint8_t kPlainWide = 0x02;

struct FixedClass {
    char32_t first;
    char32_t last;
    std::uint8_t classByte;
};

// What the emoji files do not tell.
constexpr FixedClass kFixedClasses[] = {
    {0x1F1E6, 0x1F1FF, kEmojiComponent}, // the letters of flags
    {0x1F3FB, 0x1F3FF, kEmojiComponent}, // skin tones
    {0x1F9B0, 0x1F9B3, kEmojiComponent}, // hair
    {0x200D, 0x200D, kEmojiGlue},        // zero-width joiner
    {0x20E3, 0x20E3, kEmojiGlue},        // keycap
    {0xFE0E, 0xFE0F, kEmojiGlue},        // text or emoji style
    {0x24C2, 0x24C2, kPlainWide},        // Ⓜ, ㊗ and ㊙ are text, like the circled characters around them
    {0x3297, 0x3297, kPlainWide},        {0x3299, 0x3299, kPlainWide},
};

constexpr std::wstring_view kEmojiFiles[] = {L"Emoji\\emoji-data.txt", L"Emoji\\emoji-sequences.txt"};

using ClassTable = std::vector<std::uint8_t>;
ClassTable gClassTable;

void set_width(std::uint8_t& classByte, int widthClass) {
    classByte = static_cast<std::uint8_t>((classByte & ~kWidthBits) | widthClass);
}

void set_widths(ClassTable& table, char32_t first, char32_t last, int widthClass) {
    for (char32_t codePoint = first; codePoint <= last; ++codePoint)
        set_width(table[codePoint], widthClass);
}

void set_classes(ClassTable& table, const FixedClass& range) {
    std::fill(table.begin() + range.first, table.begin() + range.last + 1, range.classByte);
}

// "1F600" or "1F600..1F64F". The digits, which begin the keycap sequences, stay ordinary characters.
void mark_emoji(ClassTable& table, std::wstring_view range) {
    const std::vector<std::wstring_view> ends = split(range, L'.');
    const char32_t first = parse_hex(ends.front()).value;
    const char32_t last = parse_hex(ends.back()).value;
    if (first <= last && last >= 0x80 && last < kClassTableSize)
        set_classes(table, {first, last, last < 0x100 ? kNarrowEmoji : kWideEmoji});
}

void load_emoji_data_file(ClassTable& table, const std::wstring& path) {
    for (const std::wstring_view line : read_text_lines(path).value_or(std::vector<std::wstring>())) {
        if (contains(line, L" NA")) // not yet assigned
            continue;
        for (const std::wstring_view range : split(line.substr(0, line.find_first_of(L";#")), L' '))
            if (!range.empty())
                mark_emoji(table, range);
    }
}

std::optional<ClassTable> read_current_cache(const std::wstring& path) {
    const std::optional<FileStatus> cache = file_status(path);
    const auto isNewer = [&](std::wstring_view name) {
        return file_status(program_path(name)).value_or(FileStatus()).writeTime > cache->writeTime;
    };
    if (!cache || std::ranges::any_of(kEmojiFiles, isNewer))
        return std::nullopt;
    const std::string bytes = read_whole_file(path, kClassTableSize).value_or("");
    if (bytes.size() != kClassTableSize)
        return std::nullopt;
    return ClassTable(bytes.begin(), bytes.end());
}

// The cache holds nothing of Unicode.ini or of the fonts, so changes to those take effect without it being renewed.
ClassTable emoji_classes() {
    const std::wstring cachePath = program_path(L"UniTable.dat");
    if (std::optional<ClassTable> cached = read_current_cache(cachePath))
        return std::move(*cached);

    ClassTable table(kClassTableSize, kWidthToMeasure);
    for (const std::wstring_view name : kEmojiFiles)
        load_emoji_data_file(table, program_path(name));
    for (const FixedClass& range : kFixedClasses)
        set_classes(table, range);
    std::ignore = replace_file(cachePath, {reinterpret_cast<const char*>(table.data()), table.size()});
    return table;
}

Joining joining_of(std::uint8_t classByte) {
    const std::size_t how = classByte >> kJoiningShift;
    return (classByte & kKindBits) == kJoiningKind && how < std::size(kJoinings) ? kJoinings[how] : Joining::Never;
}

} // namespace

void build_char_class_table(const std::vector<UnicodeRule>& rules) {
    ClassTable table = emoji_classes();
    for (const UnicodeRule& rule : rules)
        if (rule.last < kClassTableSize)
            set_widths(table, rule.first, rule.last, rule.widthClass);
    set_widths(table, 0xD800, 0xDFFF, 0); // halves of surrogate pairs
    // The last code point of the table stands for all those above it, which are two columns wide.
    table.back() = kPlainWide;
    gClassTable = std::move(table);
}

void free_char_class_table() {
    gClassTable = ClassTable();
}

CharClass char_class(char32_t codePoint) {
    // The program's own symbols at the start of the user-defined range are cells of their own, whatever the rules.
    constexpr char32_t kFirstOwnSymbol = 0xE000;
    constexpr char32_t kLastOwnSymbol = 0xE019;
    if (codePoint >= kClassTableSize || (codePoint >= kFirstOwnSymbol && codePoint <= kLastOwnSymbol))
        return {.width = 2};
    if (gClassTable.empty()) [[unlikely]]
        build_char_class_table(load_unicode_ini());
    if ((gClassTable[codePoint] & kWidthBits) == kWidthToMeasure) [[unlikely]] {
        const int width = char_cell_width(codePoint);
        set_width(gClassTable[codePoint], width);
    }
    const std::uint8_t classByte = gClassTable[codePoint];
    return {classByte & kWidthBits, joining_of(classByte)};
}
