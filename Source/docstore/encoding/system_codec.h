// The system's code pages. A conversion counts only when converting back gives what went in: that rules out
// look-alikes and default characters in every code page, whichever flags it accepts.
#pragma once

#include "docstore/encoding/appender.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The bytes of one character: a single byte, or lead * 256 + trail.
using CharCode = std::uint16_t;
constexpr std::size_t kCharCodeCount = 0x10000;

inline void add_char_code(Appender<char>& bytes, CharCode code) {
    if (code > 0xFF)
        bytes.add(code >> 8);
    bytes.add(code);
}

// The functions append, and answer as decode_into and encode_into do.
class SystemCodec {
public:
    explicit SystemCodec(int codePage);

    [[nodiscard]] bool decode(std::wstring& out, std::string_view bytes);
    [[nodiscard]] bool encode(std::string& out, std::wstring_view text);

    // Empty when the code page lacks the character, or is not made of one- and two-byte codes.
    std::optional<CharCode> code_of(char32_t codePoint);

private:
    enum class Match : std::uint8_t { NotAsked, Exact, OneWay, None };

    struct Mapping {
        std::uint16_t value = 0;
        Match match = Match::NotAsked;
    };

    Mapping ask_unit(CharCode code) const;
    Mapping ask_code(wchar_t unit) const;
    bool decode_by_table(std::wstring& out, std::string_view bytes);
    bool encode_by_table(std::string& out, std::wstring_view text);

    int codePage_;
    std::array<bool, 256> isLeadByte_{};
    // Each character is asked of the system once, when it is first met. Both stay empty for a code page with longer
    // codes or with shift states, whose texts go to the system whole.
    std::vector<Mapping> unitOfCode_;
    std::vector<Mapping> codeOfUnit_;
};

// Made on first use and kept.
SystemCodec& system_codec(int codePage);
