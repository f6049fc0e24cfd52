#include "StdLib/disk.h"

#include <windows.h>

DiskSpace get_disk_free_kb(wchar_t driveLetter) {
    constexpr std::uint64_t kBytesPerKb = 1024;
    const wchar_t root[] = {driveLetter, L':', L'\\', L'\0'};
    ULARGE_INTEGER freeBytes{};
    ULARGE_INTEGER totalBytes{};
    if (!GetDiskFreeSpaceExW(driveLetter == kCurrentDrive ? nullptr : root, &freeBytes, &totalBytes, nullptr))
        return {};
    return {static_cast<std::int64_t>(freeBytes.QuadPart / kBytesPerKb),
            static_cast<std::int64_t>(totalBytes.QuadPart / kBytesPerKb)};
}
