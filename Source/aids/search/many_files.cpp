#include "aids/search/many_files.h"

#include "StdLib/file.h"
#include "StdLib/path.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "aids/search/search_results.h"
#include "aids/search/search_state.h"
#include "aids/search/search_steps.h"
#include "aids/search/text_match.h"
#include "docstore/encoding/code_pages.h"
#include "docstore/encoding/text_file.h"
#include "docstore/files/file_names.h"
#include "docstore/files/load.h"
#include "docstore/files/open.h"
#include "docstore/model/line_store.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/cursor/cursor.h"
#include "macro/variables/results.h"
#include "screen/app/progress.h"

#include <windows.h>

#include <vector>

namespace {

constexpr int kMaxSearchedUnits = 16384;
constexpr int kShownLineUnits = 16381;
constexpr int kFileTabWidth = 8;

int gFilesSearched = 0;
bool gSaveFailed = false; // a file with hits was kept as it was
int gProgressDone = 1;
int gProgressTotal = 100;

struct FolderEntries {
    std::vector<std::wstring> files;
    std::vector<std::wstring> folders;
};

// Listed before anything is written, so that the walk never meets a file that it has just rewritten.
FolderEntries list_folder(const std::wstring& folder, std::wstring_view pattern) {
    FolderEntries entries;
    for_each_found(join_path(folder, pattern), [&](const WIN32_FIND_DATAW& found) {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            entries.files.emplace_back(found.cFileName);
    });
    for_each_found(join_path(folder, L"*.*"), [&](const WIN32_FIND_DATAW& found) {
        const std::wstring_view name = found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != L"." && name != L"..")
            entries.folders.emplace_back(name);
    });
    return entries;
}

// What a line is searched as: up to its first CR, with tabs expanded to every eighth column. `cut` tells that
// something of the line was left out, so that it cannot be written back from this.
std::wstring searched_text(std::wstring_view line, bool& cut) {
    const std::size_t end = line.find_first_of(L"\r\n");
    cut = end != std::wstring_view::npos;
    std::wstring text;
    for (const wchar_t unit : line.substr(0, end)) {
        if (unit == L'\t')
            text.append(kFileTabWidth - text.size() % kFileTabWidth, L' ');
        else
            text += unit;
    }
    if (length_of(text) > kMaxSearchedUnits) {
        text.resize(kMaxSearchedUnits);
        cut = true;
    }
    return text;
}

// A whole word in a file is one with a blank, or the line's start, before it and a blank, or the line's end, after it.
bool stands_between_blanks(std::wstring_view text, int index, int length) {
    const int end = index + length;
    return (index == 0 || text[index - 1] == L' ') && (end >= length_of(text) || text[end] == L' ');
}

std::wstring shown_line(const std::wstring& text) {
    return length_of(text) > kMaxSearchedUnits - 1 ? concat(text.substr(0, kShownLineUnits), L"...") : text;
}

// The line end of a line's bytes, in the file's code page.
std::string_view line_end_of(std::string_view bytes, int codePage) {
    for (const LineEnd end : {LineEnd::CrLf, LineEnd::Lf, LineEnd::Cr}) {
        const std::string endBytes = line_end_bytes(end, codePage);
        if (bytes.ends_with(endBytes))
            return bytes.substr(bytes.size() - endBytes.size());
    }
    return {};
}

// Whether a line's text, encoded again, gives the bytes that it was read from. A NUL byte, or bytes that are no
// character of the code page, are read as something else, and writing the line back would change them with its hit.
bool gives_its_bytes(std::wstring_view text, std::string_view bytes, int codePage) {
    std::string again;
    const std::string_view written = bytes.substr(0, bytes.size() - line_end_of(bytes, codePage).size());
    return encode_into(again, text, codePage) && again == written;
}

bool broken_off() {
    return poll_user_break() || gErrorKey == L"Process/UserBreak";
}

void show_file_progress(std::wstring_view fileName) {
    if (!gSearchProgress)
        return;
    const int percent = gProgressTotal > 0 ? gProgressDone * 100 / gProgressTotal : 0;
    const std::wstring text = format_message(L"BigFile/ProgressSearchFormat", fileName, percent, L'%');
    if (!gSearchProgress->set_progress(text, gProgressDone, gProgressTotal))
        gErrorKey = L"Process/UserBreak";
    if (gProgressDone++ == gProgressTotal * 8 / 10)
        gProgressTotal = gProgressTotal * 3 / 2;
}

struct FileOutcome {
    int hits = 0;
    bool broken = false;
};

