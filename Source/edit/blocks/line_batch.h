// Changing many lines of a document all or not at all. The new texts are gathered first, so the document still reads
// as it was while they are worked out, however source and target overlap.
#pragma once

#include "docstore/model/document.h"

#include <map>
#include <span>

// Both are false with the reason pending.
[[nodiscard]] bool require_writable(const Document& document);
[[nodiscard]] bool require_line_room(std::size_t units);

// Trim gives way to the EOLSPACE option, under which blanks at the end of a line count as text.
enum class TrailingBlanks { Trim, Keep };

class LineBatch {
public:
    explicit LineBatch(Document& document, TrailingBlanks blanks = TrailingBlanks::Trim)
        : document_(document), blanks_(blanks) {}

    // The text that the line will have. A line past the end of the document begins empty, and will be appended.
    std::wstring& line(LineNo lineNo);

    // False, with the reason pending, when the document is read-only or a line has grown too long.
    [[nodiscard]] bool can_commit() const;

    // Changes nothing unless can_commit. The cursor keeps its line and its column.
    bool commit();

private:
    std::wstring_view finished(std::wstring_view text) const;

    Document& document_;
    TrailingBlanks blanks_;
    std::map<LineNo, std::wstring> lines_;
};

// Brings the cursor's index and row into step with its line and column, in any document.
void settle_cursor_of(Document& document);

// Before a line, or at the end. Returns how many lines the document has gained: an overlong text makes several.
LineNo insert_lines(Document& document, LineNo lineNo, std::span<const std::wstring> texts);
