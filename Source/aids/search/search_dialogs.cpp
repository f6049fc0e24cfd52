#include "aids/search/search_dialogs.h"

#include "StdLib/dialog_items.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "aids/search/many_files.h"
#include "aids/search/replace_loop.h"
#include "aids/search/search_ids.h"
#include "aids/search/search_run.h"
#include "aids/search/search_state.h"
#include "aids/search/search_steps.h"
#include "docstore/settings/messages.h"
#include "edit/marks/mark.h"
#include "macro/interpreter/command.h"
#include "screen/app/lifetime.h"
#include "screen/app/main_window.h"
#include "screen/app/progress.h"

#include <windows.h>

#include <shlobj.h>

#include <deque>
#include <optional>

namespace {

constexpr std::size_t kHistoryEntries = 19;
constexpr int kMaxSearchLetters = 8;
constexpr int kMaxReplaceLetters = 10;
constexpr int kMaxFileSpecUnits = 100;

// The controls of one dialog, and which letter each check box stands for.
struct LetterBox {
    wchar_t letter;
    int control;
};

struct DialogLayout {
    DialogKind kind;
    const wchar_t* resource;
    int pattern;
    int replacement; // 0 in the search dialog
    int anchors[6];  // any, sentence start, line start, line end, empty line, regular expression
    int options;
    int fileSpec;
    int browse;
    int files;
    int subfolders;
    int across;
    int maxLetters;
    std::initializer_list<LetterBox> letters;
    std::initializer_list<int> offForFiles; // the boxes that mean nothing for many files
};

const DialogLayout kSearchLayout{
    .kind = DialogKind::Search,
    .resource = L"QX_SEARCH_DIALOG",
    .pattern = IDC_SEARCH_PATTERN,
    .replacement = 0,
    .anchors = {IDC_SEARCH_ANY, IDC_SEARCH_SENTENCE, IDC_SEARCH_LINE_START, IDC_SEARCH_LINE_END, IDC_SEARCH_EMPTY_LINE,
                IDC_SEARCH_REGEX},
    .options = IDC_SEARCH_OPTIONS,
    .fileSpec = IDC_SEARCH_FILE_SPEC,
    .browse = IDC_SEARCH_BROWSE,
    .files = IDC_SEARCH_FILES,
    .subfolders = IDC_SEARCH_SUBFOLDERS,
    .across = IDC_SEARCH_ACROSS,
    .maxLetters = kMaxSearchLetters,
    .letters = {{L'*', IDC_SEARCH_ALL},
                {L'-', IDC_SEARCH_UP},
                {L'm', IDC_SEARCH_MARK},
                {L'e', IDC_SEARCH_CASE},
                {L'w', IDC_SEARCH_WORD},
                {L'r', IDC_SEARCH_RESULTS},
                {L'a', IDC_SEARCH_FROM_EDGE},
                {L'c', IDC_SEARCH_ACROSS}},
    .offForFiles = {IDC_SEARCH_ALL, IDC_SEARCH_UP, IDC_SEARCH_MARK, IDC_SEARCH_RESULTS, IDC_SEARCH_FROM_EDGE},
};

const DialogLayout kReplaceLayout{
    .kind = DialogKind::Replace,
    .resource = L"QX_REPLACE_DIALOG",
    .pattern = IDC_REPLACE_PATTERN,
    .replacement = IDC_REPLACE_NEW,
    .anchors = {IDC_REPLACE_ANY, IDC_REPLACE_SENTENCE, IDC_REPLACE_LINE_START, IDC_REPLACE_LINE_END,
                IDC_REPLACE_EMPTY_LINE, IDC_REPLACE_REGEX},
    .options = IDC_REPLACE_OPTIONS,
    .fileSpec = IDC_REPLACE_FILE_SPEC,
    .browse = IDC_REPLACE_BROWSE,
    .files = IDC_REPLACE_FILES,
    .subfolders = IDC_REPLACE_SUBFOLDERS,
    .across = IDC_REPLACE_ACROSS,
    .maxLetters = kMaxReplaceLetters,
    .letters = {{L'*', IDC_REPLACE_ALL},
                {L'-', IDC_REPLACE_UP},
                {L'm', IDC_REPLACE_MARK},
                {L'e', IDC_REPLACE_CASE},
                {L'w', IDC_REPLACE_WORD},
                {L'r', IDC_REPLACE_RESULTS},
                {L'a', IDC_REPLACE_FROM_EDGE},
                {L'q', IDC_REPLACE_ASK},
                {L'd', IDC_REPLACE_DELETE},
                {L'c', IDC_REPLACE_ACROSS}},
    .offForFiles = {IDC_REPLACE_ALL, IDC_REPLACE_UP, IDC_REPLACE_MARK, IDC_REPLACE_RESULTS, IDC_REPLACE_FROM_EDGE,
                    IDC_REPLACE_ASK},
};

struct DialogMemory {
    std::deque<SearchDialogRecord> history; // the oldest first
    SearchDialogRecord record;
};

DialogMemory gSearchMemory;
DialogMemory gReplaceMemory;

DialogMemory& memory_of(DialogKind kind) {
    return kind == DialogKind::Search ? gSearchMemory : gReplaceMemory;
}

// One search or replace dialog is open at a time.
struct OpenDialog {
    const DialogLayout* layout = nullptr;
    std::optional<std::size_t> selected; // the history entry that the fields still equal
    bool writingOptions = false;
};

OpenDialog gOpen;

// Many files, or the current document.
void show_files_choice(HWND dialog, bool files) {
    const DialogLayout& layout = *gOpen.layout;
    tick(dialog, layout.files, files);
    for (const int control : {layout.fileSpec, layout.subfolders, layout.browse})
        enable(dialog, control, files);
    for (const int control : layout.offForFiles)
        enable(dialog, control, !files);
}

// Checks the boxes of the letters and drops any other character. True when all were kept.
bool set_option_boxes(HWND dialog, std::wstring& letters) {
    const DialogLayout& layout = *gOpen.layout;
    for (const LetterBox& box : layout.letters)
        tick(dialog, box.control, false);
    bool files = false;
    bool subfolders = false;
    std::wstring kept;
    for (const wchar_t letter : letters) {
        const wchar_t lower = to_lower(letter);
        const auto box = std::ranges::find(layout.letters, lower, &LetterBox::letter);
        if (box != layout.letters.end())
            tick(dialog, box->control, true);
        else if (lower == L'<')
            files = true;
        else if (lower == L'/')
            subfolders = true;
        else
            continue;
        kept += letter;
    }
    show_files_choice(dialog, files || ticked(dialog, layout.files));
    if (subfolders)
        tick(dialog, layout.subfolders, true);
    const bool allKept = kept.size() == letters.size();
    letters = std::move(kept);
    return allKept;
}

void write_options(HWND dialog, std::wstring_view letters) {
    gOpen.writingOptions = true;
    SetDlgItemTextW(dialog, gOpen.layout->options, std::wstring(letters).c_str());
    gOpen.writingOptions = false;
    SendDlgItemMessageW(dialog, gOpen.layout->options, EM_SETSEL, letters.size(), letters.size());
}

void fill_dialog(HWND dialog, const SearchDialogRecord& record) {
    const DialogLayout& layout = *gOpen.layout;
    if (gOpen.selected)
        SendDlgItemMessageW(dialog, layout.pattern, CB_SETCURSEL, *gOpen.selected, 0);
    SetDlgItemTextW(dialog, layout.pattern, record.pattern.c_str());
    if (layout.replacement)
        SetDlgItemTextW(dialog, layout.replacement, record.replacement.c_str());
    for (const int control : layout.anchors)
        tick(dialog, control, false);
    tick(dialog, layout.anchors[static_cast<int>(record.anchor)], true);
    enable(dialog, layout.pattern, record.anchor != SearchDialogRecord::Anchor::EmptyLine);
    std::wstring letters = record.letters;
    write_options(dialog, letters);
    set_option_boxes(dialog, letters);
    std::wstring filesText = record.fileSpec;
    const bool files = !filesText.empty();
    tick(dialog, layout.subfolders, false);
    if (const std::size_t slash = to_lower(filesText).find(L"/s"); slash != std::wstring::npos) {
        filesText.erase(slash, 2);
        tick(dialog, layout.subfolders, true);
    }
    SetDlgItemTextW(dialog, layout.fileSpec, std::wstring(trim_blanks(filesText)).c_str());
    show_files_choice(dialog, files);
}

void init_dialog(HWND dialog) {
    const DialogLayout& layout = *gOpen.layout;
    DialogMemory& memory = memory_of(layout.kind);
    gOpen.selected.reset();
    for (const SearchDialogRecord& entry : memory.history) {
        SendDlgItemMessageW(dialog, layout.pattern, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.pattern.c_str()));
        if (layout.replacement)
            SendDlgItemMessageW(dialog, layout.replacement, CB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(entry.replacement.c_str()));
    }
    SendDlgItemMessageW(dialog, layout.options, EM_LIMITTEXT, layout.maxLetters, 0);
    SendDlgItemMessageW(dialog, layout.fileSpec, EM_LIMITTEXT, kMaxFileSpecUnits, 0);
    // A text marked in one line is what the user wants to find.
    if (gCurrentMark->is_in(gCurrentDocument) && gCurrentMark->line_count() == 1) {
        if (const auto marked = get_marked_text()) {
            gSearchState.pattern = truncated(*marked, kMaxPatternUnits);
            const auto entry = std::ranges::find(memory.history, gSearchState.pattern, &SearchDialogRecord::pattern);
            if (entry != memory.history.end()) {
                memory.record = *entry;
                gOpen.selected = static_cast<std::size_t>(entry - memory.history.begin());
            } else {
                memory.record = {.pattern = gSearchState.pattern};
            }
        }
    }
    fill_dialog(dialog, memory.record);
    tick(dialog, layout.across, gCrossLineDefault || ticked(dialog, layout.across));
    if (gSearchIsRegex) {
        for (const int control : layout.anchors)
            tick(dialog, control, false);
        tick(dialog, layout.anchors[5], true);
    }
}

