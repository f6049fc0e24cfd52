#include "edit/reflow/soft_wrap.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/browse/listing.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "edit/cursor/cursor.h"
#include "edit/marks/mark.h"
#include "edit/undo/undo.h"
#include "macro/services.h"
#include "screen/services.h"

#include <algorithm>

namespace {

// A big file would be held in memory whole, and a listing's entries are read back line by line.
bool never_wrapped(const Document& document) {
    return document.bigFile || is_directory_listing(document);
}

// The end of the run that begins at the line.
LineNo run_end(Document& document, LineNo head) {
    LineNo last = head;
    while (continues_soft_line(find_line(document, last + 1)))
        ++last;
    return last;
}

LineNo run_head(Document& document, LineNo lineNo) {
    while (lineNo > 0 && continues_soft_line(find_line(document, lineNo)))
        --lineNo;
    return lineNo;
}

// Back from the cut over the Latin letters of a word that would straddle it.
int cut_before_word(std::wstring_view text, int cut) {
    int letters = 0;
    for (int index = cut; index >= 0; --index) {
        const wchar_t unit = text[index];
        if (unit == L' ' || next_grapheme(slice(text, index)).columns >= 2)
            break;
        if (is_ascii_letter(unit))
            ++letters;
    }
    const int start = grapheme_start(text, cut - letters);
    return start > 0 ? start : cut;
}

// Rows made by wrapping are no edit of the user's: the text is unchanged, and so is its modified state.
struct WrapGuard {
    Document& document;
    ScopedValue<bool> modified{document.modified, document.modified};
};

void replace_run(Document& document, LineNo head, LineNo last, const std::vector<std::wstring>& rows) {
    const LineNo count = last - head + 1;
    const LineNo made = static_cast<LineNo>(rows.size());
    const bool wrapped = made > 1;
    for (LineNo k = 0; k < made; ++k) {
        if (k < count) {
            if (line_text(document, head + k) != rows[k])
                replace_line_at(document, head + k, rows[k]);
        } else {
            insert_line_at(document, head + k, rows[k]);
        }
        const std::uint16_t flags = !wrapped ? 0 : k == 0 ? kSoftRow | kSoftHead : kSoftRow;
        if (find_line(document, head + k)->flags != flags)
            set_line_flags(document, head + k, flags);
    }
    if (made > count)
        shift_marks_for_insertion(document, head + count, made - count);
    if (made < count) {
        delete_lines(document, head + made, count - made);
        shift_marks_for_deletion(document, head + made, count - made);
    }
}

std::wstring joined_run(Document& document, LineNo head, LineNo last) {
    std::wstring joined;
    for (LineNo lineNo = head; lineNo <= last; ++lineNo)
        joined += line_text(document, lineNo);
    return joined;
}

// Wraps the logical line that begins at `head`; the rows it now has.
int wrap_line(Document& document, LineNo head, int width) {
    const TextLine* line = find_line(document, head);
    if (!line)
        return 0;
    const LineNo last = (line->flags & kSoftHead) ? run_end(document, head) : head;
    if (last == head && !(line->flags & (kSoftRow | kSoftHead)) && display_width(line->view()) < width)
        return 1;
    const std::vector<std::wstring> rows = wrap_rows(joined_run(document, head, last), width);
    replace_run(document, head, last, rows);
    document.joinSoftWraps = true;
    return static_cast<int>(rows.size());
}

// The cursor's place in its logical line, as a unit offset, so that it can follow the text onto another row, and the
// row that it was on.
struct CursorInRun {
    LineNo head = -1;
    int offset = 0;
    LineNo row = 0;
};

CursorInRun cursor_in_run(Document& document, LineNo head, LineNo last) {
    if (document.currentLineNo < head || document.currentLineNo > last)
        return {};
    int offset = document.charIndex;
    for (LineNo lineNo = head; lineNo < document.currentLineNo; ++lineNo)
        offset += length_of(line_text(document, lineNo));
    return {head, offset, document.currentLineNo - head};
}

// The cursor keeps its row while its place is still on it, its end included: the end of one row and the start of
// the next are one place in the text, and only the first lets Backspace go on deleting.
void place_cursor(Document& document, const CursorInRun& place, int rows) {
    if (place.head < 0)
        return;
    // The text cursor, also while the user types on the command line.
    const ScopedValue inText(document.inCommandLine, false);
    int offset = place.offset;
    LineNo lineNo = place.head;
    for (int row = 0; row + 1 < rows; ++row, ++lineNo) {
        const int length = length_of(line_text(document, lineNo));
        if (offset < length || (offset == length && row >= place.row))
            break;
        offset -= length;
    }
    cursor_to_line(lineNo);
    cursor_to_index(offset);
}

void set_screen_reflow(const OptionValue& value) {
    const int mode = value.word == Switch::On ? 1 : value.word == Switch::Off ? 0 : to_int(value.args.token(2)) + 1;
    gScreenReflow = std::max(mode, 0);
    // Rows come and go under the steps of the history, which would then undo the wrong lines.
    undo_free_all();
    clear_redo_chain();
    if (gScreenReflow != 0) {
        if (gCurrentDocument && !gCurrentDocument->bigFile)
            wrap_all_lines(*gCurrentDocument);
    } else {
        for (Document* document : open_documents())
            if (document->joinSoftWraps && !document->bigFile)
                join_all_soft_lines(*document);
    }
    if (gCurrentDocument) {
        load_working_line();
        settle_cursor();
    }
}

constexpr OptionAction kWrapOptions[] = {{L"SCREENREFLOW", set_screen_reflow}};
const Registration kOptionsRegistered(kWrapOptions);

bool is_soft_row(const TextLine* line) {
    return line && (line->flags & kSoftRow);
}

bool is_soft_head(const TextLine* line) {
    return line && (line->flags & kSoftHead);
}

const TextLine* line_below_cursor(LineNo count) {
    return gCurrentDocument ? find_line(*gCurrentDocument, gCurrentDocument->currentLineNo + count) : nullptr;
}

bool var_IsSoftLine() {
    return is_soft_row(line_below_cursor(0));
}

bool var_IsSoftLineTail() {
    return var_IsSoftLine() && !continues_soft_line(line_below_cursor(1));
}

constexpr SysVarEntry kSoftLineVariables[] = {
    {L"IsSoftLine", var_IsSoftLine},
    {L"IsSoftLineHead", +[] { return is_soft_head(line_below_cursor(0)); }},
    {L"IsSoftLineTail", var_IsSoftLineTail},
};
const Registration kVariablesRegistered(kSoftLineVariables);

} // namespace

