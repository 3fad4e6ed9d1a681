// indexSort: orders an array of indexes by the keys they point to, leaving the
// things themselves in place. Stable in both directions: equal keys keep their order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

namespace epd {

enum class Direction { Ascending, Descending };

// The index array of a program: place k holds k when created.
inline std::vector<std::int32_t> makeIndexArray(std::size_t capacity) {
    std::vector<std::int32_t> s(capacity);
    std::iota(s.begin(), s.end(), 0);
    return s;
}

// Rearranges places 0 to n-1 of s (which hold 0 to n-1) so that the keys keyOf(s[0]),
// keyOf(s[1]), ... run in the direction given; compare(a, b) < 0 when key a is smaller.
// A stable O(n log n) sort gives exactly the order of a stable insertion sort.
template <class Compare>
void indexSort(std::vector<std::int32_t>& s, std::size_t n, Direction direction, Compare compare) {
    std::iota(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n), 0);
    if (direction == Direction::Ascending)
        std::stable_sort(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n),
                         [&](std::int32_t a, std::int32_t b) { return compare(a, b) < 0; });
    else
        std::stable_sort(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n),
                         [&](std::int32_t a, std::int32_t b) { return compare(a, b) > 0; });
}

// The comparison of numeric keys for indexSort.
template <class T>
int compareNumbers(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace epd
