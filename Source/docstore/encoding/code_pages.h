// Code pages: their names, and the conversion of text to and from their bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

constexpr int kCodePageAnsi = 0; // stands for the system's ANSI code page
constexpr int kCodePageGbk = 936;
constexpr int kCodePageBig5 = 950;
constexpr int kCodePageUtf16Le = 1200;
constexpr int kCodePageUtf16Be = 1201;
constexpr int kCodePageKoi8U = 21866;
constexpr int kCodePageUtf7 = 65000;
constexpr int kCodePageUtf8 = 65001;

struct Encoding {
    int codePage = kCodePageAnsi;
    bool bom = false;

    bool operator==(const Encoding&) const = default;
};

constexpr bool is_utf16(int codePage) {
    return codePage == kCodePageUtf16Le || codePage == kCodePageUtf16Be;
}

constexpr bool is_unicode_code_page(int codePage) {
    return is_utf16(codePage) || codePage == kCodePageUtf8 || codePage == kCodePageUtf7;
}

// The system's number in place of kCodePageAnsi; any other as it is.
int actual_code_page(int codePage);

// The names come from the message file.
std::optional<int> code_page_by_name(std::wstring_view name);
std::optional<std::wstring> code_page_name(int codePage);

// Whether the program can read and write it.
bool is_usable_code_page(int codePage);

// Empty for a code page that has none.
std::string_view byte_order_mark(int codePage);

// The conversions append to `out`, so that a loop can keep one buffer. Big5 goes through the program's own table
// while that is enabled. Outside the main thread, only UTF-8 and UTF-16 may be decoded.

// False when the text would not encode to the same bytes again: some mean nothing in the code page and became
// replacement characters, or are the second of two codes for one character.
[[nodiscard]] bool decode_into(std::wstring& out, std::string_view bytes, int codePage);

// False when the code page lacks a character, which became "?". A look-alike is never put in its place.
[[nodiscard]] bool encode_into(std::string& out, std::wstring_view text, int codePage);

// For callers that have no use for knowing.
std::wstring decode(std::string_view bytes, int codePage);
std::string encode(std::wstring_view text, int codePage);
