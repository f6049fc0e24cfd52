// UTF-8 and the two byte orders of UTF-16. The functions append, and answer as decode_into does.
#pragma once

#include <bit>
#include <string>
#include <string_view>

constexpr wchar_t kReplacementCharacter = 0xFFFD;

[[nodiscard]] bool decode_utf8(std::wstring& out, std::string_view bytes);
// Half a surrogate pair is no character, and is written as the replacement character.
void encode_utf8(std::string& out, std::wstring_view text);

[[nodiscard]] bool decode_utf16(std::wstring& out, std::string_view bytes, std::endian order);
void encode_utf16(std::string& out, std::wstring_view text, std::endian order);

constexpr bool is_utf8_trail(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}
