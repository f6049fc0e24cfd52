// The fixture of tests that use the editor: text in, macro, text out. Each test begins as reset_editor leaves things,
// and a message box that it did not expect fails it.
#pragma once

#include "StdLib/dialog_items.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/messages.h"
#include "support/editor_state.h"

#include <gmock/gmock.h>

#include <functional>

struct EditCase {
    std::wstring before;
    std::wstring macro;
    std::wstring after;
    std::wstring error = {}; // the key that the macro fails with
};

class EditorTest : public testing::Test {
public:
    // The current document, its lines joined by "\n". Setting it keeps tabs, puts the cursor at the top and leaves
    // the document unmodified.
    static void set_text(std::wstring_view lines);
    static std::wstring text();
    static std::wstring text_of(Document& document);

    // Returns the pending error key, empty on success, and clears it. gInfoKey is then this macro's.
    static std::wstring run(std::wstring_view macro);

    // As the user would, through the shipped bindings: keys by their names, with blanks between them ("home c-z"), and
    // text, in which "\n" is Enter. The outcome is shown, so look for it in status_text().
    static void press(std::wstring_view keyNames);
    static void type(std::wstring_view text);

    // A reference such as "%Line", as text; "(undefined)" when there is no such variable.
    static std::wstring value(std::wstring_view reference);

    // Each case starts from a new document, the only one open. Options and definitions carry over.
    static void check_edits(std::initializer_list<EditCase> cases);

    // A name that is not a full path is taken in the scratch folder. Writing makes the folders on the way.
    static std::wstring path(std::wstring_view name);
    static void write_file(std::wstring_view name, std::string_view bytes);
    static std::string read_file(std::wstring_view name);

    // Queues the answer to one box. The test fails if that box never comes.
    static void expect_box(int answer = IDOK);
    // Queues what the user does in one macro dialog, once it is shown and has the focus. The test fails if it never
    // comes, and a dialog that none was queued for fails it and is ended with Esc.
    static void expect_dialog(std::function<void(HWND dialog)> act);
    static const std::vector<std::wstring>& boxes();
    static const std::vector<std::wstring>& box_captions();

protected:
    // Here rather than in SetUp, so that a derived fixture's members find the editor ready.
    EditorTest();
    ~EditorTest() override;
};

// What a user does in a dialog: a key to the control with the focus, or characters typed into it.
void send_key(WPARAM key);
void click(HWND dialog, int control);
void send_text(std::wstring_view text);

// For SCOPED_TRACE and failure texts, which are UTF-8.
std::string printable(std::wstring_view text);
