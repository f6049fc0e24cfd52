#include "docstore/browse/marks.h"

#include "StdLib/file.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/browse/listing.h"
#include "docstore/browse/navigation.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/messages.h"
#include "edit/services.h"
#include "macro/services.h"
#include "screen/services.h"

#include <shellapi.h>

namespace {

// The colouring rule of the lines that hold a mark cell.
constexpr std::wstring_view kColourMarked = L"[set paircolor \u0002 LINE BLUE BLACK+ IN .DIR;.DIR1;.FTPDIR]";
constexpr std::wstring_view kUncolourMarked = L"[set paircolor \u0002 LINE RESET IN .DIR;.DIR1;.FTPDIR]";
constexpr std::wstring_view kResetColours = L"[set paircolor \u0002 LINE RESET]";
constexpr std::wstring_view kColourListings = L"[set paircolor \u0002 LINE BLUE BLACK+ IN .DIR;.DIR1]";

int gDirMarkCount = 0;
LineNo gDirLastMark = 0;
Document* gDirMarkDocument = nullptr;
LineNo gDirMarkCursor = 0;

bool recycle_through_shell(std::span<const std::wstring> paths) {
    std::wstring list;
    for (const std::wstring& path : paths)
        list.append(path).push_back(L'\0');
    list.push_back(L'\0');
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = list.c_str();
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    return SHFileOperationW(&operation) == 0 && !operation.fAnyOperationsAborted;
}

// Index of the mark cell in a line; none where the line is too short to have one.
std::optional<int> mark_cell_index(std::wstring_view line) {
    const Extent cell = index_of_column(line, listing_layout().nameColumns);
    if (cell.columns != listing_layout().nameColumns || cell.units >= length_of(line))
        return std::nullopt;
    return cell.units;
}

// Sets the cell of the current line; false when it already was so, or the line is no real entry.
bool set_mark_cell(bool marked) {
    Document& listing = *gCurrentDocument;
    if (!is_real_entry(gLineBuf, listing.currentLineNo))
        return false;
    const auto cell = mark_cell_index(gLineBuf);
    if (!cell || (gLineBuf[*cell] == kMarkCell) == marked)
        return false;
    gLineBuf[*cell] = marked ? kMarkCell : L' ';
    // The count of marks follows the cells, so an undo must not change a cell behind its back.
    const ScopedValue unrecorded(gUndoEnabled, false);
    store_line();
    listing.modified = false;
    return true;
}

void count_mark(bool marked) {
    gDirMarkDocument = gCurrentDocument;
    if (marked) {
        gDirLastMark = gCurrentDocument->currentLineNo;
        if (++gDirMarkCount == 1)
            run_macro(kColourMarked);
    } else if (--gDirMarkCount == 0) {
        run_macro(kUncolourMarked);
    }
}

void toggle_mark() {
    const bool marked = !is_marked_line(gLineBuf, listing_layout());
    if (set_mark_cell(marked))
        count_mark(marked);
}

void cmd_dir_mark() {
    if (is_listing_document())
        toggle_mark();
}

void cmd_dir_marks() {
    if (!is_listing_document())
        return;
    if (gDirMarkCount == 0 || gDirMarkDocument != gCurrentDocument)
        return toggle_mark();
    Document& listing = *gCurrentDocument;
    const LineNo cursorLineNo = listing.currentLineNo;
    const LineNo first = std::min(gDirLastMark, cursorLineNo);
    const LineNo last = std::max(gDirLastMark, cursorLineNo);
    for (LineNo lineNo = first; lineNo <= last; ++lineNo) {
        select_line(lineNo);
        if (set_mark_cell(true))
            ++gDirMarkCount;
    }
    select_line(cursorLineNo);
}

// The listing of the marks is current while `act` runs; the document that was current is again afterwards.
template <typename Act>
void in_mark_listing(Act act) {
    Document* const previous = gCurrentDocument;
    const LineNo lineNo = previous->currentLineNo;
    make_current(*gDirMarkDocument);
    const LineNo markLineNo = gCurrentDocument->currentLineNo;
    act(*gCurrentDocument);
    select_line(markLineNo);
    make_current(*previous);
    select_line(lineNo);
}

void cmd_dir_reset() {
    if (gDirMarkCount == 0)
        return;
    if (gDirMarkDocument)
        in_mark_listing([](Document& listing) {
            const ListingLayout& layout = listing_layout(listing);
            for (LineNo lineNo = layout.firstEntryLineNo; lineNo < listing.totalLines; ++lineNo)
                if (is_marked_line(line_text(listing, lineNo), layout)) {
                    select_line(lineNo);
                    set_mark_cell(false);
                }
        });
    forget_listing_marks();
    run_macro(kResetColours);
    run_macro(kColourListings);
}

// From a line on, the path of the first marked entry; "NULL" when there is none.
std::wstring next_marked_from(LineNo fromLineNo) {
    std::wstring result = L"NULL";
    gDirMarkCursor = 0;
    if (gDirMarkCount == 0 || !gDirMarkDocument)
        return result;
    in_mark_listing([&](Document& listing) {
        const ListingLayout& layout = listing_layout(listing);
        for (LineNo lineNo = std::max(fromLineNo, layout.firstEntryLineNo); lineNo < listing.totalLines; ++lineNo) {
            const std::wstring_view line = line_text(listing, lineNo);
            if (is_marked_line(line, layout) && is_real_entry(line, lineNo)) {
                result = listing_entry_path(std::wstring(line)).value_or(L"NULL");
                gDirMarkCursor = lineNo;
                return;
            }
        }
    });
    return result;
}

std::wstring var_FirstDirMarkFile() {
    return next_marked_from(0);
}

std::wstring var_NextDirMarkFile() {
    if (gDirMarkCursor == 0)
        return L"NULL";
    return next_marked_from(gDirMarkCursor + 1);
}

void forget_marks_in(Document& document) {
    if (&document == gDirMarkDocument)
        forget_listing_marks();
}

constexpr CommandEntry kMarkCommands[] = {
    {L"dir.mark", cmd_dir_mark},
    {L"dir.marks", cmd_dir_marks},
    {L"dir.reset", cmd_dir_reset},
};
const Registration kCommandsRegistered(kMarkCommands);

constexpr SysVarEntry kMarkVariables[] = {
    {L"FirstDirMarkFile", var_FirstDirMarkFile, kHoldsPath},
    {L"NextDirMarkFile", var_NextDirMarkFile, kHoldsPath},
};
const Registration kVariablesRegistered(kMarkVariables);

constexpr DocumentObserver kObservers[] = {{forget_marks_in}};
const Registration kObserversRegistered(kObservers);

} // namespace

