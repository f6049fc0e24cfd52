#include "StdLib/KmrMem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>
#include <vector>

TEST(Pool, BlocksNeverOverlapAndEveryChunkGoesBack) {
    const std::size_t reservedBefore = pool_reserved_bytes();
    std::mt19937 random(1);
    std::vector<std::span<char>> blocks(2000);
    const auto release = [&](std::size_t slot) {
        if (!blocks[slot].data())
            return;
        EXPECT_EQ(std::ranges::count(blocks[slot], static_cast<char>(slot)), std::ssize(blocks[slot]));
        pool_free(blocks[slot].data());
    };
    for (int round = 0; round < 30000; ++round) {
        const std::size_t slot = random() % blocks.size();
        release(slot);
        const std::size_t size = random() % (round % 1000 == 0 ? 300000 : round % 10 == 0 ? 4200 : 100);
        blocks[slot] = {static_cast<char*>(pool_alloc_checked(size)), size};
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(blocks[slot].data()) % kPoolAlignment, 0u);
        std::ranges::fill(blocks[slot], static_cast<char>(slot));
    }
    for (std::size_t slot = 0; slot < blocks.size(); ++slot)
        release(slot);
    EXPECT_EQ(pool_reserved_bytes(), reservedBefore);
}

TEST(Pool, ReusesTheNewestFreeBlockOfASize) {
    // Enough blocks to use up any holes that earlier tests left, so that the last ones lie side by side.
    std::vector<PoolText> texts(pool_reserved_bytes() / 64 + 8);
    for (PoolText& text : texts)
        text = pool_copy_text(std::wstring(31, L'x'));
    const wchar_t* older = texts.end()[-4].get();
    const wchar_t* newer = texts.end()[-2].get();
    texts.end()[-4].reset();
    texts.end()[-2].reset();

    const PoolText first = pool_copy_text(std::wstring(28, L'甲'));
    const PoolText second = pool_copy_text(std::wstring(31, L'乙'));
    EXPECT_TRUE(first.get() == newer && second.get() == older);
    EXPECT_EQ(first.get(), std::wstring(28, L'甲'));
}

TEST(Pool, SizesAChunkToALargeRequestAndRefusesWhatATagCannotHold) {
    const std::size_t reservedBefore = pool_reserved_bytes();
    void* large = pool_alloc(4000000);
    EXPECT_EQ(pool_reserved_bytes() - reservedBefore, 123u * 32768);
    pool_free(large);
    EXPECT_EQ(pool_alloc(0x10000000), nullptr);
    EXPECT_THROW(PoolString(0x10000000, L'x'), std::bad_alloc);
    EXPECT_EQ(pool_reserved_bytes(), reservedBefore);
}
