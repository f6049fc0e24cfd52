// The pool for the many small blocks of a session, above all the texts of lines. Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

constexpr std::size_t kPoolAlignment = 8;

// Null when the heap refuses, and for a size that a chunk of 256 MB cannot hold.
[[nodiscard]] void* pool_alloc(std::size_t byteCount);
void pool_free(void* payload);

// The heap memory that the pool holds.
std::size_t pool_reserved_bytes();

// These two trace a fault: a failed allocation, which then throws std::bad_alloc, or a null pointer.
[[nodiscard]] void* pool_alloc_checked(std::size_t byteCount);
void pool_release(void* payload);

struct PoolReleaser {
    void operator()(void* payload) const { pool_release(payload); }
};

using PoolText = std::unique_ptr<wchar_t[], PoolReleaser>;

// With a NUL after the text.
PoolText pool_copy_text(std::wstring_view text);

// Lets a standard container live in the pool.
template <class T>
struct PoolAllocator {
    using value_type = T;

    PoolAllocator() = default;
    template <class Other>
    PoolAllocator(const PoolAllocator<Other>&) {}

    T* allocate(std::size_t count) {
        static_assert(alignof(T) <= kPoolAlignment);
        return static_cast<T*>(pool_alloc_checked(count * sizeof(T)));
    }
    void deallocate(T* items, std::size_t) { pool_release(items); }
    bool operator==(const PoolAllocator&) const = default;
};

using PoolString = std::basic_string<wchar_t, std::char_traits<wchar_t>, PoolAllocator<wchar_t>>;
