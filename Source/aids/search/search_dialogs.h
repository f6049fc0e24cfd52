// The dialogs of `search` and `replace`, and the histories of their patterns, which last as long as the program.
#pragma once

#include <string>

// One remembered search or replace, and what the dialog is editing.
struct SearchDialogRecord {
    enum class Anchor { Any, SentenceStart, LineStart, LineEnd, EmptyLine, Regex };

    std::wstring pattern;
    std::wstring replacement; // a replace's
    Anchor anchor = Anchor::Any;
    std::wstring letters;  // option letters, at most 8 (a replace's 10)
    std::wstring fileSpec; // empty for the current document
};

enum class DialogKind { Search, Replace };

// What the OK button does with the dialog's record and boxes: prepares the search state from them.
void prepare_dialog_search(const SearchDialogRecord& record, DialogKind kind, bool acrossLines, bool subfolders);

// Runs the prepared dialog search: over the files that its pattern names, or in the current document.
void run_dialog_search(DialogKind kind);
