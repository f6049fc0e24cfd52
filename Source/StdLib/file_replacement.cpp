// The swap is one rename over the target, so at every moment the name stands for the whole old file or the whole new
// one. ReplaceFileW would carry more over, but it moves the target away first, and a kill in between leaves no file
// under the name. The attributes, the creation time and the access rights are therefore carried over by hand.
#include "StdLib/file.h"

#include "StdLib/format.h"
#include "StdLib/path.h"
#include "StdLib/system_text.h"
#include "StdLib/text.h"

#include <vector>

namespace {

constexpr std::size_t kBufferBytes = 256 << 10;
constexpr int kTemporaryNames = 16;
constexpr int kSwapAttempts = 6;
constexpr DWORD kSwapPauseMs = 50;
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_ENCRYPTED;

bool refuse(DWORD error) {
    SetLastError(error);
    return false;
}

bool may_pass(ReplacementStage stage) {
    return stage != gFailingReplacementStage || refuse(ERROR_DISK_FULL);
}

// Never ERROR_SUCCESS, whatever a driver left behind.
DWORD last_failure() {
    const DWORD error = GetLastError();
    return error == ERROR_SUCCESS ? ERROR_WRITE_FAULT : error;
}

// Saving through a symbolic link replaces the file it points to, and keeps the link.
std::wstring followed(const std::wstring& path) {
    const auto status = file_status(path);
    if (!status || !(status->attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return path;
    const KernelHandle file(null_if_invalid(CreateFileW(path.c_str(), 0, 0, nullptr, OPEN_EXISTING, 0, nullptr)));
    if (!file)
        return path;
    const std::wstring destination = system_text(
        [&](wchar_t* buffer, DWORD size) { return GetFinalPathNameByHandleW(file.get(), buffer, size, 0); });
    return destination.empty() ? path : destination;
}

// A security descriptor; empty on a drive without rights.
std::vector<BYTE> access_rights_of(const std::wstring& path) {
    DWORD size = 0;
    GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
    std::vector<BYTE> rights(size);
    if (size != 0 && !GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, rights.data(), size, &size))
        rights.clear();
    return rights;
}

// Rights that the folder gave both files are left alone: under Wine, setting them makes a file executable.
void copy_access_rights(const std::wstring& from, const std::wstring& to) {
    std::vector<BYTE> rights = access_rights_of(from);
    if (!rights.empty() && rights != access_rights_of(to))
        SetFileSecurityW(to.c_str(), DACL_SECURITY_INFORMATION, rights.data());
}

// Short, so that it fits where the target does, and the same each time, so that the next save clears away what a
// killed one left.
std::wstring temporary_name(std::wstring_view target, int number) {
    const auto hash = static_cast<std::uint32_t>(std::hash<std::wstring>{}(to_lower(file_name_of(target))));
    return join_path(folder_of(target), formatted(L"~%08x%x.tvx", hash, number));
}

} // namespace

FileReplacement::FileReplacement(std::wstring_view target) : target_(followed(full_path(target))) {
    if (!may_pass(ReplacementStage::Create) || !create_temporary())
        error_ = last_failure();
}

FileReplacement::~FileReplacement() {
    discard_temporary();
}

void FileReplacement::write(std::string_view bytes) {
    size_ += std::ssize(bytes);
    if (buffer_.size() + bytes.size() > kBufferBytes) {
        write_through(buffer_);
        buffer_.clear();
    }
    if (bytes.size() > kBufferBytes)
        write_through(bytes);
    else
        buffer_ += bytes;
}

bool FileReplacement::commit() {
    write_through(buffer_);
    buffer_.clear();
    if (!failed() && !(may_pass(ReplacementStage::Flush) && FlushFileBuffers(handle_.get()) &&
                       CloseHandle(handle_.release()) && may_pass(ReplacementStage::Swap) && swap_into_place()))
        error_ = last_failure();
    discard_temporary();
    SetLastError(error_);
    return !failed();
}

bool FileReplacement::create_temporary() {
    if (file_name_of(target_).empty())
        return refuse(ERROR_INVALID_NAME);
    WIN32_FILE_ATTRIBUTE_DATA old{};
    const bool exists = GetFileAttributesExW(target_.c_str(), GetFileExInfoStandard, &old);
    if (exists && (old.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return refuse(ERROR_ACCESS_DENIED);

    const DWORD attributes = FILE_ATTRIBUTE_ARCHIVE | (exists ? old.dwFileAttributes & kKeptAttributes : 0);
    for (int number = 0; number < kTemporaryNames; ++number) {
        const std::wstring name = temporary_name(target_, number);
        DeleteFileW(name.c_str()); // one that is still being written is held open, and survives this
        handle_.reset(
            null_if_invalid(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr)));
        if (handle_) {
            temporary_ = name;
            if (exists) {
                SetFileTime(handle_.get(), &old.ftCreationTime, nullptr, nullptr);
                copy_access_rights(target_, temporary_);
            }
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_SHARING_VIOLATION)
            break;
    }
    return false;
}

void FileReplacement::write_through(std::string_view bytes) {
    while (!bytes.empty() && !failed()) {
        const auto wanted = static_cast<DWORD>(std::min(bytes.size(), kBufferBytes));
        DWORD written = 0;
        if (!may_pass(ReplacementStage::Write) || !WriteFile(handle_.get(), bytes.data(), wanted, &written, nullptr))
            error_ = last_failure();
        else if (written == 0)
            error_ = ERROR_DISK_FULL;
        bytes.remove_prefix(written);
    }
}

// Virus scanners and indexers hold a file for a moment, so a refusal is tried again.
bool FileReplacement::swap_into_place() {
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExW(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            temporary_.clear();
            return true;
        }
        const bool isHeld = GetLastError() == ERROR_ACCESS_DENIED || GetLastError() == ERROR_SHARING_VIOLATION;
        if (!isHeld || attempt == kSwapAttempts)
            return false;
        Sleep(kSwapPauseMs);
    }
}

void FileReplacement::discard_temporary() {
    handle_.reset();
    if (!temporary_.empty())
        DeleteFileW(temporary_.c_str());
    temporary_.clear();
}

bool replace_file(std::wstring_view path, std::string_view bytes) {
    FileReplacement replacement(path);
    replacement.write(bytes);
    return replacement.commit();
}
