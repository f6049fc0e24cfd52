#include "edit/reflow/long_lines.h"

#include "StdLib/file.h"
#include "StdLib/path.h"
#include "StdLib/text.h"
#include "docstore/encoding/code_pages.h"
#include "docstore/encoding/unicode_forms.h"
#include "docstore/files/file_names.h"
#include "docstore/files/open.h"
#include "docstore/model/columns.h"
#include "docstore/model/line_store.h"
#include "docstore/model/lines.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/drawing/box_chars.h"
#include "edit/reflow/paraheaders.h"
#include "macro/services.h"

using namespace long_line;

namespace {

// The widest line among the first ones stands for the width the text was broken at.
constexpr LineNo kWidthSampleLines = 40;
constexpr std::wstring_view kSentenceEnds = L"。？！：";
constexpr std::string_view kLineEnd = "\r\n";

int sample_width(Document& document) {
    int widest = 0;
    for (LineNo lineNo = 0; lineNo < std::min(document.totalLines, kWidthSampleLines); ++lineNo)
        widest = std::max(widest, display_width(line_text(document, lineNo)));
    return widest;
}

// A line of running text: a header, the end of a paragraph, or a short line that begins one.
void classify_text_line(Document& document, LineNo lineNo, std::wstring_view line, int sampleWidth,
                        std::uint16_t previousKind, LongLineRecord& record) {
    if (const auto header = header_of_line(document, lineNo))
        record = {kHeader, header->headerColumn, header->textColumn, record.indent, record.width};
    const std::wstring_view text = trim_end(line);
    const wchar_t last = text.empty() ? L'\0' : text.back();
    const bool previousBreaks = (previousKind & kEndsParagraph) || previousKind == kEmpty || previousKind == kTable;
    if (text.size() >= 2 && record.width <= sampleWidth - 1 && kSentenceEnds.find(last) != std::wstring_view::npos) {
        record.kind |= kEndsParagraph;
    } else if ((record.width <= sampleWidth / 2 || (sampleWidth > 30 && record.indent > sampleWidth / 3)) &&
               last != L'，') {
        if (previousBreaks)
            record = {kBeginsParagraph, 0, record.indent, record.indent, record.width};
    } else if (previousKind == kEmpty || previousKind == kTable) {
        record.kind = kAfterBreak;
    }
}

bool needs_indent_test(const LongLineRecord& record) {
    if (!(record.kind & kAfterBreak))
        return true;
    return record.headerColumn == 0 && record.textColumn == 0 && record.indent != 0;
}

// A line indented deeper than the running lines after it opens a paragraph of its own.
bool opens_indented_paragraph(const std::vector<LongLineRecord>& records, std::size_t index,
                              std::uint16_t previousKind) {
    if (index + 1 >= records.size())
        return false;
    const LongLineRecord& next = records[index + 1];
    return records[index].indent > next.indent && (next.kind == 0 || next.kind == kEndsParagraph) &&
           !(previousKind & kEndsParagraph) && previousKind != kEmpty;
}

std::string utf8(std::wstring_view text) {
    std::string bytes;
    encode_utf8(bytes, text);
    return bytes;
}

std::wstring default_target(const Document& source) {
    if (is_pseudo_document(source))
        return temp_path(L"noname.long");
    const std::wstring_view name = file_name_of(source.fileName);
    if (name.find(L'.') == std::wstring_view::npos)
        return concat(source.fileName, L".long");
    return with_extension(source.fileName, L"long");
}

// The named document: an open one, or the file, which is opened and stays open. Null with the reason pending.
Document* export_source(const std::wstring& name) {
    if (Document* open = find_document(document_name(name)))
        return open;
    if (!path_exists(name) || is_existing_folder(name)) {
        gErrorKey = L"File/LongNoSource";
        return nullptr;
    }
    return open_document(name);
}

void cmd_txttolong(const CommandArgs& args) {
    if (!gCurrentDocument)
        return;
    const std::wstring sourceName =
        args.argument_count() == 0 ? gCurrentDocument->fileName : get_command_argument(args, 1).value_or(L"");
    Document* source = export_source(sourceName);
    if (!source)
        return;
    const std::wstring target =
        args.argument_count() >= 2 ? get_command_argument(args, 2).value_or(L"") : default_target(*source);
    if (target.empty())
        return fail_syntax(L"[txttolong]");
    if (!is_pseudo_document(*source) && equals_ignoring_case(full_path(source->fileName), full_path(target))) {
        gErrorKey = L"File/LongOntoSource";
        return;
    }
    FileReplacement file(target);
    file.write(long_line_text(*source, classify_long_lines(*source)));
    if (!file.commit()) {
        gErrorKey = L"File/SaveError";
        return;
    }
    show_status_text(get_message_text(L"String/LongLineDone"));
}

constexpr CommandEntry kLongLineCommands[] = {{L"txttolong", cmd_txttolong}};
const Registration kCommandsRegistered(kLongLineCommands);

} // namespace

std::vector<LongLineRecord> classify_long_lines(Document& document) {
    const int sampleWidth = sample_width(document);
    std::vector<LongLineRecord> records;
    records.reserve(static_cast<std::size_t>(document.totalLines));
    for (LineNo lineNo = 0; lineNo < document.totalLines; ++lineNo) {
        const std::wstring line(line_text(document, lineNo));
        const std::uint16_t previousKind = records.empty() ? 0 : records.back().kind;
        LongLineRecord record{.indent = line_indent(line), .width = display_width(line)};
        if (line.empty())
            record.kind = kEmpty;
        else if (line_has_box_joint(line))
            record.kind = kTable;
        else
            classify_text_line(document, lineNo, line, sampleWidth, previousKind, record);
        if (!records.empty() && record.kind == kHeader && previousKind == 0)
            records.back().kind = kEndsParagraph;
        records.push_back(record);
    }
    return records;
}

std::string html_escaped_utf8(std::wstring_view text) {
    std::wstring escaped;
    for (const wchar_t unit : text) {
        switch (unit) {
        case L' ': escaped += L"&nbsp;"; break;
        case L'"': escaped += L"&quot;"; break;
        case L'&': escaped += L"&amp;"; break;
        case L'\'': escaped += L"&apos;"; break;
        case L'<': escaped += L"&lt;"; break;
        case L'>': escaped += L"&gt;"; break;
        default: escaped += unit;
        }
    }
    return utf8(escaped);
}

std::string long_line_text(Document& document, const std::vector<LongLineRecord>& records) {
    std::string out(byte_order_mark(kCodePageUtf8));
    std::uint16_t previousKind = 0;
    for (std::size_t index = 0; index < records.size(); ++index) {
        const LongLineRecord& record = records[index];
        const std::wstring_view line = line_text(document, static_cast<LineNo>(index));
        if (record.kind == kEmpty) {
            out += kLineEnd;
        } else if (record.kind == kTable) {
            if (previousKind == 0)
                out += kLineEnd;
            out += utf8(line);
            out += kLineEnd;
        } else {
            if ((record.kind & kAfterBreak) && (previousKind == 0 || previousKind == kAfterBreak))
                out += kLineEnd;
            if (needs_indent_test(record) && opens_indented_paragraph(records, index, previousKind))
                out += kLineEnd;
            out += html_escaped_utf8(slice(line, line_indent(line)));
            if (record.kind & kEndsParagraph)
                out += kLineEnd;
        }
        previousKind = record.kind;
    }
    return out;
}
