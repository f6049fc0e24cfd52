#include "docstore/files/write.h"

#include "StdLib/format.h"
#include "StdLib/text.h"
#include "docstore/encoding/big5_table.h"
#include "docstore/encoding/text_file.h"
#include "docstore/model/big_file.h"
#include "docstore/model/lines.h"

#include <algorithm>

namespace {

constexpr int kConflictContextUnits = 60;
constexpr int kUnitsBeforeConflict = 10;

std::wstring_view cut_to_length(std::wstring_view text, int length, int codePage) {
    text = truncated(text, length);
    if (is_utf16(codePage))
        return text;
    // No unit takes more bytes than this, so a step never drops a character that would have fitted.
    constexpr int kMostBytesPerUnit = 8;
    for (int excess; (excess = static_cast<int>(encode(text, codePage).size()) - length) > 0;)
        text = truncated(text, length_of(text) - std::max(1, excess / kMostBytesPerUnit));
    return text;
}

int first_lacking_index(std::wstring_view text, int codePage) {
    std::string bytes;
    for (int index = 0, units; (units = code_point_at(text, index).units) > 0; index += units)
        if (!encode_into(bytes, slice(text, index, index + units), codePage))
            return index;
    return 0;
}

// Such as "#12 => before(X)after".
std::wstring describe_conflict(LineNo lineNo, std::wstring_view text, int codePage) {
    const int index = first_lacking_index(text, codePage);
    const int end = index + code_point_at(text, index).units;
    const bool showBefore = index >= kUnitsBeforeConflict && length_of(text) > 2 * kUnitsBeforeConflict;
    const int start = showBefore ? char_start(text, index - kUnitsBeforeConflict) : index;
    const std::wstring context =
        concat(slice(text, start, index), L'(', slice(text, index, end), L')', slice(text, end));
    return formatted(L"#%I64d => %s", lineNo + 1, truncated(context, kConflictContextUnits));
}

// The resident lines, then the blocks: unchanged ones byte for byte while the format stays the file's own.
bool write_big_file(Document& document, const WriteOptions& options, LineWriter& writer,
                    const std::function<bool(LineNo, std::wstring_view)>& write_line) {
    for (LineNo lineNo = 0; lineNo < document.residentLineCount; ++lineNo) {
        const TextLine* line = find_line(document, lineNo);
        if (!line || !write_line(lineNo, line->view()))
            return false;
    }
    const BigFileSource& source = document.bigSource;
    const bool raw = actual_code_page(options.encoding.codePage) == actual_code_page(source.codePage) &&
                     options.lineEnd == source.lineEnd && !options.fixedLength;
    return save_big_file_blocks(document, {.write_line = write_line,
                                           .write_bytes =
                                               [&](std::string_view bytes) {
                                                   writer.write_bytes(bytes);
                                                   return !writer.failed();
                                               },
                                           .position = [&] { return writer.size(); },
                                           .raw = raw});
}

} // namespace

bool for_each_file_line(Document& document, const std::function<bool(LineNo, std::wstring_view)>& visit) {
    std::wstring joined;
    for (LineNo next = 0; next < document.totalLines;) {
        const LineNo lineNo = next++;
        const TextLine* found = find_line(document, lineNo);
        if (!found)
            return false;
        const TextLine& line = *found;
        std::wstring_view text = line.view();
        if (document.joinSoftWraps && (line.flags & kSoftHead)) {
            joined = text;
            while (continues_soft_line(find_line(document, next)))
                joined += line_text(document, next++);
            text = joined;
        }
        if (!visit(lineNo, text))
            return false;
    }
    return true;
}

WriteOutcome write_document_lines(Document& document, std::wstring_view path, const WriteOptions& options) {
    const int codePage = options.encoding.codePage;
    // All that Unicode can lack is half a surrogate pair, and no other code page would do better.
    const bool allowLoss = options.allowLoss || is_unicode_code_page(codePage);
    LineWriter writer(path, options.encoding, options.lineEnd);
    std::wstring conflict;
    const auto write_line = [&](LineNo lineNo, std::wstring_view text) {
        if (options.fixedLength)
            text = cut_to_length(text, *options.fixedLength, codePage);
        if (writer.write_text_line(text))
            return true;
        if (!allowLoss)
            conflict = describe_conflict(lineNo, text, codePage);
        // The Big5 table writes its mark in place of what it lacks, which the user is told of afterwards.
        else if (actual_code_page(codePage) == kCodePageBig5 && gBig5TableEnabled)
            gUnmappedMet = true;
        return conflict.empty();
    };
    // Soft-wrapped rows are joined line by line, which pages a big file's blocks in as it goes.
    // A line of a big file that cannot be read back fails the save: writing on without it would cut the file short.
    const bool whole = document.blocks.empty() || document.joinSoftWraps
                           ? for_each_file_line(document, write_line)
                           : write_big_file(document, options, writer, write_line);
    if (!whole)
        return {conflict.empty() ? WriteResult::Failed : WriteResult::WouldLoseText, conflict};
    if (!conflict.empty())
        return {WriteResult::WouldLoseText, conflict};
    return {writer.commit() ? WriteResult::Written : WriteResult::Failed};
}

WriteResult write_document_copy(Document& document, std::wstring_view path, Encoding encoding) {
    return write_document_lines(document, path, {encoding, document.lineEnd}).result;
}

std::string document_as_utf8(Document& document) {
    std::string bytes;
    std::ignore = for_each_file_line(document, [&](LineNo, std::wstring_view text) {
        bytes.append(encode(text, kCodePageUtf8)).append("\r\n");
        return true;
    });
    return bytes;
}
