#include "edit/forms/html_table.h"

#include "StdLib/format.h"
#include "StdLib/text.h"
#include "edit/reflow/fill.h"
#include "edit/reflow/paraheaders.h"

#include <algorithm>

CellBlocks gCopyFormDiv = CellBlocks::Itemize;

namespace {

constexpr std::wstring_view kEmptyBlock = L"<div><br></div>";
constexpr std::wstring_view kCellBlanks = L" \u3000";

// Pixels of a column whose edges are these display columns.
int column_pixels(int leftColumn, int rightColumn) {
    constexpr int kPixelsPerColumn = 12;
    constexpr int kPadding = 26;
    return (rightColumn - leftColumn) * kPixelsPerColumn + kPadding;
}

template <typename T>
std::vector<T> distinct(std::vector<T> values) {
    std::ranges::sort(values);
    values.erase(std::ranges::unique(values).begin(), values.end());
    return values;
}

template <typename T>
std::optional<int> place_of(const std::vector<T>& sorted, T value) {
    const auto found = std::ranges::lower_bound(sorted, value);
    if (found == sorted.end() || *found != value)
        return std::nullopt;
    return static_cast<int>(found - sorted.begin());
}

// The number of columns or rows between two edges, when it is more than one.
template <typename T>
std::optional<int> span_of(const std::vector<T>& starts, T start, const std::vector<T>& ends, T end) {
    const auto first = place_of(starts, start);
    const auto last = place_of(ends, end);
    if (!first || !last || *first == *last)
        return std::nullopt;
    return *last - *first + 1;
}

bool is_blank_line(std::wstring_view line) {
    return trim_end(line, kCellBlanks).empty();
}

// Trailing blank lines go, and so do the blanks at the end of the last line.
CellLines trimmed_cell(CellLines lines) {
    while (!lines.empty() && is_blank_line(lines.back()))
        lines.pop_back();
    if (!lines.empty())
        lines.back() = trim_end(lines.back(), kCellBlanks);
    return lines;
}

std::wstring line_block(std::wstring_view line) {
    if (line.empty())
        return std::wstring(kEmptyBlock);
    const std::wstring text = replace_all(html_escaped(line), L" ", L"&nbsp;");
    if (!contains(line, L' '))
        return concat(L"<div>", text, L"</div>");
    return concat(L"<div><span style='mso-spacerun:yes'>", text, L"</span></div>");
}

std::vector<std::wstring> each_line_blocks(const CellLines& lines) {
    std::vector<std::wstring> html;
    for (const std::wstring& line : lines)
        html.push_back(line_block(line));
    return html;
}

std::vector<std::wstring> one_block(const CellLines& lines) {
    std::vector<std::wstring> html;
    for (const std::wstring& line : lines)
        html.push_back(html_escaped(line));
    html.front().insert(0, L"<div>");
    html.emplace_back(L"</div>");
    return html;
}

// A block from each paragraph header on; without a header, the cell is one block.
std::vector<std::wstring> itemized_blocks(const CellLines& lines) {
    const auto first = std::ranges::find_if(lines, [](const std::wstring& line) { return !line.empty(); });
    std::vector<std::wstring> html;
    bool headerFound = false;
    for (auto line = first; line != lines.end(); ++line) {
        if (line->empty()) {
            html.emplace_back(kEmptyBlock);
            continue;
        }
        std::wstring text = html_escaped(*line);
        // Every line that begins with a header begins a block, as "1. apples" and "2. pears" on lines of their own.
        if (find_paraheader(*line, kMaxLineUnits, [] { return true; })) {
            text.insert(0, headerFound ? L"</div><div>" : L"<div>");
            headerFound = true;
        }
        html.push_back(std::move(text));
    }
    if (headerFound) {
        html.back() += L"</div>";
        for (std::wstring& line : html)
            line = replace_all(replace_all(line, L"<div><div>", L"<div>"), L"</div></div>", L"</div>");
    } else {
        if (!html.front().starts_with(L"<div>"))
            html.front().insert(0, L"<div>");
        if (!html.back().ends_with(L"</div>"))
            html.back() += L"</div>";
    }
    return html;
}

std::vector<std::wstring> cell_to_html(const CellLines& cellLines, CellBlocks blocks, std::size_t fieldCount) {
    const CellLines lines = trimmed_cell(cellLines);
    if (lines.empty())
        return {std::wstring(kEmptyBlock)};
    if (blocks == CellBlocks::EachLine || fieldCount == 1)
        return each_line_blocks(lines);
    if (blocks == CellBlocks::OnePara)
        return one_block(lines);
    return itemized_blocks(lines);
}

} // namespace

std::wstring joined_html_text(std::wstring_view line, std::wstring_view next) {
    const std::wstring_view head = trim_end(line);
    const std::wstring_view tail = trim_start(next);
    if (head.empty() || tail.empty() || head.ends_with(L'>') || tail.starts_with(L'<'))
        return concat(head, tail);
    const std::wstring_view parts[] = {head, tail};
    return concat(head.substr(0, head.size() - trim_start(head).size()), join_paragraph_lines(parts));
}

namespace {

// A text line that does not end a tag takes in the text lines after it. A block that keeps runs of blanks says so.
void join_text_lines(std::vector<std::wstring>& html) {
    for (std::size_t k = 0; k < html.size(); ++k) {
        std::wstring& line = html[k];
        if (line.empty())
            continue;
        while (!line.ends_with(L'>') && k + 1 < html.size() && !html[k + 1].empty() && !html[k + 1].starts_with(L'<')) {
            line = joined_html_text(line, html[k + 1]);
            html.erase(html.begin() + static_cast<std::ptrdiff_t>(k) + 1);
        }
        if (line.starts_with(L"<div") && contains(line, L"  "))
            line.insert(4, L" style=\"white-space: pre;\"");
    }
}

} // namespace