// One file: its hits go to the results, and for a replace its changed lines into a copy that takes its place.
FileOutcome search_file(const std::wstring& path) {
    FileOutcome outcome;
    const SearchState& state = gSearchState;
    const bool replacing = state.operation == SearchOperation::Replace;
    const MatchCase matchCase = state.caseSensitive ? MatchCase::Match : MatchCase::Ignore;
    const HitRules rules{state.anchor, false}; // whole words are told apart by blanks alone, below
    const std::wstring_view pattern = state.pattern;
    auto file = InputFile::open(path);
    if (!file)
        return outcome;
    const TextTest test = is_text_file(*file);
    if (!test.is_text())
        return outcome;
    const int codePage = test.encoding.codePage;
    const LineEnd lineEnd = detect_line_end(*file, codePage);
    show_status_text(format_message(L"String/Searching", path));
    ++gFilesSearched;

    std::string output(test.encoding.bom ? byte_order_mark(codePage) : std::string_view());
    bool changed = false;
    bool unwritable = false;
    LineReader reader(*file, codePage, lineEnd);
    for (LineNo lineNo = 0;; ++lineNo) {
        const auto line = reader.read_text_line();
        if (!line)
            break;
        if (broken_off()) {
            outcome.broken = true;
            return outcome;
        }
        bool cut = false;
        const std::wstring read(*line);
        std::wstring text = searched_text(read, cut);
        bool lineChanged = false;
        bool dropped = false;
        int lineHits = 0;
        for (int from = 0; from <= length_of(text);) {
            const auto hit = find_forward(text, pattern, from, matchCase);
            if (!hit)
                break;
            if (check_search_anchors(text, *hit, length_of(pattern), rules) != HitVerdict::Accepted ||
                (state.wholeWord && !stands_between_blanks(text, *hit, length_of(pattern)))) {
                from = *hit + 1;
                continue;
            }
            ++lineHits;
            if (!replacing)
                break;
            if (state.deleteLines) {
                dropped = true;
                break;
            }
            text.replace(*hit, pattern.size(), state.replacement);
            lineChanged = true;
            from = *hit + length_of(state.replacement);
        }
        // A replaced line is listed as it is written.
        for (int n = 0; n < lineHits; ++n, ++outcome.hits)
            write_file_hit(lineNo, shown_line(text), outcome.hits);
        if (!replacing)
            continue;
        if (!lineChanged && !dropped) {
            output += reader.bytes(); // exactly as it was, line end and all
            continue;
        }
        changed = true;
        if (dropped)
            continue;
        if (cut || !gives_its_bytes(read, reader.bytes(), codePage) || !encode_into(output, text, codePage))
            unwritable = true;
        output += line_end_of(reader.bytes(), codePage);
    }
    if (file->failed())
        unwritable = true;
    if (outcome.hits > 0)
        write_file_summary(path, outcome.hits);
    file.reset();
    if (changed && (unwritable || !replace_file(path, output)))
        gSaveFailed = true;
    return outcome;
}

// The hits in a folder and, with /s, in its subfolders; empty after a break.
std::optional<int> search_folder(const std::wstring& folder, std::wstring_view pattern, bool subfolders) {
    const FolderEntries entries = list_folder(folder, pattern);
    int hits = 0;
    for (const std::wstring& name : entries.files) {
        show_file_progress(name);
        const FileOutcome outcome = search_file(join_path(folder, name));
        hits += outcome.hits;
        gSearchCount += outcome.hits;
        if (outcome.broken || error_pending())
            return std::nullopt;
    }
    if (!subfolders)
        return hits;
    for (const std::wstring& name : entries.folders) {
        const auto inner = search_folder(join_path(folder, name), pattern, subfolders);
        if (!inner)
            return std::nullopt;
        hits += *inner;
    }
    return hits;
}

} // namespace

void start_file_progress() {
    gProgressDone = 1;
    gProgressTotal = 100;
}

void search_in_files(std::wstring_view fileSpec) {
    std::wstring_view wanted = trim_blanks(fileSpec);
    bool subfolders = false;
    if (const std::size_t slash = wanted.find(L'/');
        slash != std::wstring_view::npos && to_upper(unit_at(wanted, static_cast<int>(slash) + 1)) == L'S') {
        subfolders = true;
        wanted = trim_blanks(wanted.substr(0, slash));
    }
    // An empty pattern would find something everywhere and change nothing.
    if (gSearchState.pattern.empty())
        return;
    const std::wstring fullPattern = normalize_path_pattern(wanted, ExpandFolder::Yes);
    const std::size_t lastSlash = fullPattern.find_last_of(L'\\');
    if (wanted.empty() || lastSlash == std::wstring::npos ||
        !is_existing_folder(fullPattern.substr(0, lastSlash + 1))) {
        gErrorKey = L"File/NameError";
        return;
    }
    const std::wstring folder = fullPattern.substr(0, lastSlash);
    const std::wstring pattern = fullPattern.substr(lastSlash + 1);
    const ScopedValue toResults(gSearchState.toResults, true);
    gSearchFound = false;
    gSearchCount = 0;
    gFilesSearched = 0;
    gSaveFailed = false;
    forget_result_document();
    const bool broken = !search_folder(folder.ends_with(L':') ? folder + L'\\' : folder, pattern, subfolders);
    if (gSearchCount > 0) {
        if (Document* results = open_document(L".SEARCH")) {
            activate_document(*results);
            cursor_to_bottom();
        }
        gSearchFound = true;
    }
    show_status_text(formatted(L"Find %d (%s) in %d file%s", gSearchCount, gSearchState.pattern, gFilesSearched,
                               gFilesSearched > 1 ? L"s" : L""));
    if (broken && !error_pending())
        gErrorKey = L"Process/UserBreak";
    else if (gSaveFailed && !broken)
        gErrorKey = L"File/SaveError";
}
