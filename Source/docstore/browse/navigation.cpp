// Going into the entries of a listing and back, and reaching an entry by typing the start of its name.
#include "docstore/browse/navigation.h"

#include "StdLib/path.h"
#include "StdLib/text.h"
#include "docstore/browse/listing.h"
#include "docstore/browse/top_dir.h"
#include "docstore/files/file_names.h"
#include "docstore/files/open.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/notices.h"
#include "edit/services.h"
#include "macro/services.h"
#include "screen/services.h"

#include <vector>

namespace {

// Where going back leads: a pattern to list again, and the line of the entry that was entered.
struct HistoryRecord {
    std::wstring pattern;
    LineNo lineNo = 0;
};

// Entered from the top-level view: not a place to go back to, since going up from a root leads there anyway.
constexpr std::wstring_view kFromTopView = LR"(\\)";
// Going back from a network share leads to the top-level view.
constexpr std::wstring_view kBackToTopView = L">>";
constexpr std::size_t kMaxTypedPrefix = 30;

std::vector<HistoryRecord> gListingHistory; // the newest last
std::wstring gShareRoot;                    // the pattern of the share entered last

bool gListingFresh = false;

// What has been typed of a name. After a repeated letter has jumped to the next entry, a new letter begins anew.
struct TypeAhead {
    std::wstring prefix;
    bool jumped = false;
    std::wstring lastSearch;
};
TypeAhead gTypeAhead;

bool list_keeping_history(std::wstring_view pattern) {
    return list_files(pattern, ListingStart::KeepHistory);
}

// The entered level is listed, or the record that led there is taken back.
void enter(std::wstring_view recordText, std::wstring_view pattern) {
    gListingHistory.push_back({std::wstring(recordText), gCurrentDocument->currentLineNo});
    if (!list_keeping_history(pattern))
        gListingHistory.pop_back();
}

void show_current_folder_of_listing() {
    const auto folder = parse_dir_line();
    if (!folder)
        return;
    if (!change_directory(*folder))
        gErrorKey = L"File/DriverDirNotFound";
    else
        show_status_text(current_folder());
}

void enter_share() {
    const auto share = share_path(*gCurrentDocument, gCurrentDocument->currentLineNo);
    if (!share)
        return;
    remember_share_root(*share);
    open_message(get_message_text(L"TopDir/Searching"));
    enter(kBackToTopView, gShareRoot);
    close_message();
}

bool is_root_listing() {
    const auto folder = parse_dir_line();
    return folder && folder->size() == 3 && has_drive(*folder);
}

void go_up_without_history() {
    if (is_top_dir())
        return;
    const auto folder = parse_dir_line();
    if (!folder || folder->empty())
        return;
    if (folder->size() == 3 && has_drive(*folder))
        return build_top_dir();
    const std::wstring child(file_name_of(trim_end(*folder, L"\\")));
    if (!list_keeping_history(concat(*folder, L"..")))
        return;
    // Back on the entry that was left.
    Document& listing = *gCurrentDocument;
    const ListingLayout& layout = listing_layout(listing);
    for (LineNo lineNo = layout.firstEntryLineNo; lineNo < listing.totalLines; ++lineNo)
        if (equals_ignoring_case(entry_name_field(line_text(listing, lineNo), layout), child))
            return cursor_to_line(lineNo);
}

void cmd_dir_up() {
    if (!is_listing_document())
        return;
    if (!gListingHistory.empty() && gListingHistory.back().pattern == kFromTopView && is_root_listing()) {
        // Back on the drive that was entered.
        const LineNo lineNo = gListingHistory.back().lineNo;
        gListingHistory.pop_back();
        build_top_dir();
        return cursor_to_line(lineNo);
    }
    if (gListingHistory.empty() || gListingHistory.back().pattern == kFromTopView)
        return go_up_without_history();
    HistoryRecord record = gListingHistory.back();
    gListingHistory.pop_back();
    if (record.pattern == kBackToTopView) {
        // The line entered last lies in the share; in the top-level view the cursor goes back to the line
        // that led out of it, kept by the second-oldest record (the oldest is the server's).
        if (gListingHistory.size() >= 2)
            record.lineNo = gListingHistory[1].lineNo;
        build_top_dir();
    } else if (!list_keeping_history(record.pattern)) {
        return;
    }
    cursor_to_line(record.lineNo);
}

// The Desktop and Documents lines of the top-level view are listed as folders of their own, with no record to
// go back by: the view's title names no folder, and going up from them leads to their parents.
void list_special_folder(EntryKind kind) {
    std::ignore = list_keeping_history(kind == EntryKind::Desktop ? gDesktopDir : gDocumentsDir);
}

void cmd_dir_down() {
    if (!is_listing_document())
        return;
    const EntryKind kind = cursor_entry_kind();
    const std::wstring name = entry_name_field(gLineBuf, listing_layout());
    if (kind == EntryKind::Folder && name == L"..")
        return cmd_dir_up();
    switch (kind) {
    case EntryKind::Drive: return enter(kFromTopView, concat(slice(gLineBuf, 0, 2), L"\\"));
    case EntryKind::Server:
        gListingHistory.push_back({std::wstring(kFromTopView), gCurrentDocument->currentLineNo});
        return collapse_server(*gCurrentDocument, gCurrentDocument->currentLineNo);
    case EntryKind::Share: return enter_share();
    case EntryKind::Desktop:
    case EntryKind::Documents: return list_special_folder(kind);
    case EntryKind::Folder:
        if (const auto folder = parse_dir_line())
            if (const auto path = cursor_entry_path())
                enter(*folder, *path);
        return;
    default: return;
    }
}

void open_root_of_listing() {
    if (!gShareRoot.empty() && !has_drive(listing_layout().pattern)) {
        if (!gListingHistory.empty())
            gListingHistory.back().pattern = kBackToTopView;
        std::ignore = list_keeping_history(gShareRoot);
    } else if (const auto folder = parse_dir_line(); folder && has_drive(*folder)) {
        std::ignore = list_keeping_history(folder->substr(0, 3));
    }
}

void cmd_dir_load_entry() {
    switch (const EntryKind kind = cursor_entry_kind()) {
    case EntryKind::File:
        if (const auto path = cursor_entry_path())
            call_command(L"_e", {*path});
        return;
    case EntryKind::Folder:
        if (gLineBuf.starts_with(L'\\'))
            open_root_of_listing();
        else
            cmd_dir_down();
        return mark_listing_fresh();
    case EntryKind::Drive:
    case EntryKind::Server:
    case EntryKind::Share: return cmd_dir_down();
    case EntryKind::Title: return show_current_folder_of_listing();
    case EntryKind::Top: return build_top_dir();
    case EntryKind::Desktop:
    case EntryKind::Documents: return list_special_folder(kind);
    case EntryKind::Other: return;
    }
}

// Type-ahead

void reset_type_ahead() {
    gTypeAhead.prefix.clear();
    gTypeAhead.jumped = false;
}

// From a line on, the first entry whose name begins so. The cursor stays when there is none.
void jump_to_name(std::wstring_view prefix, LineNo fromLineNo) {
    gTypeAhead.lastSearch = prefix;
    Document& listing = *gCurrentDocument;
    for (LineNo lineNo = std::max<LineNo>(fromLineNo, 2); lineNo < listing.totalLines; ++lineNo)
        if (starts_with_ignoring_case(line_text(listing, lineNo), prefix))
            return cursor_to_line(lineNo);
}

bool takes_blank_as_folder(wchar_t key) {
    if (!gListingFresh || gFollowPath)
        return false;
    gListingFresh = false;
    if (key != L' ')
        return false;
    if (!change_directory(gListingFolder))
        gErrorKey = L"File/DriverDirNotFound";
    else
        show_status_text(current_folder());
    return true;
}

constexpr CommandEntry kNavigationCommands[] = {
    {L"dir.down", cmd_dir_down},
    {L"dir.up", cmd_dir_up},
};
const Registration kCommandsRegistered(kNavigationCommands);

} // namespace

