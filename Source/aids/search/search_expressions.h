// Search and replace expressions of macro text, such as [/text/*] or [C/old/new/Q], which search the current
// document the moment the interpreter reaches them.
#pragma once

#include <string_view>

enum class ExpressionRun { MeasureOnly, Run };

// `text` begins just behind a "[". 0 when it is no expression, or not closed; otherwise the offset of its closing "]",
// behind which the interpreter goes on.
int run_search_expression(std::wstring_view text, ExpressionRun run);

enum class PatternKind { Plain, Regex };

// `body` begins behind the first delimiter. 0 for an unclosed body, else the index of the closing "]" in it.
int parse_search_command(std::wstring_view body, wchar_t delimiter, PatternKind kind, ExpressionRun run);
int parse_replace_command(std::wstring_view body, wchar_t delimiter, PatternKind kind, ExpressionRun run);
