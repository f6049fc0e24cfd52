// Changing, undoing and redoing a whole text in one step takes time in proportion to its lines.
#include "harness.h"

#include "docstore/model/lines.h"
#include "edit/undo/journal.h"

namespace {

double seconds_for(LineNo lines, LineNo stride) {
    Document document;
    for (LineNo lineNo = 0; lineNo < lines; ++lineNo)
        append_line(document, L"天地玄黃，宇宙洪荒 and a few words");
    return best_seconds(3, [&] {
        Journal journal;
        for (LineNo lineNo = lines - 1; lineNo >= 0; lineNo -= stride) {
            journal.record(document, lineNo, 1, 1);
            replace_line_at(document, lineNo, L"日月盈昃");
        }
        const Journal undoneAgain = journal.take_back(document).take_back(document);
    });
}

const Benchmark kUndo("undo", [] {
    report_ratio("undoing and redoing 200,000 lines, against 100,000", seconds_for(200'000, 1), seconds_for(100'000, 1),
                 2.5);
    report_ratio("the same for every other line", seconds_for(200'000, 2), seconds_for(100'000, 2), 2.5);
});

} // namespace
