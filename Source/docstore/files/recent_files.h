// The recent-file log: the last files opened or saved, with the line and window row that the cursor had, so that a
// file opens where it was left. It lives in FILES.LOG in the personal folder.
#pragma once

#include "docstore/model/document.h"

#include <optional>
#include <string>
#include <vector>

constexpr int kMaxRecentFiles = 60;

struct RecentFileEntry {
    LineNo lineNo = 0;
    int row = -1;      // in the window; -1 when not known
    std::wstring time; // local, as "2026/03/14 09:05:01", so that a later time sorts after an earlier one
    std::wstring path;

    bool operator==(const RecentFileEntry&) const = default;
};

// Newest first.
extern std::vector<RecentFileEntry> gRecentFiles;
// Since it was read: FILES.LOG must be written at exit.
extern bool gRecentFilesChanged;

// AUTOPOSITION: a file opens at the place that the log remembers.
extern bool gAutoPosition;

void read_recent_file_log();
// When something changed.
void write_recent_file_log();

// One line of FILES.LOG; empty for a line that is not an entry.
std::optional<RecentFileEntry> parse_recent_line(std::wstring_view line);
std::wstring recent_line(const RecentFileEntry& entry);

// Names that the log never holds: backups, temporary files, the program's own data, pseudo-documents.
bool skip_recent_name(std::wstring_view name);

// Just after a load: puts the cursor where the log says, or gives the file an entry.
void restore_recent_position(Document& document);

// After a save of the document to this path.
void note_recent_save(const Document& document, std::wstring_view path);

// The local time as the log writes it. Tests replace it.
extern std::wstring (*gRecentClock)();
