// Binary file access with 64-bit offsets, and what the file system says about a name.
#pragma once

#include "StdLib/handles.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class InputFile {
public:
    // Empty when the file cannot be opened; GetLastError tells why. Others may go on reading and writing it.
    [[nodiscard]] static std::optional<InputFile> open(std::wstring_view path);

    // The number of bytes read: fewer than asked for only at the end of the file, or when failed().
    [[nodiscard]] std::size_t read(std::span<char> buffer);
    [[nodiscard]] std::string read(std::size_t byteCount);
    void seek(std::int64_t offset);
    std::int64_t position() const;
    std::int64_t size() const;

    // A read or a seek went wrong, so what was read is not the whole file.
    bool failed() const { return failed_; }

private:
    explicit InputFile(KernelHandle handle) : handle_(std::move(handle)) {}

    KernelHandle handle_;
    bool failed_ = false;
};

// Replaces a file in one step. The bytes go to a temporary file beside the target, which takes the target's place
// and attributes in commit(). Until then, and whenever anything fails, the old file stays whole.
// A read-only target is refused, and so is one that is held open: close an InputFile on it before commit().
class FileReplacement {
public:
    explicit FileReplacement(std::wstring_view target);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Buffered. A failure is remembered and reported by commit().
    void write(std::string_view bytes);
    bool failed() const { return error_ != ERROR_SUCCESS; }
    std::int64_t size() const { return size_; }
    // On failure GetLastError tells why.
    [[nodiscard]] bool commit();

private:
    [[nodiscard]] bool create_temporary();
    void write_through(std::string_view bytes);
    [[nodiscard]] bool swap_into_place();
    void discard_temporary();

    std::wstring target_;
    std::wstring temporary_;
    KernelHandle handle_;
    std::string buffer_;
    std::int64_t size_ = 0;
    DWORD error_ = ERROR_SUCCESS; // of the first failure
};

enum class ReplacementStage { None, Create, Write, Flush, Swap };

// Every replacement fails at this stage, as on a full disk. Only tests set it.
inline ReplacementStage gFailingReplacementStage = ReplacementStage::None;

[[nodiscard]] bool replace_file(std::wstring_view path, std::string_view bytes);

// A last-write time, in the 100 ns steps of a FILETIME.
using FileTime = std::uint64_t;

struct FileStatus {
    DWORD attributes = 0;
    std::int64_t size = 0;
    FileTime writeTime = 0;

    bool operator==(const FileStatus&) const = default;
};

std::optional<FileStatus> file_status(std::wstring_view path);
FileTime current_file_time();
SYSTEMTIME to_local_time(FileTime time);

// A file or a folder.
bool path_exists(std::wstring_view path);
bool is_existing_folder(std::wstring_view path);

// Each entry that matches the pattern, "." and ".." too, in the order the system lists them.
void for_each_found(std::wstring_view pattern, const std::function<void(const WIN32_FIND_DATAW&)>& visit);
