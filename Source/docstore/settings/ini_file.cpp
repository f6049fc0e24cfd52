#include "docstore/settings/ini_file.h"

#include "StdLib/path.h"
#include "StdLib/text.h"
#include "docstore/encoding/detect.h"

#include <algorithm>
#include <cwchar>
#include <map>
#include <mutex>

namespace {

constexpr std::wstring_view kBlanks = L" \t\r";
constexpr Encoding kUtf16WithMark{kCodePageUtf16Le, true};

// A few Chinese words are too little to tell Big5 from GBK, so a file keeps the code page it was last saved in for as
// long as nobody else has written it.
struct SavedFile {
    std::optional<FileStatus> status;
    Encoding encoding;
};
std::map<std::wstring, SavedFile> gSavedFiles;
std::mutex gSavedFilesLock;

void remember_encoding(std::wstring_view path, Encoding encoding) {
    const std::scoped_lock lock(gSavedFilesLock);
    gSavedFiles[to_upper(path)] = {file_status(path), encoding};
}

std::optional<Encoding> remembered_encoding(std::wstring_view path) {
    const std::scoped_lock lock(gSavedFilesLock);
    const auto saved = gSavedFiles.find(to_upper(path));
    if (saved == gSavedFiles.end() || saved->second.status != file_status(path))
        return {};
    return saved->second.encoding;
}

bool is_main_ini(std::wstring_view path) {
    return equals_ignoring_case(file_name_of(path), L"QX.INI");
}

// The main INI and file groups name the user's files, which no smaller code page is sure to hold.
bool holds_paths(std::wstring_view path) {
    return is_main_ini(path) || equals_ignoring_case(extension_of(path), L"fg");
}

std::optional<std::wstring_view> heading_of(std::wstring_view line) {
    line = trim_start(line, kBlanks);
    if (!line.starts_with(L'['))
        return {};
    return trim_blanks(line.substr(1, line.rfind(L']') - 1), kBlanks);
}

std::wstring_view without_quote_pair(std::wstring_view value) {
    const bool quoted = value.size() >= 2 && value.front() == value.back() && contains(L"\"'", value.front());
    return quoted ? value.substr(1, value.size() - 2) : value;
}

std::optional<IniEntry> entry_of(std::wstring_view section, std::wstring_view line) {
    line = trim_blanks(line, kBlanks);
    const std::size_t equals = line.find(L'=');
    if (equals == line.npos || line.starts_with(L';') || line.starts_with(L'['))
        return {};
    return IniEntry{section, trim_end(line.substr(0, equals), kBlanks),
                    without_quote_pair(trim_start(line.substr(equals + 1), kBlanks))};
}

bool is_same_name(std::wstring_view stored, std::wstring_view wanted) {
    return equals_ignoring_case(stored, trim_blanks(wanted, kBlanks));
}

// A line break would let a value add keys and sections of its own.
std::wstring on_one_line(std::wstring text) {
    std::ranges::replace(text, L'\r', L' ');
    std::ranges::replace(text, L'\n', L' ');
    return text;
}

} // namespace

bool IniFile::Line::is_in(std::wstring_view name) const {
    return is_same_name(section, name);
}

bool IniFile::Line::defines(std::wstring_view sectionName, std::wstring_view key) const {
    const auto entry = is_in(sectionName) ? entry_of(section, text) : std::nullopt;
    return entry && is_same_name(entry->key, key);
}

IniFile::IniFile(std::wstring_view path) : path_(full_path(path)) {
    if (auto file = InputFile::open(path_))
        read(*file);
    else
        unreadable_ = path_exists(path_);
    if (lines_.empty() && holds_paths(path_))
        encoding_ = kUtf16WithMark;
}