int wrap_width() {
    return gScreenReflow == 1 ? std::max(gScreenCols, 2) : gScreenReflow;
}

std::vector<std::wstring> wrap_rows(std::wstring_view text, int width) {
    width = std::max(width, 2);
    if (display_width(text) < width)
        return {std::wstring(text)};
    std::vector<std::wstring> rows;
    while (display_width(text) >= width) {
        int cut = 0, columns = 0;
        while (cut < length_of(text)) {
            const Extent grapheme = next_grapheme(slice(text, cut));
            if (cut > 0 && columns + grapheme.columns >= width)
                break;
            columns += grapheme.columns;
            cut += std::max(grapheme.units, 1);
        }
        if (cut >= length_of(text))
            break;
        cut = cut_before_word(text, cut);
        rows.emplace_back(text.substr(0, cut));
        text.remove_prefix(cut);
    }
    rows.emplace_back(text);
    return rows;
}

int rewrap_line_at(Document& document, LineNo lineNo) {
    if (gScreenReflow == 0 || never_wrapped(document) || !find_line(document, lineNo))
        return 0;
    const WrapGuard guard{document};
    const LineNo head = run_head(document, lineNo);
    const TextLine* line = find_line(document, head);
    const LineNo last = (line->flags & kSoftHead) ? run_end(document, head) : head;
    const CursorInRun place = cursor_in_run(document, head, last);
    const int rows = wrap_line(document, head, wrap_width());
    place_cursor(document, place, rows);
    if (&document == gCurrentDocument)
        load_working_line();
    return rows;
}

LineNo unwrap_line_at(Document& document, LineNo lineNo) {
    const LineNo head = run_head(document, lineNo);
    const TextLine* line = find_line(document, head);
    if (!line || !(line->flags & (kSoftRow | kSoftHead)))
        return head;
    const WrapGuard guard{document};
    const LineNo last = (line->flags & kSoftHead) ? run_end(document, head) : head;
    const CursorInRun place = cursor_in_run(document, head, last);
    replace_run(document, head, last, {joined_run(document, head, last)});
    place_cursor(document, place, 1);
    if (&document == gCurrentDocument)
        load_working_line();
    return head;
}

int rewrap_visible_lines(Document& document) {
    if (gScreenReflow == 0 || never_wrapped(document))
        return -1;
    const LineNo top = std::max<LineNo>(document.currentLineNo - document.row, 0);
    int rows = 0;
    LineNo lineNo = run_head(document, top);
    for (int logical = 0; logical < gTextRows && lineNo <= last_line_no(document); ++logical) {
        const int made = std::max(rewrap_line_at(document, lineNo), 1);
        rows += made;
        lineNo = run_head(document, lineNo) + made;
    }
    settle_cursor();
    return rows;
}

void wrap_all_lines(Document& document) {
    if (gScreenReflow == 0 || never_wrapped(document))
        return;
    const WrapGuard guard{document};
    const ScopedValue noUndo(gUndoSuspended, true);
    const int width = wrap_width();
    const LineNo current = document.currentLineNo;
    for (LineNo lineNo = 0; lineNo <= last_line_no(document);)
        lineNo += std::max(wrap_line(document, lineNo, width), 1);
    document.joinSoftWraps = true;
    goto_line(document, std::min(current, last_line_no(document)));
}

void join_all_soft_lines(Document& document) {
    if (document.bigFile)
        return;
    const WrapGuard guard{document};
    const ScopedValue noUndo(gUndoSuspended, true);
    const LineNo current = document.currentLineNo;
    for (LineNo lineNo = 0; lineNo <= last_line_no(document); ++lineNo) {
        const TextLine* line = find_line(document, lineNo);
        if (!(line->flags & (kSoftRow | kSoftHead)))
            continue;
        const LineNo last = (line->flags & kSoftHead) ? run_end(document, lineNo) : lineNo;
        replace_run(document, lineNo, last, {joined_run(document, lineNo, last)});
    }
    document.joinSoftWraps = false;
    goto_line(document, std::min(current, last_line_no(document)));
}
