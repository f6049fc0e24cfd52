#include "output/convert/merge_paragraphs.h"

#include "StdLib/format.h"
#include "StdLib/text.h"
#include "edit/services.h"

#include <algorithm>
#include <regex>

namespace {

// Bits of a line's class.
constexpr int kEmpty = 1;
constexpr int kBoxLine = 2;
constexpr int kStarts = 3;
constexpr int kEnds = 4;
constexpr int kOwnParagraph = 7;
constexpr int kFirstLines = 40;

struct LineClass {
    int bits = 0;
    int textColumn = 0;  // t: where the paragraph's text runs
    int firstColumn = 0; // f: where its first line begins
    int lead = 0;        // leading blanks
};

bool has_box_glyph(std::wstring_view line) {
    return std::ranges::any_of(line, [](wchar_t unit) {
        const std::optional<BoxGlyph> glyph = classify_box_char(unit);
        return glyph && glyph->position != BoxPosition::Horizontal;
    });
}

LineClass classify(std::wstring_view line, int previous, int longest, const ParagraphRules& rules) {
    LineClass c{.lead = leading_blanks(line)};
    if (trim_blanks(line).empty())
        return {kEmpty};
    if (has_box_glyph(line))
        return {kBoxLine, 0, 0, c.lead};
    const bool previousEnds = previous == 0 || previous == kEmpty || (previous & kEnds);
    if (const auto header = rules.header ? rules.header(line, previousEnds) : std::nullopt) {
        c.bits = kStarts;
        c.firstColumn = header->first;
        c.textColumn = header->second;
    }
    const int length = length_of(line);
    const std::wstring_view last2 = length >= 2 ? line.substr(line.size() - 2) : std::wstring_view();
    if (length >= 2 && length != longest && contains(rules.delimChars, last2)) {
        c.bits |= kEnds;
        return c;
    }
    if ((length <= longest / 2 || (longest > 30 && c.lead > longest / 3)) && last2 != rules.delimChar) {
        c.bits = kOwnParagraph;
        c.textColumn = 0;
        c.firstColumn = c.lead;
    } else if (previous == kEmpty || previous == kBoxLine) {
        c.bits = kStarts;
    }
    return c;
}

std::wstring indent_codes(int left, int first, bool hanging) {
    return formatted(hanging ? L"~[PL;%d];~[PI;-%d];" : L"~[PL;%d];~[PI;%d];", left, first);
}

} // namespace

std::wstring merge_paragraphs(const std::vector<std::wstring>& lines, const ParagraphRules& rules) {
    int longest = 0;
    for (std::size_t i = 0; i < lines.size() && i < kFirstLines; ++i)
        longest = std::max(longest, length_of(lines[i]));
    std::vector<LineClass> classes;
    int previous = 0;
    for (const std::wstring& line : lines) {
        classes.push_back(classify(line, previous, longest, rules));
        previous = classes.back().bits;
    }

    const int f = rules.unit;
    std::wstring out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LineClass& c = classes[i];
        const int p = i > 0 ? classes[i - 1].bits : 0;
        const int d = c.lead;
        const std::wstring_view text = std::wstring_view(lines[i]).substr(std::min<std::size_t>(d, lines[i].size()));
        if (c.bits == kEmpty) {
            out += L'\n';
            continue;
        }
        if (c.bits == kBoxLine) {
            if (p == 0)
                out += L'\n';
            out += lines[i] + L'\n';
            continue;
        }
        const bool plainIndent = c.textColumn == 0 && c.firstColumn == 0 && d != 0;
        if ((c.bits == kStarts || c.bits == kOwnParagraph) && !plainIndent) {
            if (p == 0 || p == kStarts)
                out += L'\n';
            if (c.firstColumn < c.textColumn)
                out += indent_codes(c.textColumn * f + 1, (c.textColumn - c.firstColumn) * f + 1, true);
            else
                out += indent_codes(c.textColumn * f + 1, c.firstColumn * f + 1, false);
        } else {
            const int q = i > 0 ? classes[i - 1].bits : kEmpty;
            if (i + 1 < lines.size()) {
                const int d2 = classes[i + 1].lead;
                const int c2 = classes[i + 1].bits;
                if (d > d2 && (c2 == 0 || c2 == kEnds)) {
                    if (!(p & kEnds) && p != kEmpty)
                        out += L'\n';
                    out += indent_codes(d2 * f + 1, (d - d2) * f + 1, false);
                } else if (d == d2 && (c2 == 0 || (c2 & kEnds)) && (q == kEmpty || (q & kEnds))) {
                    out += formatted(L"~[PL;%d];~[PI;1];", d * f + 1);
                }
            }
            if (i > 0 && (c.bits & kEnds) && (q & kEnds) && d == classes[i - 1].lead)
                out += formatted(L"~[PL;%d];~[PI;1];", d * f + 1);
        }
        out += text;
        if (c.bits & kEnds)
            out += L'\n';
    }
    return out;
}

std::wstring strip_print_codes(std::wstring_view line) {
    static const std::wregex kCode(LR"(~(\{[^}]*\}|\[[^\]]*\]|[A-Za-z0-9?]*);?)");
    return std::regex_replace(std::wstring(line), kCode, L"");
}