std::optional<TableEdges> analyse_table_edges(std::span<const FormField> fields) {
    TableEdges edges;
    for (const FormField& field : fields) {
        edges.lefts.push_back(field.left_column);
        edges.rights.push_back(field.right_column);
        edges.tops.push_back(field.top_line);
        edges.bottoms.push_back(field.bottom_line);
    }
    edges = {distinct(edges.lefts), distinct(edges.rights), distinct(edges.tops), distinct(edges.bottoms)};
    if (edges.lefts.empty() || edges.lefts.size() != edges.rights.size() || edges.tops.size() != edges.bottoms.size())
        return std::nullopt;
    for (std::size_t k = 0; k < edges.lefts.size(); ++k) {
        if (column_pixels(edges.lefts[k], edges.rights[k]) < 0)
            return std::nullopt;
    }
    return edges;
}

std::wstring html_escaped(std::wstring_view text) {
    std::wstring escaped;
    escaped.reserve(text.size());
    for (const wchar_t unit : text) {
        switch (unit) {
        case L'&': escaped += L"&amp;"; break;
        case L'<': escaped += L"&lt;"; break;
        case L'>': escaped += L"&gt;"; break;
        default: escaped += unit;
        }
    }
    return escaped;
}

std::optional<std::vector<std::wstring>> form_to_html(std::span<const FormField> fields,
                                                      std::span<const CellLines> texts, CellBlocks blocks) {
    const std::optional<TableEdges> edges = analyse_table_edges(fields);
    if (!edges || texts.size() != fields.size())
        return std::nullopt;
    std::vector<std::wstring> html = {
        L"<table border=1 style=\"font-family: 細明體; box-sizing: border-box; border-collapse: collapse; "
        L"border-spacing: 0px;\">",
        L"   <colgroup>",
    };
    for (std::size_t k = 0; k < edges->lefts.size(); ++k)
        html.push_back(
            formatted(L"     <col style=\"width: %dpx;\">", column_pixels(edges->lefts[k], edges->rights[k])));
    html.emplace_back(L"   </colgroup>");
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const FormField& field = fields[k];
        if (k == 0 || field.top_line != fields[k - 1].top_line) {
            if (k != 0)
                html.emplace_back(L"  </tr>");
            html.emplace_back(L"  <tr>");
        }
        std::wstring cell = L"    <td";
        if (const auto columns = span_of(edges->lefts, field.left_column, edges->rights, field.right_column))
            cell += formatted(L" colspan=%d", *columns);
        if (const auto rows = span_of(edges->tops, field.top_line, edges->bottoms, field.bottom_line))
            cell += formatted(L" rowspan=%d", *rows);
        const int column = place_of(edges->lefts, field.left_column).value_or(0);
        cell += formatted(L" style=\"width: %dpx;\">", column_pixels(edges->lefts[column], edges->rights[column]));
        html.push_back(std::move(cell));
        std::vector<std::wstring> content = cell_to_html(texts[k], blocks, fields.size());
        content.back() += L"</td>";
        html.insert(html.end(), content.begin(), content.end());
    }
    html.emplace_back(L"  </tr>");
    html.emplace_back(L"</table><br>");
    join_text_lines(html);
    html.emplace_back();
    return html;
}

std::vector<std::wstring> joined_html_blocks(std::vector<std::wstring> lines) {
    const auto starts_tag = [](std::wstring_view line) { return trim_start(line).starts_with(L'<'); };
    // An empty line is a break, two of them a paragraph.
    const auto take_next = [&](std::size_t k) {
        std::wstring joined =
            lines[k + 1].empty() ? concat(lines[k], L"<br>") : joined_html_text(lines[k], lines[k + 1]);
        if (lines[k + 1].empty() && k + 2 < lines.size() && lines[k + 2].empty()) {
            joined = concat(lines[k], L"<br><br>");
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(k) + 1);
        }
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(k) + 1);
        lines[k] = std::move(joined);
    };
    for (std::size_t k = 0; k < lines.size(); ++k) {
        std::wstring_view line = lines[k];
        if (contains(line, L"<table")) {
            while (k + 1 < lines.size() && !contains(lines[k], L"</table>"))
                ++k;
        } else if (contains(line, L"<div") && !contains(line, L"</div>")) {
            while (k + 1 < lines.size() && !contains(lines[k], L"</div>"))
                take_next(k);
        } else if (contains(line, L"</div>")) {
            if (k + 1 >= lines.size() || starts_tag(lines[k + 1]))
                continue;
            std::size_t block = k + 1;
            if (lines[block].empty()) {
                lines[k] += L"<div><br><br>";
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(block));
                block = k;
            } else {
                lines[block].insert(0, L"<div>");
            }
            while (block + 1 < lines.size() && !starts_tag(lines[block + 1])) {
                const std::wstring next = std::move(lines[block + 1]);
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(block) + 1);
                lines[block] = next.empty() ? concat(lines[block], L"<br><br>") : joined_html_text(lines[block], next);
            }
            lines[block] += L"</div>";
            k = block;
        } else if (line.empty()) {
            lines[k] = kEmptyBlock;
        }
    }
    return lines;
}
