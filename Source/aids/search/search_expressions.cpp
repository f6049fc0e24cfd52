#include "aids/search/search_expressions.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "aids/search/many_files.h"
#include "aids/search/replace_loop.h"
#include "aids/search/search_run.h"
#include "aids/search/search_state.h"
#include "docstore/settings/messages.h"
#include "macro/builtins/text_scan.h"
#include "macro/interpreter/arguments.h"
#include "macro/interpreter/run.h"

#include <optional>
#include <vector>

namespace {

constexpr wchar_t kNoSubstitutionDelimiter = L'!';
constexpr wchar_t kBell = L'\a';

bool is_delimiter(wchar_t unit) {
    return unit > L' ' && unit < 0x7F && !is_ascii_letter(unit) && !is_digit(unit) && unit != L']' && unit != L'_';
}

// Where the fields of a body end: at each of `delimiters` delimiters in turn, and then at the first "]". A NUL or a
// bell before that leaves the body unclosed. Text of any width hides nothing.
std::optional<std::vector<int>> field_ends(std::wstring_view body, wchar_t delimiter, int delimiters) {
    std::vector<int> ends;
    for (int at = 0; at < length_of(body); ++at) {
        const wchar_t unit = body[at];
        if (unit == L'\0' || unit == kBell)
            return std::nullopt;
        const bool wanted = std::ssize(ends) < delimiters ? unit == delimiter : unit == L']';
        if (!wanted)
            continue;
        ends.push_back(at);
        if (std::ssize(ends) == delimiters + 1)
            return ends;
    }
    return std::nullopt;
}

// The fields of a body as written: the expression is split before its variables are, so that a value holding the
// delimiter, "]" or "\[" is plain text.
std::vector<std::wstring> split_fields(std::wstring_view body, const std::vector<int>& ends) {
    std::vector<std::wstring> fields;
    int start = 0;
    for (const int end : ends) {
        fields.emplace_back(body.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

std::wstring substituted(const std::wstring& field) {
    if (!contains(field, L'%'))
        return field;
    const auto args = split_command_arguments(MacroText(field), Substitution::Everywhere);
    return args ? args->text : field;
}

bool substitutes(wchar_t delimiter, std::wstring_view body) {
    return !gHookNextCommand && delimiter != kNoSubstitutionDelimiter && !body.starts_with(L' ');
}

void expand_fields(std::vector<std::wstring>& fields, wchar_t delimiter, std::wstring_view body) {
    if (!substitutes(delimiter, body))
        return;
    for (std::wstring& field : fields)
        field = substituted(field);
}

// The escapes of a replacement are read as it was written: a value put in by a variable is typed as it stands.
std::vector<ReplacePiece> replacement_pieces(std::wstring_view written, bool substituting) {
    std::vector<ReplacePiece> pieces = parse_replace_escapes(written);
    if (substituting) {
        for (ReplacePiece& piece : pieces) {
            if (piece.kind == ReplacePiece::Kind::Literal)
                piece.text = substituted(piece.text);
        }
    }
    return pieces;
}

// What a regular expression across lines wants between them.
void set_line_end_kind(std::wstring& pattern) {
    gSearchLineEnd.clear();
    if (gSearchIsRegex && contains(pattern, L"\\r\\n")) {
        if (pattern.ends_with(L"\\r\\n"))
            pattern.replace(pattern.size() - 4, 4, L"$");
        else
            gSearchLineEnd = L"\r\n";
    } else if (contains(pattern, L'\r')) {
        gSearchLineEnd = L"\r";
    } else if (contains(pattern, L'\n')) {
        gSearchLineEnd = L"\n";
    }
}

// "<" followed by E and W letters, and then the files.
void run_in_files(std::wstring_view options) {
    std::size_t at = 1;
    for (; at < options.size(); ++at) {
        const wchar_t letter = to_upper(options[at]);
        if (letter == L'E')
            gSearchState.caseSensitive = true;
        else if (letter == L'W')
            gSearchState.wholeWord = true;
        else
            break;
    }
    gSearchState.anchor = {};
    gSearchState.anchorMode = AnchorMode::None;
    gSearchState.patternLength = length_of(gSearchState.pattern);
    search_in_files(options.substr(at));
}

void start_run(std::wstring_view options) {
    if (options.starts_with(L'<'))
        return run_in_files(options);
    gSearchState.optionText = options;
    apply_search_options(options);
    gSearchState.anchorMode = AnchorMode::InPattern;
    if (!gSearchLineEnd.empty())
        gSearchState.acrossLines = true;
    run_search();
}

void prepare(PatternKind kind) {
    gSearchState.clear_options();
    gReplacePieces.clear();
    gSearchIsRegex = kind == PatternKind::Regex;
}

} // namespace

int parse_search_command(std::wstring_view body, wchar_t delimiter, PatternKind kind, ExpressionRun run) {
    const auto ends = field_ends(body, delimiter, 1);
    if (!ends)
        return 0;
    if (run == ExpressionRun::MeasureOnly)
        return ends->back();
    std::vector<std::wstring> fields = split_fields(body, *ends);
    expand_fields(fields, delimiter, body);
    prepare(kind);
    // As with any field of a command, one that is too long is cut, and the fields after it are lost.
    if (length_of(fields[0]) > kMaxFieldUnits) {
        fields[0].resize(kMaxFieldUnits);
        fields[1].clear();
    }
    std::wstring pattern(truncated(fields[0], kMaxPatternUnits));
    set_line_end_kind(pattern);
    gSearchState.pattern = std::move(pattern);
    gSearchState.operation = SearchOperation::Search;
    start_run(truncated(fields[1], kMaxFieldUnits));
    return ends->back();
}

int parse_replace_command(std::wstring_view body, wchar_t delimiter, PatternKind kind, ExpressionRun run) {
    const auto ends = field_ends(body, delimiter, 2);
    if (!ends)
        return 0;
    if (run == ExpressionRun::MeasureOnly)
        return ends->back();
    const std::vector<std::wstring> written = split_fields(body, *ends);
    std::vector<std::wstring> fields = written;
    expand_fields(fields, delimiter, body);
    prepare(kind);
    // Only a search asks for line ends; a replace goes across lines only with its option.
    gSearchLineEnd.clear();
    // A field cut short would replace something else than was asked for.
    if (std::ranges::any_of(fields, [](const std::wstring& field) { return length_of(field) > kMaxFieldUnits; })) {
        fail_syntax(truncated(concat(L"[", body.substr(0, ends->back() + 1)), kMaxFieldUnits));
        return ends->back();
    }
    gSearchState.pattern = truncated(fields[0], kMaxPatternUnits);
    gSearchState.operation = SearchOperation::Replace;
    const std::wstring_view options = trim_start(fields[2]);
    const std::wstring& replacement = fields[1];
    gSearchState.replacement = truncated(replacement, kMaxPatternUnits);
    const bool inFiles = options.starts_with(L'<');
    if (kind == PatternKind::Plain && !inFiles && !contains(to_lower(options), L'p')) {
        gReplacePieces = replacement_pieces(written[1], substitutes(delimiter, body));
        if (!gReplacePieces.empty())
            gSearchState.replacement.clear();
    }
    start_run(options);
    return ends->back();
}

int run_search_expression(std::wstring_view text, ExpressionRun run) {
    const wchar_t first = unit_at(text, 0);
    const wchar_t delimiter = unit_at(text, 1);
    if (first == L'/')
        return delimiter == L']' ? 0 : [&] {
            const int end = parse_search_command(text.substr(1), L'/', PatternKind::Plain, run);
            return end == 0 && !unit_at(text, 1) ? 0 : (end ? end + 1 : 0);
        }();
    if (!is_delimiter(delimiter))
        return 0;
    const std::wstring_view body = text.substr(2);
    int end = 0;
    switch (to_upper(first)) {
    case L'L': end = parse_search_command(body, delimiter, PatternKind::Plain, run); break;
    case L'S': end = parse_search_command(body, delimiter, PatternKind::Regex, run); break;
    case L'C': end = parse_replace_command(body, delimiter, PatternKind::Plain, run); break;
    case L'R': end = parse_replace_command(body, delimiter, PatternKind::Regex, run); break;
    default: return 0;
    }
    return end == 0 ? 0 : end + 2;
}
