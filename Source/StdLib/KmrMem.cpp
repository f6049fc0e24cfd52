// Chunks from the heap are cut into blocks: a 32-bit tag, the payload, and the tag again, so that a block can read
// both its neighbours. Free blocks wait in bins by size and are reused newest first. No two free blocks touch.
#include "StdLib/KmrMem.h"

#include "StdLib/format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

using Tag = std::uint32_t;

constexpr Tag kSizeBits = 0x0FFFFFFF;
constexpr Tag kLastInChunk = 0x10000000;
constexpr Tag kFirstInChunk = 0x20000000;
constexpr Tag kInUse = 0x40000000;
constexpr Tag kIsBlock = 0x80000000;

// The start of a chunk, and of a free block's payload.
struct Links {
    Links* older;
    Links* newer;
};

struct List {
    Links* newest = nullptr;

    void push(void* place) {
        Links* links = new (place) Links{newest, nullptr};
        if (newest)
            newest->newer = links;
        newest = links;
    }

    void remove(const Links* links) {
        (links->newer ? links->newer->older : newest) = links->older;
        if (links->older)
            links->older->newer = links->newer;
    }
};

constexpr std::size_t kTagsPerBlock = 2 * sizeof(Tag);
constexpr std::size_t kSmallestPayload = sizeof(Links);
constexpr std::size_t kFirstPayloadOffset = sizeof(Links) + kPoolAlignment;
constexpr std::size_t kChunkOverhead = kFirstPayloadOffset + kPoolAlignment;
constexpr std::size_t kUsualChunk = 131072;
constexpr std::size_t kChunkStep = 32768;
constexpr std::size_t kLargestPayload = kSizeBits + 1 - kChunkOverhead;

// Bin k holds payloads of exactly 8k bytes; bin 0 holds all that are too large for the others.
constexpr std::size_t kBinCount = 256;
constexpr std::size_t kLargeBin = 0;
constexpr std::size_t kBinsPerWord = 32;

constinit List gChunks;
constinit std::array<List, kBinCount> gBins;
constinit std::array<std::uint32_t, kBinCount / kBinsPerWord> gFilledBins{}; // never the bit of the large bin
constinit std::size_t gReservedBytes = 0;

struct Block {
    std::byte* payload;

    static Block at(void* payload) { return {static_cast<std::byte*>(payload)}; }

    static Tag read_tag(const std::byte* place) {
        Tag tag;
        std::memcpy(&tag, place, sizeof tag);
        return tag;
    }

    Tag tag() const { return read_tag(payload - sizeof(Tag)); }
    std::size_t size() const { return tag() & kSizeBits; }
    Tag first_bit() const { return tag() & kFirstInChunk; }
    Tag last_bit() const { return tag() & kLastInChunk; }
    bool is_free() const { return (tag() & (kIsBlock | kInUse)) == kIsBlock; }
    Block next() const { return {payload + size() + kTagsPerBlock}; }
    Block previous() const { return {payload - kTagsPerBlock - (read_tag(payload - kTagsPerBlock) & kSizeBits)}; }

    void set_tags(std::size_t size, Tag flags) const {
        const Tag tag = kIsBlock | flags | static_cast<Tag>(size);
        std::memcpy(payload - sizeof tag, &tag, sizeof tag);
        std::memcpy(payload + size, &tag, sizeof tag);
    }
};

constexpr std::size_t round_up(std::size_t size, std::size_t step) {
    return (size + step - 1) / step * step;
}

constexpr std::size_t bin_of(std::size_t size) {
    return size / kPoolAlignment < kBinCount ? size / kPoolAlignment : kLargeBin;
}

void put_in_bin(Block block) {
    const std::size_t bin = bin_of(block.size());
    gBins[bin].push(block.payload);
    if (bin != kLargeBin)
        gFilledBins[bin / kBinsPerWord] |= 1u << bin % kBinsPerWord;
}

void take_from_bin(Block block) {
    const std::size_t bin = bin_of(block.size());
    gBins[bin].remove(reinterpret_cast<Links*>(block.payload));
    if (!gBins[bin].newest)
        gFilledBins[bin / kBinsPerWord] &= ~(1u << bin % kBinsPerWord);
}

