#include "output/web/markdown_render.h"

#include "StdLib/file.h"
#include "docstore/encoding/code_pages.h"
#include "docstore/encoding/detect.h"

#include <cmark.h>
#include <htmlcxx/html/ParserDom.h>

#include <algorithm>
#include <memory>

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Scrolls the page to its n-th block, counted from 0, as the editor's window moves.
constexpr std::string_view kPageScript =
    "<script>\n"
    "function gotoline(n) {\n"
    "  var blocks = document.querySelectorAll('p,h1,h2,h3,h4,h5,h6,li,ol,ul,pre,blockquote,hr,table');\n"
    "  if (blocks.length > 0) quickScroll(blocks[n]);\n"
    "}\n"
    "function quickScroll(element) { window.scrollTo(0, elmYPosition(element)); }\n"
    "function elmYPosition(element) {\n"
    "  if (!element) return 0;\n"
    "  var y = element.offsetTop;\n"
    "  for (var node = element.offsetParent; node && node != document.body; node = node.offsetParent)\n"
    "    y += node.offsetTop;\n"
    "  return y;\n"
    "}\n"
    "</script>\n";

struct NodeFree {
    void operator()(cmark_node* node) const { cmark_node_free(node); }
};
struct ParserFree {
    void operator()(cmark_parser* parser) const { cmark_parser_free(parser); }
};
struct TextFree {
    void operator()(char* text) const { std::free(text); }
};

std::string render_document(cmark_node* document) {
    const std::unique_ptr<char, TextFree> html(cmark_render_html(document, CMARK_OPT_DEFAULT));
    return html ? std::string(html.get()) : std::string();
}

bool is_block_element(const std::string& tag) {
    return std::ranges::find(kBlockElements, std::string_view(tag)) != std::end(kBlockElements);
}

} // namespace

std::string render_commonmark(std::string_view markdown) {
    const std::unique_ptr<cmark_parser, ParserFree> parser(cmark_parser_new(CMARK_OPT_DEFAULT));
    cmark_parser_feed(parser.get(), markdown.data(), markdown.size());
    const std::unique_ptr<cmark_node, NodeFree> document(cmark_parser_finish(parser.get()));
    return render_document(document.get());
}

std::string preview_page(std::string_view html, int blockIndex) {
    std::string page = "<html><head><meta http-equiv='x-ua-compatible' content='IE=edge'>";
    if (blockIndex > 0)
        page += "<script>window.onload=function() {gotoline(" + std::to_string(blockIndex) + ");};</script>";
    page += kPageScript;
    page += "</head>";
    page += html;
    page += "</html>";
    return page;
}

std::string exported_page(std::string_view html) {
    std::string page = "<html><head><meta http-equiv='Content-Type' content='text/html; charset=utf-8'></head>";
    page += html;
    page += "</html>";
    return page;
}

int count_html_blocks(std::string_view html) {
    htmlcxx::HTML::ParserDom parser;
    const tree<htmlcxx::HTML::Node>& dom = parser.parseTree(std::string(html));
    return static_cast<int>(std::count_if(dom.begin(), dom.end(), [](const htmlcxx::HTML::Node& node) {
        return node.isTag() && is_block_element(node.tagName());
    }));
}

int count_blocks_before_line(std::int64_t lineCount, const std::vector<std::string>& lines) {
    if (lineCount <= 0)
        return 0;
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(lineCount), lines.size());
    std::string text;
    for (std::size_t line = 0; line < count; ++line) {
        text += lines[line];
        text += "\r\n";
    }
    return count_html_blocks(render_commonmark(text));
}

std::vector<std::string> split_document_lines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.emplace_back(line);
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

std::string markdown_source_as_utf8(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Mark))
        bytes.remove_prefix(kUtf8Mark.size());
    std::wstring text;
    if (decode_into(text, bytes, kCodePageUtf8))
        return std::string(bytes);
    const Encoding found = detect_encoding(bytes);
    const std::wstring decoded = decode(bytes, found.codePage);
    std::wstring_view content = decoded;
    if (content.starts_with(L'\xFEFF'))
        content.remove_prefix(1);
    return encode(content, kCodePageUtf8);
}

ExportResult markdown_file_to_html(std::wstring_view source, std::wstring_view target) {
    std::optional<InputFile> file = InputFile::open(source);
    if (!file)
        return ExportResult::SourceUnreadable;
    const std::string bytes = file->read(static_cast<std::size_t>(file->size()));
    if (file->failed())
        return ExportResult::SourceUnreadable;
    file.reset();
    const std::string page = exported_page(render_commonmark(markdown_source_as_utf8(bytes)));
    return replace_file(target, page) ? ExportResult::Written : ExportResult::TargetUnwritable;
}
