#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace orvell::kit {

/// An allocator for the kit's large blocks: the pixels of pictures. A block is fresh memory each time, and
/// the system maps fresh memory a 4 KiB page at a time, each a fault; asked to back a block of a megabyte or
/// more with 2 MiB pages, it faults a five-hundredth as often, which on a virtual machine saves a millisecond
/// or more a megabyte of picture. Smaller blocks come from the ordinary heap.
template <typename T> struct LargeBlockAllocator {
    using value_type = T;

    LargeBlockAllocator() = default;
    template <typename U> LargeBlockAllocator(const LargeBlockAllocator<U> &) {}

    T *allocate(std::size_t count)
    {
        if (count > std::size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        const std::size_t bytes = count * sizeof(T);
        if (bytes < kLeastLargeBlock)
            return checked(std::malloc(std::max<std::size_t>(bytes, 1)));
        T *block = checked(std::aligned_alloc(kHugePage, roundedUp(bytes)));
        madvise(block, roundedUp(bytes), MADV_HUGEPAGE); // only advice: small pages do as well, more slowly
        return block;
    }
    void deallocate(T *block, std::size_t) { std::free(block); }

    template <typename U> bool operator==(const LargeBlockAllocator<U> &) const { return true; }

private:
    static constexpr std::size_t kHugePage = std::size_t(2) << 20;
    static constexpr std::size_t kLeastLargeBlock = std::size_t(1) << 20;
    static T *checked(void *block)
    {
        if (!block)
            throw std::bad_alloc();
        return static_cast<T *>(block);
    }
    static std::size_t roundedUp(std::size_t bytes)
    {
        return (bytes + kHugePage - 1) / kHugePage * kHugePage;
    }
};

} // namespace orvell::kit
