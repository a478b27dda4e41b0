#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace orvell::kit {

/// An allocator for the kit's large working tables (a histogram, Wu's moments: 1.4 to 11 MiB
/// each, whatever the picture's size). A table is fresh memory each time, and the system maps
/// fresh memory a 4 KiB page at a time, each a fault; asked to back such a table with 2 MiB pages,
/// it faults a five-hundredth as often, which on a virtual machine saves milliseconds a table.
template <typename T> struct LargeBlockAllocator {
    using value_type = T;

    LargeBlockAllocator() = default;
    template <typename U> LargeBlockAllocator(const LargeBlockAllocator<U> &) {}

    T *allocate(std::size_t count)
    {
        if (count > std::size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        const std::size_t bytes = roundedUp(count * sizeof(T));
        void *block = std::aligned_alloc(kHugePage, bytes);
        if (!block)
            throw std::bad_alloc();
        madvise(block, bytes, MADV_HUGEPAGE); // only advice: small pages do as well, more slowly
        return static_cast<T *>(block);
    }
    void deallocate(T *block, std::size_t) { std::free(block); }

    template <typename U> bool operator==(const LargeBlockAllocator<U> &) const { return true; }

private:
    static constexpr std::size_t kHugePage = std::size_t(2) << 20;
    static std::size_t roundedUp(std::size_t bytes)
    {
        return (bytes + kHugePage - 1) / kHugePage * kHugePage;
    }
};

} // namespace orvell::kit
