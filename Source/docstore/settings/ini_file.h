// An INI file held in memory, by the rules of the system's profile functions: names match in any case, blanks and one
// pair of quotes around a value are dropped, and ";" begins a comment line. Those functions themselves take every
// file that is not UTF-16 for ANSI, and overwrite it in place; this reads any code page and replaces the file whole.
#pragma once

#include "docstore/encoding/text_file.h"

struct IniEntry {
    std::wstring_view section;
    std::wstring_view key;
    std::wstring_view value;
};

class IniFile {
public:
    // A file that does not exist is empty. Views handed out last until the next change.
    explicit IniFile(std::wstring_view path);

    std::optional<std::wstring_view> get(std::wstring_view section, std::wstring_view key) const;
    int get_int(std::wstring_view section, std::wstring_view key, int fallback) const;
    std::vector<IniEntry> entries() const;
    std::vector<std::wstring> section_names() const;

    void set(std::wstring_view section, std::wstring_view key, std::wstring_view value);
    void remove_key(std::wstring_view section, std::wstring_view key);
    void remove_section(std::wstring_view section);

    // Keeps the code page, and the bytes of every line that was not set. False leaves the file as it was.
    [[nodiscard]] bool save();

private:
    struct Line {
        std::wstring section; // the one that it lies in, or begins
        std::wstring text;
        std::string bytes = {}; // as read, with the line end; empty for a line that was set

        bool is_in(std::wstring_view name) const;
        bool defines(std::wstring_view sectionName, std::wstring_view key) const;
    };

    void read(InputFile& file);
    bool fits_code_page() const;
    bool write() const;

    std::wstring path_;
    std::vector<Line> lines_;
    Encoding encoding_;
    LineEnd lineEnd_ = LineEnd::CrLf;
    bool unreadable_ = false;
    bool changed_ = false;
};