bool (*gRecycleFiles)(std::span<const std::wstring> paths) = recycle_through_shell;

void forget_listing_marks() {
    gDirMarkCount = 0;
    gDirLastMark = 0;
    gDirMarkDocument = nullptr;
    gDirMarkCursor = 0;
}

std::vector<std::wstring> marked_entry_paths() {
    std::vector<std::wstring> paths;
    Document& listing = *gCurrentDocument;
    const ListingLayout& layout = listing_layout(listing);
    for (LineNo lineNo = layout.firstEntryLineNo; lineNo < listing.totalLines; ++lineNo) {
        const std::wstring line(line_text(listing, lineNo));
        if (is_marked_line(line, layout) && is_real_entry(line, lineNo))
            if (auto path = listing_entry_path(line))
                paths.push_back(std::move(*path));
    }
    return paths;
}

void delete_marked_entries() {
    const std::vector<std::wstring> paths = marked_entry_paths();
    if (paths.empty())
        return;
    open_message(get_message_text(L"File/Deleting"));
    gError = gRecycleFiles(paths) ? 0 : 1;
    close_message();
    // The lines of what went go too; the rest keeps the descriptions typed into it and any mark that failed.
    Document& listing = *gCurrentDocument;
    store_line();
    const ListingLayout& layout = listing_layout(listing);
    LineNo cursorLineNo = listing.currentLineNo;
    // An undo would bring back the lines of files that are gone.
    const ScopedValue unrecorded(gUndoEnabled, false);
    for (LineNo lineNo = listing.totalLines - 1; lineNo >= layout.firstEntryLineNo; --lineNo) {
        const std::wstring line(line_text(listing, lineNo));
        if (!is_marked_line(line, layout) || !is_real_entry(line, lineNo))
            continue;
        const auto path = listing_entry_path(line);
        if (path && path_exists(*path))
            continue;
        delete_lines(listing, lineNo, 1);
        if (cursorLineNo > lineNo)
            --cursorLineNo;
        if (--gDirMarkCount == 0)
            run_macro(kUncolourMarked);
    }
    listing.modified = false;
    if (gDirMarkCount == 0)
        forget_listing_marks();
    select_line(std::min(cursorLineNo, listing.totalLines - 1));
    refresh_screen(Repaint::Everything);
}