SearchDialogRecord::Anchor checked_anchor(HWND dialog) {
    const DialogLayout& layout = *gOpen.layout;
    for (int choice = 0; choice < 6; ++choice) {
        if (ticked(dialog, layout.anchors[choice]))
            return static_cast<SearchDialogRecord::Anchor>(choice);
    }
    return SearchDialogRecord::Anchor::Any;
}

bool finish_dialog(HWND dialog) {
    const DialogLayout& layout = *gOpen.layout;
    DialogMemory& memory = memory_of(layout.kind);
    SearchDialogRecord& record = memory.record;
    record.pattern = truncated(control_text(dialog, layout.pattern), kMaxPatternUnits);
    if (layout.replacement)
        record.replacement = truncated(control_text(dialog, layout.replacement), kMaxPatternUnits);
    record.anchor = checked_anchor(dialog);
    const bool files = ticked(dialog, layout.files);
    record.fileSpec = files ? truncated(control_text(dialog, layout.fileSpec), kMaxFileSpecUnits) : L"";
    const bool subfolders = files && ticked(dialog, layout.subfolders);
    if (!gOpen.selected) {
        if (memory.history.size() == kHistoryEntries)
            memory.history.pop_front();
        memory.history.push_back(record);
    }
    SearchDialogRecord prepared = record;
    if (layout.kind == DialogKind::Search && files && prepared.fileSpec.empty())
        prepared.fileSpec = L"*.*";
    prepare_dialog_search(prepared, layout.kind, ticked(dialog, layout.across), subfolders);
    return true;
}