void IniFile::read(InputFile& file) {
    encoding_ = detect_encoding(file);
    if (!encoding_.bom)
        encoding_ = remembered_encoding(path_).value_or(encoding_);
    lineEnd_ = detect_line_end(file, encoding_.codePage);
    LineReader reader(file, encoding_.codePage, lineEnd_);
    std::wstring section;
    while (const auto text = reader.read_text_line()) {
        if (const auto heading = heading_of(*text))
            section = *heading;
        lines_.push_back({section, std::wstring(*text), std::string(reader.bytes())});
    }
    unreadable_ = file.failed();
}

std::optional<std::wstring_view> IniFile::get(std::wstring_view section, std::wstring_view key) const {
    for (const Line& line : lines_)
        if (line.defines(section, key))
            return entry_of(section, line.text)->value;
    return {};
}

int IniFile::get_int(std::wstring_view section, std::wstring_view key, int fallback) const {
    const std::wstring value(get(section, key).value_or(L""));
    if (value.empty())
        return fallback;
    const int base = starts_with_ignoring_case(value, L"0x") ? 16 : 10;
    return static_cast<int>(std::wcstoll(value.c_str(), nullptr, base));
}

std::vector<IniEntry> IniFile::entries() const {
    std::vector<IniEntry> entries;
    for (const Line& line : lines_)
        if (const auto entry = entry_of(line.section, line.text))
            entries.push_back(*entry);
    return entries;
}

std::vector<std::wstring> IniFile::section_names() const {
    std::vector<std::wstring> names;
    for (const Line& line : lines_)
        if (heading_of(line.text))
            names.push_back(line.section);
    return names;
}

void IniFile::set(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
    const std::wstring name(trim_blanks(section, kBlanks));
    Line entry{name, on_one_line(concat(trim_blanks(key, kBlanks), L"=", value))};
    const auto existing = std::ranges::find_if(lines_, [&](const Line& line) { return line.defines(name, key); });
    if (existing != lines_.end()) {
        changed_ |= existing->text != entry.text;
        *existing = std::move(entry);
        return;
    }
    changed_ = true;
    // Blank lines and comments at a section's end belong with the heading that follows.
    const auto last = std::find_if(lines_.rbegin(), lines_.rend(), [&](const Line& line) {
        return line.is_in(name) && (heading_of(line.text) || entry_of(name, line.text));
    });
    if (last != lines_.rend())
        lines_.insert(last.base(), std::move(entry));
    else
        lines_.insert(lines_.end(), {{name, on_one_line(concat(L"[", name, L"]"))}, entry});
}

void IniFile::remove_key(std::wstring_view section, std::wstring_view key) {
    changed_ |= std::erase_if(lines_, [&](const Line& line) { return line.defines(section, key); }) != 0;
}

void IniFile::remove_section(std::wstring_view section) {
    changed_ |= std::erase_if(lines_, [&](const Line& line) { return line.is_in(section); }) != 0;
}

bool IniFile::fits_code_page() const {
    std::string bytes;
    return std::ranges::all_of(lines_, [&](const Line& line) {
        return !line.bytes.empty() || encode_into(bytes, line.text, encoding_.codePage);
    });
}

bool IniFile::write() const {
    const std::string lineEndTail = encode(lineEnd_ == LineEnd::Cr ? L"\r" : L"\n", encoding_.codePage);
    LineWriter writer(path_, encoding_, lineEnd_);
    for (const Line& line : lines_) {
        writer.write_bytes(line.bytes);
        if (!line.bytes.ends_with(lineEndTail))
            writer.write_text_line(line.bytes.empty() ? line.text : L"");
    }
    return writer.commit();
}

bool IniFile::save() {
    if (unreadable_)
        return false;
    if (!changed_)
        return true;
    // A setting that the file's code page cannot hold is kept all the same: the file becomes UTF-16, as QX.INI is.
    if (!fits_code_page()) {
        encoding_ = kUtf16WithMark;
        for (Line& line : lines_)
            line.bytes.clear();
    }
    if (!write())
        return false;
    remember_encoding(path_, encoding_);
    changed_ = false;
    return true;
}
