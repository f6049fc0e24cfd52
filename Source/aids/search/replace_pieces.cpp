#include "aids/search/replace_loop.h"

#include "StdLib/text.h"

std::vector<ReplacePiece> gReplacePieces;

std::vector<ReplacePiece> parse_replace_escapes(std::wstring_view text) {
    std::vector<ReplacePiece> pieces;
    if (!contains(text, L'\\'))
        return pieces;
    using Kind = ReplacePiece::Kind;
    for (int at = 0; at < length_of(text);) {
        const std::wstring_view rest = text.substr(at);
        if (rest.starts_with(L"\\n\\r") || rest.starts_with(L"\\r\\n")) {
            pieces.push_back({Kind::SplitAtLineStart});
            at += 4;
        } else if (rest.starts_with(L"\\r")) {
            pieces.push_back({Kind::Nothing});
            at += 2;
        } else if (rest.starts_with(L"\\n")) {
            pieces.push_back({Kind::Split});
            at += 2;
        } else if (rest.starts_with(L"\\t")) {
            pieces.push_back({Kind::Tab});
            at += 2;
        } else if (rest.starts_with(L"\\[")) {
            // The commands run to the first "]" that no "[" follows at once.
            int end = 1;
            while (end < length_of(rest) && !(rest[end] == L']' && unit_at(rest, end + 1) != L'['))
                ++end;
            pieces.push_back({Kind::Commands, std::wstring(rest.substr(1, end))});
            at += end + 1;
        } else {
            const std::size_t next = rest.find(L'\\', 1);
            const std::wstring_view run = rest.substr(0, next);
            if (run == L"\\") {
                ++at; // a backslash before any other character is dropped
                continue;
            }
            const std::wstring_view literal = run.starts_with(L'\\') ? run.substr(1) : run;
            pieces.push_back({Kind::Literal, std::wstring(literal)});
            at += length_of(run);
        }
    }
    return pieces;
}