void toggle_letter(HWND dialog, const LetterBox& box) {
    std::wstring letters = to_lower(truncated(control_text(dialog, gOpen.layout->options), gOpen.layout->maxLetters));
    if (!ticked(dialog, box.control)) {
        if (const std::size_t at = letters.find(box.letter); at != std::wstring::npos)
            letters.erase(at, 1);
    } else if (!contains(letters, box.letter)) {
        letters += box.letter;
    }
    memory_of(gOpen.layout->kind).record.letters = letters;
    write_options(dialog, letters);
    gOpen.selected.reset();
    SetFocus(GetDlgItem(dialog, gOpen.layout->options));
}

void options_changed(HWND dialog) {
    if (gOpen.writingOptions)
        return;
    gOpen.selected.reset();
    std::wstring letters(truncated(control_text(dialog, gOpen.layout->options), gOpen.layout->maxLetters));
    if (!set_option_boxes(dialog, letters))
        write_options(dialog, letters);
    memory_of(gOpen.layout->kind).record.letters = letters;
}

void choose_folder(HWND dialog) {
    BROWSEINFOW info{.hwndOwner = dialog, .ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE};
    PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&info);
    if (!list)
        return;
    wchar_t folder[MAX_PATH] = {};
    if (SHGetPathFromIDListW(list, folder))
        SetDlgItemTextW(dialog, gOpen.layout->fileSpec, folder);
    CoTaskMemFree(list);
}