Links* find_free_block(std::size_t size) {
    if (const std::size_t bin = bin_of(size); bin != kLargeBin) {
        std::uint32_t wanted = ~0u << bin % kBinsPerWord;
        for (std::size_t word = bin / kBinsPerWord; word < gFilledBins.size(); ++word, wanted = ~0u) {
            if (const std::uint32_t filled = gFilledBins[word] & wanted)
                return gBins[word * kBinsPerWord + std::countr_zero(filled)].newest;
        }
    }
    Links* large = gBins[kLargeBin].newest;
    while (large && Block::at(large).size() < size)
        large = large->older;
    return large;
}

// Gives out the front of a block that is in no bin, and files the rest if it can be a block of its own.
void* pool_split(Block block, std::size_t size) {
    const std::size_t spare = block.size() - size;
    const Tag last = block.last_bit();
    if (spare < kTagsPerBlock + kSmallestPayload) {
        block.set_tags(block.size(), kInUse | block.first_bit() | last);
    } else {
        block.set_tags(size, kInUse | block.first_bit());
        block.next().set_tags(spare - kTagsPerBlock, last);
        put_in_bin(block.next());
    }
    return block.payload;
}

void* allocate_from_new_chunk(std::size_t size) {
    const std::size_t chunkSize = std::max(kUsualChunk, round_up(size + kChunkOverhead, kChunkStep));
    auto* chunk = static_cast<std::byte*>(std::malloc(chunkSize));
    if (!chunk)
        return nullptr;
    gChunks.push(chunk);
    gReservedBytes += chunkSize;
    const Block whole{chunk + kFirstPayloadOffset};
    whole.set_tags(chunkSize - kChunkOverhead, kFirstInChunk | kLastInChunk);
    return pool_split(whole, size);
}

void release_chunk(Block whole) {
    std::byte* chunk = whole.payload - kFirstPayloadOffset;
    gChunks.remove(reinterpret_cast<Links*>(chunk));
    gReservedBytes -= whole.size() + kChunkOverhead;
    std::free(chunk);
}

Block merged(Block front, Block back) {
    front.set_tags(front.size() + kTagsPerBlock + back.size(), front.first_bit() | back.last_bit());
    return front;
}

Block pool_coalesce_next(Block block) {
    if (block.last_bit() || !block.next().is_free())
        return block;
    take_from_bin(block.next());
    return merged(block, block.next());
}

Block pool_coalesce_prev(Block block) {
    if (block.first_bit() || !block.previous().is_free())
        return block;
    take_from_bin(block.previous());
    return merged(block.previous(), block);
}

void report_fault(int line) {
    debug_trace(L"Debug Print in %s line %d.\n", L"Source/StdLib/KmrMem", line);
}

} // namespace

void* pool_alloc(std::size_t byteCount) {
    if (byteCount > kLargestPayload)
        return nullptr;
    const std::size_t size = std::max(round_up(byteCount, kPoolAlignment), kSmallestPayload);
    Links* found = find_free_block(size);
    if (!found)
        return allocate_from_new_chunk(size);
    take_from_bin(Block::at(found));
    return pool_split(Block::at(found), size);
}

void pool_free(void* payload) {
    const Block block = pool_coalesce_prev(pool_coalesce_next(Block::at(payload)));
    if (block.first_bit() && block.last_bit()) {
        release_chunk(block);
        return;
    }
    block.set_tags(block.size(), block.first_bit() | block.last_bit());
    put_in_bin(block);
}

std::size_t pool_reserved_bytes() {
    return gReservedBytes;
}

void* pool_alloc_checked(std::size_t byteCount) {
    if (void* payload = pool_alloc(byteCount))
        return payload;
    report_fault(__LINE__);
    throw std::bad_alloc();
}

void pool_release(void* payload) {
    if (payload)
        pool_free(payload);
    else
        report_fault(__LINE__);
}

PoolText pool_copy_text(std::wstring_view text) {
    PoolText copy(PoolAllocator<wchar_t>().allocate(text.size() + 1));
    *std::ranges::copy(text, copy.get()).out = L'\0';
    return copy;
}
