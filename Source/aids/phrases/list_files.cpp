#include "aids/phrases/list_files.h"

#include "StdLib/file.h"
#include "StdLib/handles.h"
#include "StdLib/path.h"
#include "StdLib/text.h"
#include "docstore/encoding/text_file.h"
#include "docstore/settings/folders.h"

#include <algorithm>

namespace {

constexpr wchar_t kEndOfText = L'\x1A';

// A Ctrl-Z, the end mark of old editors, ends the file that holds it: what stands after it in that file is no part of
// the list, while the files read after this one still are.
void end_at_end_mark(std::vector<std::wstring>& lines) {
    const auto marked =
        std::ranges::find_if(lines, [](const std::wstring& line) { return line.find(kEndOfText) != line.npos; });
    if (marked == lines.end())
        return;
    marked->resize(marked->find(kEndOfText));
    lines.erase(marked->empty() ? marked : std::next(marked), lines.end());
}

class ListReader {
public:
    ListReader(const ListFileResolver& resolve, IncludedText where) : resolve_(resolve), where_(where) {}

    void read(const std::wstring& path) {
        if (std::ranges::any_of(reading_, [&](const std::wstring& open) { return equals_ignoring_case(open, path); }))
            return;
        std::optional<std::vector<std::wstring>> lines = read_text_lines(path);
        watch(path, lines.has_value());
        if (!lines)
            return;
        end_at_end_mark(*lines);
        reading_.push_back(path);
        for (const std::wstring& line : *lines) {
            list_.text += line;
            list_.text += L"\r\n";
            if (where_ == IncludedText::InPlace)
                read_included(line);
        }
        if (where_ == IncludedText::AfterFile)
            for (const std::wstring& line : *lines)
                read_included(line);
        reading_.pop_back();
    }

    ListText take() { return std::move(list_); }

private:
    void read_included(std::wstring_view line) {
        if (const std::optional<std::wstring_view> name = included_name(line))
            read(resolve_(*name));
    }

    static std::optional<std::wstring_view> included_name(std::wstring_view line) {
        line = trim_start(line, L" \t");
        if (!line.starts_with(L"#include"))
            return std::nullopt;
        const std::size_t open = line.find(L'<');
        const std::size_t close = open == line.npos ? line.npos : line.find(L'>', open + 1);
        if (close == line.npos)
            return std::nullopt;
        const std::wstring_view name = trim_blanks(line.substr(open + 1, close - open - 1));
        return name.empty() ? std::nullopt : std::optional(name);
    }

    void watch(const std::wstring& path, bool exists) {
        if (list_.watched.size() >= kWatchedListFiles)
            return;
        WatchedFile file{path, std::nullopt};
        if (exists) {
            WIN32_FILE_ATTRIBUTE_DATA data;
            if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
                file.written = data.ftLastWriteTime;
        }
        list_.watched.push_back(std::move(file));
    }

    const ListFileResolver& resolve_;
    const IncludedText where_;
    ListText list_;
    std::vector<std::wstring> reading_;
};

} // namespace

ListText read_list_files(std::wstring_view path, const ListFileResolver& resolve, IncludedText where) {
    ListReader reader(resolve, where);
    reader.read(std::wstring(path));
    return reader.take();
}

std::wstring find_list_file(std::wstring_view name) {
    const std::wstring found = find_data_file(name);
    return path_exists(found) || file_name_of(name) != name ? found : user_path(name);
}

bool list_files_changed(const std::vector<WatchedFile>& watched) {
    for (const WatchedFile& file : watched) {
        // Opened alone for writing, so that a file still being written is left until it is done.
        const KernelHandle handle(
            null_if_invalid(CreateFileW(file.path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr)));
        FILETIME written;
        if (!handle || !GetFileTime(handle.get(), nullptr, nullptr, &written))
            continue;
        if (!file.written || CompareFileTime(&*file.written, &written) < 0)
            return true;
    }
    return false;
}
