// Editing whole lines at the cursor: inserting, deleting, splitting, joining and exchanging them.
#pragma once

#include "docstore/model/document.h"

// Adds an empty line below and moves onto it. The first keeps the cursor's column; the second goes to column 0.
void open_line_below();
void cmd_insert_line();

// Keeps the text for `undelete line`. True when it was the last line. In the command line, empties that.
bool delete_line_keep();

// The new line is indented like the old one, or by the margins.
void split_line();

// Pulls up the next line without its indent, with a blank between two Latin words. The cursor stays.
void join_with_next_line();
void cmd_join();

// The cursor follows its line. At an end of the document, leaves a "Cursor/…" key pending instead.
enum class Neighbour { Above = -1, Below = 1 };
void exchange_lines(Neighbour neighbour);

// For a command that edits the text even while the cursor is in the command line: the cursor is in the text for the
// length of the scope. False, with the reason pending, when the text is read-only.
class [[nodiscard]] TextEdit {
public:
    TextEdit();
    ~TextEdit();
    TextEdit(const TextEdit&) = delete;
    TextEdit& operator=(const TextEdit&) = delete;

    explicit operator bool() const { return allowed_; }

private:
    Document* document_;
    bool wasInCommandLine_;
    bool allowed_;
};

// Makes this the cursor's line, unless it already is, and keeps the cursor's column. False, with "Edit/LineTooLong"
// pending, when it does not fit.
bool set_cursor_line_text(std::wstring_view text);
