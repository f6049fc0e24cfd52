// A small block from the pool costs no more than one from the C heap, with few blocks in use or many.
#include "harness.h"

#include "StdLib/KmrMem.h"

#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int kRounds = 2'000'000;
constexpr std::size_t kLongestText = 200;

using Allocate = void* (*)(std::size_t);
using Release = void (*)(void*);

// Keeps `live` blocks of the sizes of short lines, and replaces one at random in each round.
double seconds_for(int live, Allocate allocate, Release release) {
    std::mt19937 random(1);
    std::vector<int> slots(kRounds);
    std::vector<std::size_t> sizes(kRounds);
    for (int round = 0; round < kRounds; ++round) {
        slots[round] = static_cast<int>(random() % live);
        sizes[round] = 1 + random() % kLongestText;
    }
    std::vector<void*> blocks(live);
    for (void*& block : blocks)
        block = allocate(sizes[&block - blocks.data()]);
    const double time = best_seconds(3, [&] {
        for (int round = 0; round < kRounds; ++round) {
            release(blocks[slots[round]]);
            blocks[slots[round]] = allocate(sizes[round]);
        }
    });
    for (void* block : blocks)
        release(block);
    return time;
}

// Both slow down as the blocks outgrow the processor's caches, so each is compared with the other at a size.
void report_against_heap(std::string_view what, int live) {
    report_ratio(what, seconds_for(live, pool_alloc_checked, pool_release), seconds_for(live, std::malloc, std::free),
                 1.0);
}

const Benchmark kPool("pool", [] {
    report_against_heap("replacing small blocks among 10,000, against the C heap", 10'000);
    report_against_heap("the same among 1,000,000", 1'000'000);
});

} // namespace
