// How much room a drive has.
#pragma once

#include <cstdint>

struct DiskSpace {
    std::int64_t freeKb = 0;
    std::int64_t totalKb = 0;
};

constexpr wchar_t kCurrentDrive = L'\0';

// Both are 0 when the drive cannot be read.
DiskSpace get_disk_free_kb(wchar_t driveLetter);
