// Markdown to HTML: the preview's page, the exported file, and the count of block elements by which the preview
// follows the editor's window. Pure functions over UTF-8 text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The page script and the counter take these elements for the blocks of a page, in document order.
inline constexpr std::string_view kBlockElements[] = {"p",  "h1", "h2", "h3",  "h4",         "h5", "h6",
                                                      "li", "ol", "ul", "pre", "blockquote", "hr", "table"};

// CommonMark without raw HTML, which cmark leaves out.
std::string render_commonmark(std::string_view markdown);

// The page that the preview loads: the script that scrolls it, and once a block index is known, the call that goes
// there when the page has loaded.
std::string preview_page(std::string_view html, int blockIndex);

// The file that `markdown.savetohtml` writes: no script.
std::string exported_page(std::string_view html);

int count_html_blocks(std::string_view html);

// The blocks that the first `lineCount` lines render to, which is the index of the first block from that line on.
int count_blocks_before_line(std::int64_t lineCount, const std::vector<std::string>& lines);

// At line feeds, each without one carriage return at its end.
std::vector<std::string> split_document_lines(std::string_view text);

// The bytes of a Markdown file as UTF-8: a file that is not valid UTF-8 is taken in the code page it looks like.
std::string markdown_source_as_utf8(std::string_view bytes);

enum class ExportResult { Written, SourceUnreadable, TargetUnwritable };
[[nodiscard]] ExportResult markdown_file_to_html(std::wstring_view source, std::wstring_view target);
