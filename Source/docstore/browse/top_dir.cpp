#include "docstore/browse/top_dir.h"

#include "StdLib/disk.h"
#include "StdLib/format.h"
#include "StdLib/path.h"
#include "StdLib/scope.h"
#include "StdLib/system_text.h"
#include "StdLib/text.h"
#include "docstore/browse/listing.h"
#include "docstore/browse/navigation.h"
#include "docstore/encoding/text_file.h"
#include "docstore/files/open.h"
#include "docstore/model/lines.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/messages.h"
#include "edit/services.h"
#include "macro/services.h"

#include <shellapi.h>

#include <vector>

namespace {

constexpr std::wstring_view kDriveRule = L"===== =========== ========== ============= =========================";

// Positions in a drive line, in units.
constexpr int kTotalAt = 6;
constexpr int kFreeAt = 18;
constexpr int kKindAt = 29;
constexpr int kNameAt = 43;
constexpr int kShareNameUnits = 20;
constexpr int kServerUnits = 21;

std::wstring top_dir_path() {
    return join_path(gTempDir, kTopDirFileName);
}

// What the shell calls the drive, without the "(C:)" that it adds.
std::wstring volume_display_name(const std::wstring& root) {
    SHFILEINFOW info{};
    if (!SHGetFileInfoW(root.c_str(), 0, &info, sizeof info, SHGFI_DISPLAYNAME))
        return {};
    std::wstring_view name = info.szDisplayName;
    if (const std::size_t bracket = name.rfind(L'('); bracket != name.npos && bracket > 0 && name[bracket - 1] == L' ')
        name = name.substr(0, bracket - 1);
    return std::wstring(name);
}

void put_at(std::wstring& line, int position, std::wstring_view text) {
    if (length_of(line) < position)
        line.resize(position, L' ');
    line.replace(position, std::min<std::size_t>(text.size(), line.size() - position), text);
}

std::optional<std::wstring> drive_line(const std::wstring& root) {
    const UINT type = GetDriveTypeW(root.c_str());
    std::wstring kind;
    switch (type) {
    case DRIVE_FIXED: kind = truncated(get_message_text(L"TopDir/HardDisk"), 10); break;
    case DRIVE_RAMDISK: kind = truncated(get_message_text(L"TopDir/RamDisk"), 10); break;
    case DRIVE_CDROM: kind = truncated(get_message_text(L"TopDir/CD"), 6); break;
    case DRIVE_REMOVABLE: kind = volume_display_name(root); break;
    default: return std::nullopt;
    }
    const DiskSpace space = get_disk_free_kb(root[0]);
    std::wstring line = concat(to_upper(root[0]), L':');
    put_at(line, kTotalAt, format_size_kb(space.totalKb));
    put_at(line, kFreeAt, format_size_kb(space.freeKb));
    put_at(line, kKindAt, kind);
    if (type != DRIVE_REMOVABLE)
        put_at(line, kNameAt, volume_display_name(root));
    return std::wstring(trim_end(line));
}

std::vector<std::wstring> top_dir_lines() {
    std::vector<std::wstring> lines{get_message_text(L"TopDir/DeskTop"),
                                    get_message_text(L"TopDir/MyDocument"),
                                    L"",
                                    get_message_text(L"TopDir/DriverTitle"),
                                    std::wstring(kDriveRule),
                                    get_message_text(L"TopDir/DriverItem"),
                                    std::wstring(kDriveRule)};
    const std::wstring roots =
        system_text([](wchar_t* buffer, DWORD size) { return GetLogicalDriveStringsW(size, buffer); });
    for (std::wstring_view rest = roots; !rest.empty() && rest.front();) {
        const std::size_t end = std::min(rest.find(L'\0'), rest.size());
        if (auto line = drive_line(std::wstring(rest.substr(0, end))))
            lines.push_back(std::move(*line));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return lines;
}

// The view as it was written last, or as the drives are now.
std::vector<std::wstring> kept_or_new_lines() {
    const std::wstring path = top_dir_path();
    if (auto kept = read_text_lines(path); kept && !kept->empty())
        return *kept;
    open_message(get_message_text(L"TopDir/DriverMessage"));
    std::vector<std::wstring> lines = top_dir_lines();
    std::ignore = write_text_lines(path, lines, {kCodePageUtf16Le, true});
    close_message();
    return lines;
}

bool is_top_dir_line(std::wstring_view line) {
    const std::wstring title = get_message_text(L"TopDir/DeskTop");
    return title != L"NULL" && line.starts_with(title);
}

bool var_IsTopDir() {
    return is_top_dir();
}

constexpr SysVarEntry kTopDirVariables[] = {{L"IsTopDir", var_IsTopDir}};
const Registration kVariablesRegistered(kTopDirVariables);

} // namespace

std::wstring format_size_kb(std::int64_t kb) {
    if (kb < 1024)
        return formatted(L"%4d KB", kb);
    if (kb < 1024 * 1024) {
        const std::int64_t mb = kb / 1024;
        return mb >= 100 ? formatted(L"%4d MB", mb) : formatted(L"%.02G MB", double(float(kb) / 1024));
    }
    return formatted(L"%.02f GB", double(float(kb / 1024) / 1024));
}

void build_top_dir() {
    std::vector<std::wstring> lines = kept_or_new_lines();
    Document* listing = reload_document(kListingName);
    if (!listing)
        return;
    {
        const ScopedValue unrecorded(gUndoEnabled, false);
        replace_line_at(*listing, 0, lines.front());
        for (auto line = lines.begin() + 1; line != lines.end(); ++line)
            append_line(*listing, *line);
        listing->modified = false;
    }
    ListingLayout& layout = listing_layout(*listing);
    layout = {};
    layout.pattern = kTopDirPattern;
    layout.firstEntryLineNo = 0;
    gListingFolder = kTopDirPattern;
    cursor_to_line(0);
    forget_listing_marks();
    mark_listing_fresh();
}

bool is_top_dir() {
    return is_listing_document() && is_top_dir_view(*gCurrentDocument);
}

bool is_top_dir_view(Document& listing) {
    return is_directory_listing(listing) && is_top_dir_line(line_text(listing, 0));
}

// The share's name begins with its own backslash, which joins it to the server's.
std::optional<std::wstring> share_path(Document& listing, LineNo lineNo) {
    const std::wstring name(trim_blanks(slice(line_text(listing, lineNo), 2, 2 + kShareNameUnits)));
    for (LineNo above = lineNo - 1; above >= 0; --above)
        if (const std::wstring_view line = line_text(listing, above); line.starts_with(L'\\'))
            return concat(trim_blanks(slice(line, 0, kServerUnits)), name);
    return std::nullopt;
}

void collapse_server(Document& listing, LineNo lineNo) {
    LineNo count = 0;
    while (line_text(listing, lineNo + 1 + count).starts_with(LR"(  \)"))
        ++count;
    if (count > 0)
        delete_lines(listing, lineNo + 1, count);
}

void remove_top_dir_file() {
    DeleteFileW(top_dir_path().c_str());
}
