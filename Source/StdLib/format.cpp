#include "StdLib/format.h"

#include "StdLib/text.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>

namespace {

using Kind = FormatArgument::Kind;

constexpr int kLongestTrace = 1024;
constexpr int kWidestField = 16384; // so that "%2000000000d" asks for no more memory than a line
constexpr int kNoPrecision = -1;

struct Field {
    std::string flags;
    int width = 0;
    int precision = kNoPrecision;
    bool is64Bit = false;
    wchar_t conversion = 0;
};

// Takes the fields of a format, and the arguments that go with them, from the front.
struct FieldReader {
    std::wstring_view format;
    std::span<const FormatArgument> arguments;

    bool skip(std::wstring_view prefix) {
        const bool present = format.starts_with(prefix);
        if (present)
            format.remove_prefix(prefix.size());
        return present;
    }

    const FormatArgument* take_argument() {
        if (arguments.empty())
            return nullptr;
        const FormatArgument* first = &arguments.front();
        arguments = arguments.subspan(1);
        return first;
    }

    int take_count() {
        std::int64_t count = 0;
        if (skip(L"*")) {
            if (const FormatArgument* argument = take_argument())
                count = argument->integer;
        } else if (is_digit(unit_at(format, 0))) {
            count = to_int64(format);
            format = trim_start(format, L"0123456789");
        }
        return static_cast<int>(std::clamp<std::int64_t>(count, -kWidestField, kWidestField));
    }

    // Reads what follows a percent sign.
    std::optional<Field> take_field() {
        Field field;
        for (; contains(L"-+ #0", unit_at(format, 0)); format.remove_prefix(1))
            field.flags += static_cast<char>(format.front());
        field.width = take_count();
        if (skip(L"."))
            field.precision = std::max(take_count(), kNoPrecision);
        field.is64Bit = skip(L"I64") || skip(L"ll") || skip(L"z");
        if (!skip(L"I32"))
            format = trim_start(format, L"hlLw");
        field.conversion = unit_at(format, 0);
        if (!contains(L"diuoxXeEfgGcCsS", field.conversion))
            return std::nullopt;
        format.remove_prefix(1);
        return field;
    }
};

std::wstring padded(const Field& field, std::wstring_view text) {
    const std::wstring padding(std::max(std::abs(field.width) - length_of(text), 0), L' ');
    const bool leftAligned = field.width < 0 || field.flags.find('-') != std::string::npos;
    return leftAligned ? concat(text, padding) : concat(padding, text);
}

// The pattern is built here from checked pieces, so it always fits the value.
std::wstring printed(const Field& field, const std::string& conversion, auto value) {
    const std::string pattern = "%" + field.flags + "*.*" + conversion;
    const int length = std::snprintf(nullptr, 0, pattern.c_str(), field.width, field.precision, value);
    std::string digits(std::max(length, 0), '\0');
    std::snprintf(digits.data(), digits.size() + 1, pattern.c_str(), field.width, field.precision, value);
    return {digits.begin(), digits.end()};
}

std::wstring render(const Field& field, const FormatArgument& argument) {
    const std::string conversion(1, static_cast<char>(field.conversion));
    const bool wantsReal = contains(L"eEfgG", field.conversion);
    if (argument.kind == Kind::Text)
        return padded(field, truncated(argument.text, field.precision == kNoPrecision ? INT32_MAX : field.precision));
    if (argument.kind == Kind::Real)
        return printed(field, wantsReal ? conversion : "g", argument.real);
    if (wantsReal)
        return printed(field, conversion, static_cast<double>(argument.integer));
    if (contains(L"cC", field.conversion))
        return padded(field, to_utf16(static_cast<char32_t>(argument.integer)));
    if (!contains(L"uoxX", field.conversion))
        return printed(field, "lld", argument.integer);

    // A negative int shows its own 32 bits, not the 64 it travelled in.
    const bool isNegativeInt = !field.is64Bit && argument.integer < 0 && argument.integer >= INT32_MIN;
    const std::uint64_t bits = argument.integer;
    return printed(field, "ll" + conversion, isNegativeInt ? bits & UINT32_MAX : bits);
}

} // namespace

std::wstring format_arguments(std::wstring_view format, std::initializer_list<FormatArgument> arguments) {
    std::wstring text;
    FieldReader reader{format, arguments};
    for (auto percent = format.find(L'%'); percent != format.npos; percent = reader.format.find(L'%')) {
        text += reader.format.substr(0, percent);
        reader.format.remove_prefix(percent + 1);
        if (reader.skip(L"%")) {
            text += L'%';
            continue;
        }
        const FieldReader atField = reader;
        const std::optional<Field> field = reader.take_field();
        if (const FormatArgument* argument = field ? reader.take_argument() : nullptr) {
            text += render(*field, *argument);
        } else {
            // What is no field, or has no argument, stands as it was written.
            text += L'%';
            reader = atField;
        }
    }
    text += reader.format;
    return text;
}

void debug_output(std::wstring_view text) {
    OutputDebugStringW(std::wstring(truncated(text, kLongestTrace)).c_str());
}
