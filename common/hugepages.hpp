// Memory for the large tables that are read in no particular order (hash slots, the
// values of every position, the texts of a whole file): where the system offers it,
// such memory is backed by huge pages, so that a read far from the last one does not
// also miss the address translation.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace epd {

namespace hugepages {

inline constexpr std::size_t pageSize = std::size_t{1} << 21;

// Memory of at least `bytes` bytes; blocks of a huge page or more are aligned to one
// and marked for huge pages.
inline void* allocate(std::size_t bytes) {
    if (bytes < pageSize) return ::operator new(bytes);
    const std::size_t rounded = (bytes + pageSize - 1) / pageSize * pageSize;
    void* p = std::aligned_alloc(pageSize, rounded);
    if (!p) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    madvise(p, rounded, MADV_HUGEPAGE);  // a hint: without it the memory works the same
#endif
    return p;
}

inline void release(void* p, std::size_t bytes) {
    if (bytes < pageSize) ::operator delete(p);
    else std::free(p);
}

}  // namespace hugepages

template <class T>
struct HugePageAllocator {
    using value_type = T;
    HugePageAllocator() = default;
    template <class U>
    HugePageAllocator(const HugePageAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(hugepages::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { hugepages::release(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const HugePageAllocator<U>&) const {
        return true;
    }
};

template <class T>
using HugeVector = std::vector<T, HugePageAllocator<T>>;

}  // namespace epd
