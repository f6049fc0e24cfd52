#include "support/editor_test.h"

#include "StdLib/path.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/encoding/code_pages.h"
#include "docstore/model/line_store.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/notices.h"
#include "edit/services.h"
#include "macro/interpreter/run.h"
#include "macro/keys/dispatch.h"
#include "macro/ui/macro_dialogs.h"
#include "macro/variables/variables.h"

#include <deque>
#include <filesystem>
#include <fstream>

namespace {

std::deque<int> gBoxAnswers;
std::deque<std::function<void(HWND)>> gDialogAnswers;
std::vector<std::wstring> gBoxTexts;
std::vector<std::wstring> gBoxCaptions;

int WINAPI answer_box(HWND, LPCWSTR text, LPCWSTR caption, UINT) {
    gBoxTexts.push_back(text);
    gBoxCaptions.push_back(caption);
    if (gBoxAnswers.empty()) {
        ADD_FAILURE() << "Unexpected message box \"" << printable(caption) << "\": " << printable(text);
        return IDCANCEL;
    }
    const int answer = gBoxAnswers.front();
    gBoxAnswers.pop_front();
    return answer;
}

void answer_dialog(HWND dialog) {
    if (gDialogAnswers.empty()) {
        ADD_FAILURE() << "Unexpected dialog \"" << printable(window_text(dialog)) << "\"";
        SendMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
        return;
    }
    const auto answer = std::move(gDialogAnswers.front());
    gDialogAnswers.pop_front();
    answer(dialog);
}

} // namespace

void click(HWND dialog, int control) {
    SendMessageW(GetDlgItem(dialog, control), BM_CLICK, 0, 0);
}

void send_key(WPARAM key) {
    const HWND focus = GetFocus();
    SendMessageW(focus, WM_KEYDOWN, key, 0);
    if (key == VK_SPACE)
        SendMessageW(focus, WM_KEYUP, key, 0);
}

void send_text(std::wstring_view text) {
    const HWND focus = GetFocus();
    for (const wchar_t unit : text)
        SendMessageW(focus, WM_CHAR, unit, 0);
}

EditorTest::EditorTest() {
    gMessageBoxCall = answer_box;
    gMacroDialogShown = answer_dialog;
    gDialogAnswers.clear();
    gBoxAnswers.clear();
    gBoxTexts.clear();
    gBoxCaptions.clear();
    reset_editor();
}

EditorTest::~EditorTest() {
    EXPECT_EQ(gBoxAnswers.size(), 0u) << "An expected message box never came.";
    EXPECT_EQ(gDialogAnswers.size(), 0u) << "An expected dialog never came.";
    gMacroDialogShown = nullptr;
    // Tests without this fixture run from the program folder.
    SetCurrentDirectoryW(gProgramDir.c_str());
}

void EditorTest::set_text(std::wstring_view lines) {
    Document& document = *gCurrentDocument;
    const ScopedValue keepTabs(gLoadTabWidth, 0);
    const ScopedValue noUndo(gUndoEnabled, false);
    const LineNo oldLines = document.totalLines;
    for (const std::wstring_view line : split(lines, L'\n'))
        append_line(document, line);
    delete_lines(document, 0, oldLines);
    select_line(0);
    document.charIndex = document.column = document.row = document.firstShownColumn = gGoalColumn = 0;
    document.modified = false;
}

std::wstring EditorTest::text() {
    return gCurrentDocument ? text_of(*gCurrentDocument) : L"(no document)";
}

std::wstring EditorTest::text_of(Document& document) {
    std::wstring joined;
    for (LineNo lineNo = 0; lineNo < document.totalLines; ++lineNo)
        joined.append(lineNo > 0 ? L"\n" : L"").append(line_text(document, lineNo));
    return joined;
}

std::wstring EditorTest::run(std::wstring_view macro) {
    gInfoKey = {};
    run_macro(macro);
    return std::wstring(std::exchange(gErrorKey, {}));
}

void EditorTest::press(std::wstring_view keyNames) {
    for (const std::wstring_view name : split(keyNames, L' ')) {
        const KeyDefEntry* key = find_key_by_name(name);
        ASSERT_NE(key, nullptr) << "No key is called " << printable(name);
        execute_key(key->code);
    }
}

void EditorTest::type(std::wstring_view text) {
    for (const wchar_t unit : text) {
        if (unit == L'\n')
            execute_key(kKeyEnter);
        else if (unit >= L' ' && unit <= L'~')
            execute_key(unit);
        else
            execute_ime_char(unit);
    }
}

std::wstring EditorTest::value(std::wstring_view reference) {
    const std::optional<Reference> resolved = resolve_variable_reference(reference);
    return resolved ? to_text(resolved->value) : L"(undefined)";
}

void EditorTest::check_edits(std::initializer_list<EditCase> cases) {
    for (const EditCase& edit : cases) {
        SCOPED_TRACE(printable(edit.macro));
        reset_documents();
        set_text(edit.before);
        EXPECT_EQ(printable(run(edit.macro)), printable(edit.error));
        EXPECT_EQ(printable(text()), printable(edit.after));
    }
}

std::wstring EditorTest::path(std::wstring_view name) {
    return has_drive(name) ? std::wstring(name) : join_path(scratch_folder(), name);
}

void EditorTest::write_file(std::wstring_view name, std::string_view bytes) {
    const std::filesystem::path file = path(name);
    std::filesystem::create_directories(file.parent_path());
    EXPECT_TRUE(std::ofstream(file, std::ios::binary) << bytes << std::flush) << "Cannot write " << printable(name);
}

std::string EditorTest::read_file(std::wstring_view name) {
    std::optional<InputFile> file = InputFile::open(path(name));
    EXPECT_TRUE(file.has_value()) << "Cannot read " << printable(name);
    return file ? file->read(static_cast<std::size_t>(file->size())) : std::string();
}

void EditorTest::expect_box(int answer) {
    gBoxAnswers.push_back(answer);
}

void EditorTest::expect_dialog(std::function<void(HWND dialog)> act) {
    gDialogAnswers.push_back(std::move(act));
}

const std::vector<std::wstring>& EditorTest::boxes() {
    return gBoxTexts;
}

const std::vector<std::wstring>& EditorTest::box_captions() {
    return gBoxCaptions;
}

std::string printable(std::wstring_view text) {
    return encode(text, kCodePageUtf8);
}