// Enter moves on from field to field, and from the last one it is OK.
bool enter_pressed(HWND dialog) {
    const DialogLayout& layout = *gOpen.layout;
    const HWND focus = GetFocus();
    const auto holds = [&](int control) {
        const HWND window = GetDlgItem(dialog, control);
        return focus == window || GetParent(focus) == window;
    };
    const auto go_to = [&](int control) {
        SetFocus(GetDlgItem(dialog, control));
        SendDlgItemMessageW(dialog, control, EM_SETSEL, 0, -1);
    };
    if (holds(layout.pattern)) {
        go_to(layout.replacement ? layout.replacement : layout.options);
        return false;
    }
    if (layout.replacement && holds(layout.replacement)) {
        go_to(layout.options);
        return false;
    }
    if (holds(layout.options) && ticked(dialog, layout.files)) {
        go_to(layout.fileSpec);
        return false;
    }
    return holds(layout.options) || holds(layout.fileSpec);
}

INT_PTR CALLBACK search_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        gOpen = {reinterpret_cast<const DialogLayout*>(lParam)};
        init_dialog(dialog);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const DialogLayout& layout = *gOpen.layout;
    const int control = LOWORD(wParam);
    const int notification = HIWORD(wParam);
    if (control == IDOK) {
        if (enter_pressed(dialog) && finish_dialog(dialog))
            EndDialog(dialog, IDOK);
    } else if (control == IDC_SEARCH_OK) {
        if (finish_dialog(dialog))
            EndDialog(dialog, IDOK);
    } else if (control == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
    } else if (control == layout.options && notification == EN_CHANGE) {
        options_changed(dialog);
    } else if (control == layout.fileSpec && notification == EN_CHANGE) {
        gOpen.selected.reset();
    } else if (control == layout.pattern && notification == CBN_SELCHANGE) {
        const LRESULT index = SendDlgItemMessageW(dialog, layout.pattern, CB_GETCURSEL, 0, 0);
        DialogMemory& memory = memory_of(layout.kind);
        if (index >= 0 && static_cast<std::size_t>(index) < memory.history.size()) {
            memory.record = memory.history[index];
            gOpen.selected = index;
            fill_dialog(dialog, memory.record);
        }
    } else if ((control == layout.pattern || control == layout.replacement) && notification == CBN_EDITCHANGE) {
        gOpen.selected.reset();
    } else if (control == layout.files && notification == BN_CLICKED) {
        show_files_choice(dialog, ticked(dialog, layout.files));
        SetFocus(GetDlgItem(dialog, ticked(dialog, layout.files) ? layout.fileSpec : layout.options));
        gOpen.selected.reset();
    } else if (control == layout.subfolders && notification == BN_CLICKED) {
        SetFocus(GetDlgItem(dialog, layout.fileSpec));
    } else if (control == layout.browse) {
        choose_folder(dialog);
    } else if (const auto anchor = std::ranges::find(layout.anchors, control); anchor != std::end(layout.anchors)) {
        const bool emptyLine = control == layout.anchors[4];
        if (emptyLine)
            SetDlgItemTextW(dialog, layout.pattern, L"");
        enable(dialog, layout.pattern, !emptyLine);
        if (!emptyLine)
            SetFocus(GetDlgItem(dialog, layout.pattern));
        gOpen.selected.reset();
    } else if (const auto box = std::ranges::find(layout.letters, control, &LetterBox::control);
               box != layout.letters.end() && notification == BN_CLICKED) {
        toggle_letter(dialog, *box);
    } else {
        return FALSE;
    }
    return TRUE;
}

