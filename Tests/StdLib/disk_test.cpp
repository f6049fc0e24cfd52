#include "StdLib/disk.h"

#include <gtest/gtest.h>

TEST(DiskSpace, IsZeroOnlyForADriveThatCannotBeRead) {
    for (const wchar_t drive : {L'c', kCurrentDrive}) {
        const DiskSpace space = get_disk_free_kb(drive);
        EXPECT_GT(space.freeKb, 0);
        EXPECT_GE(space.totalKb, space.freeKb);
    }
    EXPECT_EQ(get_disk_free_kb(L'?').totalKb, 0);
}
