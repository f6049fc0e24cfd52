// What happened to the lines of one document, kept so that it can be taken back. Taking it back yields the journal
// of that change in turn, which is why undo and redo are one mechanism.
#pragma once

#include "StdLib/KmrMem.h"
#include "docstore/model/document.h"

#include <list>
#include <set>

struct SavedLine {
    PoolString text;
    std::uint16_t flags = 0;
};

using SavedLines = std::list<SavedLine, PoolAllocator<SavedLine>>;

// The `newCount` lines from `firstLineNo` on stand where `oldLines` stood.
struct Splice {
    LineNo firstLineNo = 0;
    LineNo newCount = 0;
    SavedLines oldLines = {};

    LineNo end_line_no() const { return firstLineNo + newCount; }
};

class Journal {
public:
    // These lines of the document are about to be replaced by `newCount` others.
    void record(Document& document, LineNo firstLineNo, LineNo oldCount, LineNo newCount);

    // The document may have changed since: what lies past its end is then taken to lie at its end.
    [[nodiscard]] Journal take_back(Document& document) const;

    // The oldest first.
    const std::vector<Splice>& splices() const { return splices_; }

private:
    bool touches_last_splice(LineNo firstLineNo, LineNo count) const;

    std::vector<Splice> splices_;
    // The lines changed since lines last came or went. Their next change needs no second copy.
    std::set<LineNo, std::less<>, PoolAllocator<LineNo>> savedLineNos_;
};
