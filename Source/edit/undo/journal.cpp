#include "edit/undo/journal.h"

#include "docstore/model/lines.h"

#include <algorithm>
#include <ranges>

namespace {

SavedLines save_lines(Document& document, LineNo firstLineNo, LineNo endLineNo) {
    SavedLines saved;
    for (LineNo lineNo = firstLineNo; lineNo < endLineNo; ++lineNo) {
        const TextLine& line = *find_line(document, lineNo);
        saved.push_back({PoolString(line.view()), line.flags});
    }
    return saved;
}

// Returns the splice that takes this back again.
Splice take_back_splice(Document& document, const Splice& splice) {
    const LineNo firstLineNo = std::min(splice.firstLineNo, document.totalLines);
    const LineNo endLineNo = std::min(splice.end_line_no(), document.totalLines);
    const LineNo otherLines = document.totalLines - (endLineNo - firstLineNo);
    SavedLines replaced = save_lines(document, firstLineNo, endLineNo);
    // The old lines go in first, as a document that ran out of lines would get an empty one.
    LineNo lineNo = endLineNo;
    for (const SavedLine& line : splice.oldLines)
        restore_line_at(document, lineNo++, line.text, line.flags);
    delete_lines(document, firstLineNo, endLineNo - firstLineNo);
    return {firstLineNo, document.totalLines - otherLines, std::move(replaced)};
}

} // namespace

void Journal::record(Document& document, LineNo firstLineNo, LineNo oldCount, LineNo newCount) {
    if (oldCount != 1 || newCount != 1)
        savedLineNos_.clear();
    else if (!savedLineNos_.insert(firstLineNo).second)
        return;
    if (!touches_last_splice(firstLineNo, oldCount))
        splices_.push_back({firstLineNo});

    // The splice grows to take in the change. What lies within it already is new, and needs no saving.
    Splice& splice = splices_.back();
    const LineNo endLineNo = std::max(splice.end_line_no(), firstLineNo + oldCount);
    SavedLines above = save_lines(document, firstLineNo, splice.firstLineNo);
    SavedLines below = save_lines(document, splice.end_line_no(), endLineNo);
    splice.oldLines.splice(splice.oldLines.begin(), above);
    splice.oldLines.splice(splice.oldLines.end(), below);
    splice.firstLineNo = std::min(splice.firstLineNo, firstLineNo);
    splice.newCount = endLineNo - splice.firstLineNo - oldCount + newCount;
}

Journal Journal::take_back(Document& document) const {
    Journal inverse;
    for (const Splice& splice : splices_ | std::views::reverse)
        inverse.splices_.push_back(take_back_splice(document, splice));
    return inverse;
}

bool Journal::touches_last_splice(LineNo firstLineNo, LineNo count) const {
    return !splices_.empty() && firstLineNo <= splices_.back().end_line_no() &&
           firstLineNo + count >= splices_.back().firstLineNo;
}
