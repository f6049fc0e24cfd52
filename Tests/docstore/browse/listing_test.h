// What the tests of listings share: a folder of files with one time, and ways to read the listing back.
#pragma once

#include "docstore/browse/listing.h"
#include "docstore/files/files_test.h"

// 2024/03/05 14:07 local time.
inline void set_time(const std::wstring& path) {
    const SYSTEMTIME local{.wYear = 2024, .wMonth = 3, .wDay = 5, .wHour = 14, .wMinute = 7};
    SYSTEMTIME universal{};
    FILETIME time{};
    TzSpecificLocalTimeToSystemTime(nullptr, &local, &universal);
    SystemTimeToFileTime(&universal, &time);
    const KernelHandle file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    SetFileTime(file.get(), &time, &time, &time);
}

class Listing : public FilesTest {
protected:
    Listing() {
        CreateDirectoryW(L"list", nullptr);
        folder_ = path(L"list") + L"\\";
    }

    // Files of that many bytes, all of the same time.
    void make(std::initializer_list<std::pair<std::wstring_view, int>> files) {
        for (const auto& [name, size] : files) {
            if (name.ends_with(L'\\')) {
                CreateDirectoryW((folder_ + std::wstring(name)).c_str(), nullptr);
            } else {
                write_file(folder_ + std::wstring(name), std::string(size, 'x'));
            }
            set_time(folder_ + std::wstring(trim_end(name, L"\\")));
        }
    }

    // The entry lines, from the first after "\" and "..".
    static std::vector<std::wstring> entries() {
        std::vector<std::wstring> lines;
        Document& listing = *gCurrentDocument;
        for (LineNo lineNo = 5; lineNo < listing.totalLines; ++lineNo)
            lines.emplace_back(line_text(listing, lineNo));
        return lines;
    }

    // Of the entries below "\\" and "..".
    static std::vector<std::wstring> names() {
        std::vector<std::wstring> found;
        for (LineNo lineNo = 3; lineNo < gCurrentDocument->totalLines; ++lineNo)
            if (const std::wstring name = entry_name_field(line_text(*gCurrentDocument, lineNo), listing_layout());
                name != L"\\" && name != L"..")
                found.push_back(name);
        return found;
    }

    static std::wstring description_of(std::wstring_view name) {
        for (LineNo lineNo = 3; lineNo < gCurrentDocument->totalLines; ++lineNo)
            if (const std::wstring_view line = line_text(*gCurrentDocument, lineNo);
                entry_name_field(line, listing_layout()) == name)
                return std::wstring(entry_description(line, listing_layout()));
        return L"(none)";
    }

    // Puts the cursor on the entry of that name.
    static void go_to(std::wstring_view name) {
        Document& listing = *gCurrentDocument;
        for (LineNo lineNo = 0; lineNo < listing.totalLines; ++lineNo)
            if (entry_name_field(line_text(listing, lineNo), listing_layout()) == name)
                return (void)run(concat(L"[line ", std::to_wstring(lineNo + 1), L"]"));
        ADD_FAILURE() << "no entry " << printable(name);
    }

    std::wstring list(std::wstring_view pattern = L"") { return run(concat(L"[dir ", folder_, pattern, L"]")); }

    std::wstring folder_;
};