void remember_share_root(std::wstring_view share) {
    gShareRoot = concat(share, L"\\*.*");
}

void free_listing_history() {
    gListingHistory.clear();
}

void open_listing_entry() {
    if (is_listing_document())
        cmd_dir_load_entry();
}

void mark_listing_fresh() {
    gListingFresh = true;
    reset_type_ahead();
}

void quit_listing(Document& document) {
    if (!is_directory_listing(document))
        return;
    if (is_top_dir_view(document))
        remove_top_dir_file();
    if (&document == gCurrentDocument)
        free_listing_history();
}

bool dir_type_ahead(wchar_t key) {
    if (!is_listing_document())
        return false;
    if (takes_blank_as_folder(key))
        return true;
    const Document& listing = *gCurrentDocument;
    if (listing.inCommandLine || key < 0x21 || key > 0x7e || listing.charIndex != 0) {
        reset_type_ahead();
        return false;
    }
    if (key == L'\\')
        reset_type_ahead();
    if (gTypeAhead.prefix.size() >= kMaxTypedPrefix) {
        reset_type_ahead();
        return false;
    }
    if (key == L'/' && !gTypeAhead.lastSearch.empty()) {
        jump_to_name(gTypeAhead.lastSearch, listing.currentLineNo + 1);
        return true;
    }
    const std::wstring& prefix = gTypeAhead.prefix;
    const wchar_t repeated = gTypeAhead.jumped ? unit_at(prefix, 0) : unit_at(prefix, length_of(prefix) - 1);
    if (!prefix.empty() && to_lower(key) == to_lower(repeated)) {
        gTypeAhead.prefix = std::wstring(1, key);
        gTypeAhead.jumped = true;
        jump_to_name(gTypeAhead.prefix, listing.currentLineNo + 1);
        return true;
    }
    if (gTypeAhead.jumped)
        reset_type_ahead();
    gTypeAhead.prefix += key;
    jump_to_name(gTypeAhead.prefix, 2);
    return true;
}
