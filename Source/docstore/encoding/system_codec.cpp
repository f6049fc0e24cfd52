#include "docstore/encoding/system_codec.h"

#include "StdLib/text.h"
#include "docstore/encoding/unicode_forms.h"

#include <windows.h>

#include <map>

namespace {

constexpr char kMissingCharacter = '?';

std::wstring system_decode(std::string_view bytes, int codePage, DWORD flags = 0) {
    const int size = static_cast<int>(bytes.size());
    std::wstring text(MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0), L'\0');
    MultiByteToWideChar(codePage, flags, bytes.data(), size, text.data(), length_of(text));
    return text;
}

std::string system_encode(std::wstring_view text, int codePage) {
    const auto convert = [&](char* bytes, std::size_t size) {
        return WideCharToMultiByte(codePage, 0, text.data(), length_of(text), bytes, static_cast<int>(size), nullptr,
                                   nullptr);
    };
    std::string bytes(convert(nullptr, 0), '\0');
    convert(bytes.data(), bytes.size());
    return bytes;
}

std::optional<std::string> encode_exactly(std::wstring_view text, int codePage) {
    std::string bytes = system_encode(text, codePage);
    if (system_decode(bytes, codePage) != text)
        return std::nullopt;
    return bytes;
}

std::wstring with_missing_replaced(std::wstring_view text, int codePage) {
    std::wstring replaced;
    while (!text.empty()) {
        const std::wstring_view character = text.substr(0, code_point_at(text, 0).units);
        if (encode_exactly(character, codePage))
            replaced += character;
        else
            replaced += kMissingCharacter;
        text.remove_prefix(character.size());
    }
    return replaced;
}

std::string bytes_of(CharCode code) {
    std::string bytes;
    if (code > 0xFF)
        bytes += static_cast<char>(code >> 8);
    return bytes += static_cast<char>(code);
}

} // namespace

SystemCodec::SystemCodec(int codePage) : codePage_(codePage) {
    CPINFO info{};
    if (!GetCPInfo(codePage, &info) || info.MaxCharSize > sizeof(CharCode))
        return;
    for (int range = 0; range + 1 < MAX_LEADBYTES && info.LeadByte[range] != 0; range += 2)
        for (int byte = info.LeadByte[range]; byte <= info.LeadByte[range + 1]; ++byte)
            isLeadByte_[byte] = true;
    unitOfCode_.resize(kCharCodeCount);
    codeOfUnit_.resize(kCharCodeCount);
}

bool SystemCodec::decode(std::wstring& out, std::string_view bytes) {
    if (!unitOfCode_.empty())
        return decode_by_table(out, bytes);
    const std::wstring text = system_decode(bytes, codePage_);
    out += text;
    return system_encode(text, codePage_) == bytes;
}

bool SystemCodec::encode(std::string& out, std::wstring_view text) {
    if (!codeOfUnit_.empty())
        return encode_by_table(out, text);
    const std::optional<std::string> bytes = encode_exactly(text, codePage_);
    out += bytes ? *bytes : system_encode(with_missing_replaced(text, codePage_), codePage_);
    return bytes.has_value();
}

std::optional<CharCode> SystemCodec::code_of(char32_t codePoint) {
    if (codePoint >= codeOfUnit_.size())
        return std::nullopt;
    Mapping& code = codeOfUnit_[codePoint];
    if (code.match == Match::NotAsked)
        code = ask_code(static_cast<wchar_t>(codePoint));
    return code.match == Match::Exact ? std::optional(code.value) : std::nullopt;
}

SystemCodec::Mapping SystemCodec::ask_unit(CharCode code) const {
    const std::string bytes = bytes_of(code);
    const std::wstring text = system_decode(bytes, codePage_, MB_ERR_INVALID_CHARS);
    if (text.size() != 1)
        return {kReplacementCharacter, Match::None};
    return {text.front(), system_encode(text, codePage_) == bytes ? Match::Exact : Match::OneWay};
}

SystemCodec::Mapping SystemCodec::ask_code(wchar_t unit) const {
    const std::optional<std::string> bytes = encode_exactly({&unit, 1}, codePage_);
    if (!bytes)
        return {0, Match::None};
    CharCode code = 0;
    for (const unsigned char byte : *bytes)
        code = static_cast<CharCode>(code << 8 | byte);
    return {code, Match::Exact};
}

bool SystemCodec::decode_by_table(std::wstring& out, std::string_view bytes) {
    Appender text(out, bytes.size());
    bool exact = true;
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        CharCode code = static_cast<unsigned char>(bytes[index]);
        const bool isPair = isLeadByte_[code] && index + 1 < bytes.size();
        if (isPair)
            code = static_cast<CharCode>(code << 8 | static_cast<unsigned char>(bytes[++index]));
        Mapping& unit = unitOfCode_[code];
        if (unit.match != Match::Exact) [[unlikely]] {
            if (unit.match == Match::NotAsked)
                unit = ask_unit(code);
            exact &= unit.match == Match::Exact;
            // A stray lead byte must not swallow the plain character behind it.
            if (unit.match == Match::None && isPair && (code & 0xFF) < 0x80)
                --index;
        }
        text.add(unit.value);
    }
    return exact;
}

bool SystemCodec::encode_by_table(std::string& out, std::wstring_view text) {
    Appender bytes(out, text.size() * sizeof(CharCode));
    bool complete = true;
    for (int index = 0; index < length_of(text); ++index) {
        if (const Mapping known = codeOfUnit_[text[index]]; known.match == Match::Exact) [[likely]] {
            add_char_code(bytes, known.value);
            continue;
        }
        const CodePoint character = code_point_at(text, index);
        const std::optional<CharCode> code = code_of(character.value);
        add_char_code(bytes, code ? *code : code_of(kMissingCharacter).value_or(kMissingCharacter));
        complete &= code.has_value();
        index += character.units - 1;
    }
    return complete;
}

SystemCodec& system_codec(int codePage) {
    static std::map<int, SystemCodec> codecs;
    return codecs.try_emplace(codePage, codePage).first->second;
}
