// A form written as an HTML table, for a word processor or a web editor to take in. The HTML is built from the
// fields and their texts alone, so it can be made and checked without a window.
#pragma once

#include "edit/forms/field.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

// The COPYFORMDIV option: how the lines of a cell become the blocks of its HTML.
enum class CellBlocks {
    Itemize,  // a block from each paragraph header on
    OnePara,  // the whole cell in one block
    EachLine, // every line a block of its own
};
extern CellBlocks gCopyFormDiv;

// The distinct edges of all fields, each list ascending. Column k of the HTML table spans from lefts[k] to rights[k].
struct TableEdges {
    std::vector<int> lefts;
    std::vector<int> rights;
    std::vector<LineNo> tops;
    std::vector<LineNo> bottoms;
};

// Nothing when the edges do not pair up into columns and rows: the table is broken.
std::optional<TableEdges> analyse_table_edges(std::span<const FormField> fields);

// Text as it may stand between tags.
std::wstring html_escaped(std::wstring_view text);

// The lines of a cell, as they stand in its columns, without trailing blanks.
using CellLines = std::vector<std::wstring>;

// The whole table, from "<table" to "</table><br>", for fields in table order; texts[k] belongs to fields[k].
// Nothing when the table is broken.
std::optional<std::vector<std::wstring>> form_to_html(std::span<const FormField> fields,
                                                      std::span<const CellLines> texts, CellBlocks blocks);

// Text around HTML tables gathered into blocks: the lines of an open "<div" up to its "</div>" become one line, text
// after a "</div>" becomes a block of its own, and an empty line an empty block. Tables stay as they are. A block
// that is never closed ends with the text.
std::vector<std::wstring> joined_html_blocks(std::vector<std::wstring> lines);

// A text line with the next one on its end, joined as reflow joins lines: Chinese text without a blank, Latin words
// with one. Beside a tag nothing goes between.
std::wstring joined_html_text(std::wstring_view line, std::wstring_view next);