bool show_dialog(const DialogLayout& layout) {
    if (gBatchMode || !gCurrentDocument)
        return false;
    return DialogBoxParamW(gInstance, layout.resource, gMainWindow, search_dialog_proc,
                           reinterpret_cast<LPARAM>(&layout)) == IDOK;
}

void cmd_search() {
    if (show_dialog(kSearchLayout))
        run_dialog_search(DialogKind::Search);
}

void cmd_replace() {
    gReplacePieces.clear(); // the dialog's replacement is always plain text
    if (show_dialog(kReplaceLayout))
        run_dialog_search(DialogKind::Replace);
}

constexpr CommandEntry kDialogCommands[] = {
    {L"search", cmd_search},
    {L"replace", cmd_replace, kChangesDocument},
};
const Registration kCommandsRegistered(kDialogCommands);

} // namespace

void prepare_dialog_search(const SearchDialogRecord& record, DialogKind kind, bool acrossLines, bool subfolders) {
    using Anchor = SearchDialogRecord::Anchor;
    SearchState& state = gSearchState;
    state.clear_options();
    apply_search_options(record.letters);
    if (acrossLines)
        state.acrossLines = true;
    state.pattern = truncated(record.pattern, kMaxPatternUnits);
    state.fileSpec = record.fileSpec.empty() ? L"" : concat(record.fileSpec, subfolders ? L" /s" : L"");
    state.operation = kind == DialogKind::Search ? SearchOperation::Search : SearchOperation::Replace;
    state.replacement = kind == DialogKind::Replace ? truncated(record.replacement, kMaxPatternUnits) : L"";
    gReplacePieces.clear();
    state.anchor = {};
    state.patternLength = length_of(state.pattern);
    const bool anchored = record.anchor != Anchor::Any && record.anchor != Anchor::Regex;
    state.anchorMode = anchored ? AnchorMode::Dialog : AnchorMode::None;
    switch (record.anchor) {
    case Anchor::SentenceStart: state.anchor.start = StartAnchor::FirstNonBlank; break;
    case Anchor::LineStart: state.anchor.start = StartAnchor::LineStart; break;
    case Anchor::LineEnd: state.anchor.end = EndAnchor::LastNonBlank; break;
    case Anchor::EmptyLine:
        state.anchor = {StartAnchor::FirstNonBlank, EndAnchor::LastNonBlank};
        state.pattern.clear();
        state.patternLength = 0;
        break;
    case Anchor::Any:
    case Anchor::Regex: break;
    }
    gCrossLineDefault = acrossLines;
    gSearchIsRegex = record.anchor == Anchor::Regex;
    gSearchLineEnd.clear();
}

void run_dialog_search(DialogKind kind) {
    Document& document = *gCurrentDocument;
    const std::wstring fileSpec = gSearchState.fileSpec;
    std::optional<ProgressDialog> progress;
    if (kind == DialogKind::Search && !fileSpec.empty()) {
        progress.emplace(get_message_text(L"BigFile/ProgressMultiSearchTitle"));
        start_file_progress();
    } else if (kind == DialogKind::Search && document.bigFile) {
        progress.emplace(get_message_text(L"BigFile/ProgressSearchTitle"));
        gProgressBaseLine = document.currentLineNo;
    }
    const ScopedValue shown(gSearchProgress, progress ? &*progress : nullptr);
    if (!fileSpec.empty())
        search_in_files(fileSpec);
    else
        run_search();
    if (progress && gErrorKey == L"Process/UserBreak") {
        gErrorKey = {};
        gInfoKey = L"BigFile/SearchAbort";
    }
}
