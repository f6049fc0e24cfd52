// The one printf-style formatter, and the debug trace. Formats come from the message file, which anyone may edit,
// so each field is checked against its argument: a mismatch gives odd text, never a crash.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

struct FormatArgument {
    enum class Kind { Integer, Real, Text };

    FormatArgument(std::integral auto value) : kind(Kind::Integer), integer(static_cast<std::int64_t>(value)) {}
    FormatArgument(double value) : kind(Kind::Real), real(value) {}
    FormatArgument(std::wstring_view value) : kind(Kind::Text), text(value) {}
    FormatArgument(const std::wstring& value) : kind(Kind::Text), text(value) {}
    FormatArgument(const wchar_t* value) : kind(Kind::Text), text(value) {}

    Kind kind;
    std::int64_t integer = 0;
    double real = 0;
    std::wstring_view text;
};

// Windows meanings: %s and %c are wide, %I64d works, and flags, width and precision are printf's.
std::wstring format_arguments(std::wstring_view format, std::initializer_list<FormatArgument> arguments);

std::wstring formatted(std::wstring_view format, const auto&... arguments) {
    return format_arguments(format, {FormatArgument(arguments)...});
}

// Sends at most 1024 characters to the debugger's output. Safe on any thread.
void debug_output(std::wstring_view text);

void debug_trace(std::wstring_view format, const auto&... arguments) {
    debug_output(formatted(format, arguments...));
}
