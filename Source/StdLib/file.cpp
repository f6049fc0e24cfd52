#include "StdLib/file.h"

#include <algorithm>

namespace {

// Network drives refuse very large single reads.
constexpr std::size_t kLargestRead = 16 << 20;

std::uint64_t from_halves(DWORD high, DWORD low) {
    return std::uint64_t{high} << 32 | low;
}

FileTime to_file_time(FILETIME time) {
    return from_halves(time.dwHighDateTime, time.dwLowDateTime);
}

} // namespace

std::optional<InputFile> InputFile::open(std::wstring_view path) {
    KernelHandle handle(null_if_invalid(CreateFileW(std::wstring(path).c_str(), GENERIC_READ,
                                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
    if (!handle)
        return std::nullopt;
    return InputFile(std::move(handle));
}

std::size_t InputFile::read(std::span<char> buffer) {
    std::size_t total = 0;
    while (total < buffer.size()) {
        const auto wanted = static_cast<DWORD>(std::min(buffer.size() - total, kLargestRead));
        DWORD got = 0;
        if (!ReadFile(handle_.get(), buffer.data() + total, wanted, &got, nullptr)) {
            failed_ = true;
            break;
        }
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

std::string InputFile::read(std::size_t byteCount) {
    std::string bytes(byteCount, '\0');
    bytes.resize(read(std::span(bytes)));
    return bytes;
}

void InputFile::seek(std::int64_t offset) {
    if (!SetFilePointerEx(handle_.get(), {.QuadPart = offset}, nullptr, FILE_BEGIN))
        failed_ = true;
}

std::int64_t InputFile::position() const {
    LARGE_INTEGER offset{};
    SetFilePointerEx(handle_.get(), {}, &offset, FILE_CURRENT);
    return offset.QuadPart;
}

std::int64_t InputFile::size() const {
    LARGE_INTEGER byteCount{};
    GetFileSizeEx(handle_.get(), &byteCount);
    return byteCount.QuadPart;
}

std::optional<FileStatus> file_status(std::wstring_view path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(std::wstring(path).c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    return FileStatus{.attributes = data.dwFileAttributes,
                      .size = static_cast<std::int64_t>(from_halves(data.nFileSizeHigh, data.nFileSizeLow)),
                      .writeTime = to_file_time(data.ftLastWriteTime)};
}

FileTime current_file_time() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return to_file_time(now);
}

SYSTEMTIME to_local_time(FileTime time) {
    const FILETIME halves{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
    SYSTEMTIME universal{};
    SYSTEMTIME local{};
    if (FileTimeToSystemTime(&halves, &universal))
        SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local);
    return local;
}

bool path_exists(std::wstring_view path) {
    return file_status(path).has_value();
}

bool is_existing_folder(std::wstring_view path) {
    const auto status = file_status(path);
    return status && (status->attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void for_each_found(std::wstring_view pattern, const std::function<void(const WIN32_FIND_DATAW&)>& visit) {
    WIN32_FIND_DATAW found{};
    const FindHandle search(null_if_invalid(FindFirstFileW(std::wstring(pattern).c_str(), &found)));
    for (bool more = search != nullptr; more; more = FindNextFileW(search.get(), &found))
        visit(found);
}
