#include "screen/app/changed_files.h"

#include "docstore/files/open.h"
#include "docstore/settings/notices.h"
#include "edit/services.h"
#include "screen/app/environment.h"
#include "screen/app/lifetime.h"
#include "screen/panes/pane.h"

#include <algorithm>

namespace {

// Empty while any other program has the file open, for that one may not have finished writing.
std::optional<FileTime> settled_write_time(const std::wstring& path) {
    const KernelHandle file(
        null_if_invalid(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)));
    FILETIME time{};
    if (!file || !GetFileTime(file.get(), nullptr, nullptr, &time))
        return std::nullopt;
    return FileTime{time.dwHighDateTime} << 32 | time.dwLowDateTime;
}

// From the current document on. Their times are renewed, so that a "no" stands until the next change.
std::vector<std::wstring> take_changed_names() {
    std::vector<Document*> documents = open_documents();
    std::ranges::rotate(documents, std::ranges::find(documents, gCurrentDocument));
    std::vector<std::wstring> names;
    for (Document* document : documents) {
        const auto time = is_pseudo_document(*document) ? std::nullopt : settled_write_time(document->fileName);
        if (time > document->loadTime) {
            document->loadTime = *time;
            names.push_back(document->fileName);
        }
    }
    return names;
}

void reload_in_place(const std::wstring& name) {
    Document* old = find_document(name);
    if (!old)
        return;
    // The file may have gone while the question was up, and the document is then the only copy.
    if (!InputFile::open(name)) {
        gErrorKey = L"File/OpenError";
        return;
    }
    const std::wstring currentName = gCurrentDocument->fileName;
    make_current(*old);
    const SavedCursor cursor = save_cursor();
    // The other pane keeps its place too when it shows this document.
    EditPane* other = other_pane();
    const bool otherShowsIt = other && other->document == old;
    const SavedCursor otherCursor = other ? other->cursor : SavedCursor{};
    const View otherView = other ? other->view : View{};
    Document* reloaded = reload_document(name);
    if (reloaded && reloaded == gCurrentDocument)
        restore_cursor(cursor);
    if (reloaded && otherShowsIt && other_pane() == other) {
        other->document = reloaded;
        other->cursor = otherCursor;
        other->view = otherView;
        other->view.document = reloaded;
    }
    if (Document* current = find_document(currentName))
        activate_document(*current);
}

} // namespace

void check_files_changed() {
    if (gEdition.isOrlith)
        return;
    for (const std::wstring& name : take_changed_names()) {
        if (gExitDone)
            return;
        if (message_box(format_message(L"File/UpdateMsg", name), MB_YESNO) == IDYES) {
            reload_in_place(name);
            show_pending_message();
        }
    }
}
