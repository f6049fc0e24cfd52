#include "docstore/encoding/unicode_forms.h"

#include "StdLib/text.h"
#include "docstore/encoding/appender.h"

#include <cstring>

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr int kLongestSequence = 4;
constexpr int kBitsPerTrail = 6;
constexpr int kMostBytesPerUnit = 3;

// By the length of a sequence: the lowest code point that needs it, and the bits that mark its lead byte.
constexpr char32_t kFirstOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
constexpr unsigned char kLeadMark[] = {0, 0, 0xC0, 0xE0, 0xF0};

constexpr bool is_surrogate(char32_t codePoint) {
    return codePoint >= 0xD800 && codePoint <= 0xDFFF;
}

struct Sequence {
    char32_t codePoint = 0;
    std::size_t length = 0; // 0 when it is cut short, overlong or no character
};

Sequence multibyte_sequence(std::string_view bytes) {
    const unsigned char lead = bytes.front();
    const std::size_t length = std::countl_one(lead);
    if (length < 2 || length > kLongestSequence || length > bytes.size())
        return {};
    char32_t codePoint = lead & ~kLeadMark[length];
    for (std::size_t index = 1; index < length; ++index) {
        if (!is_utf8_trail(bytes[index]))
            return {};
        codePoint = codePoint << kBitsPerTrail | (bytes[index] & 0x3F);
    }
    if (codePoint < kFirstOfLength[length] || codePoint > kLastCodePoint || is_surrogate(codePoint))
        return {};
    return {codePoint, length};
}

void add_multibyte_sequence(Appender<char>& bytes, char32_t codePoint) {
    const int length = codePoint < kFirstOfLength[3] ? 2 : codePoint < kFirstOfLength[4] ? 3 : 4;
    int shift = (length - 1) * kBitsPerTrail;
    bytes.add(kLeadMark[length] | codePoint >> shift);
    while ((shift -= kBitsPerTrail) >= 0)
        bytes.add(0x80 | (codePoint >> shift & 0x3F));
}

void swap_utf16_bytes(char* bytes, std::size_t unitCount) {
    for (std::size_t unit = 0; unit < unitCount; ++unit)
        std::swap(bytes[2 * unit], bytes[2 * unit + 1]);
}

void copy_units(void* to, const void* from, std::size_t unitCount, std::endian order) {
    if (unitCount == 0)
        return;
    std::memcpy(to, from, unitCount * sizeof(wchar_t));
    if (order != std::endian::native)
        swap_utf16_bytes(static_cast<char*>(to), unitCount);
}

} // namespace

bool decode_utf8(std::wstring& out, std::string_view bytes) {
    Appender text(out, bytes.size());
    bool exact = true;
    while (!bytes.empty()) {
        std::size_t length = 1;
        if (const unsigned char lead = bytes.front(); lead < 0x80) {
            text.add(lead);
        } else if (const Sequence sequence = multibyte_sequence(bytes); sequence.length != 0) {
            add_code_point(text, sequence.codePoint);
            length = sequence.length;
        } else {
            text.add(kReplacementCharacter);
            exact = false;
        }
        bytes.remove_prefix(length);
    }
    return exact;
}

void encode_utf8(std::string& out, std::wstring_view text) {
    Appender bytes(out, text.size() * kMostBytesPerUnit);
    for (int index = 0; index < length_of(text);) {
        const CodePoint character = code_point_at(text, index);
        if (character.value < 0x80)
            bytes.add(character.value);
        else
            add_multibyte_sequence(bytes, is_surrogate(character.value) ? kReplacementCharacter : character.value);
        index += character.units;
    }
}

bool decode_utf16(std::wstring& out, std::string_view bytes, std::endian order) {
    const std::size_t start = out.size();
    const std::size_t unitCount = bytes.size() / sizeof(wchar_t);
    out.resize(start + unitCount);
    copy_units(out.data() + start, bytes.data(), unitCount, order);
    const bool whole = bytes.size() % sizeof(wchar_t) == 0;
    if (!whole)
        out += kReplacementCharacter;
    return whole;
}

void encode_utf16(std::string& out, std::wstring_view text, std::endian order) {
    const std::size_t start = out.size();
    out.resize(start + text.size() * sizeof(wchar_t));
    copy_units(out.data() + start, text.data(), text.size(), order);
}
