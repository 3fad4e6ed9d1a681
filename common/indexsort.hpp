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

// indexSort for keys that are whole numbers from 0 to maxKey (counts): a counting sort,
// stable as indexSort is and so giving its order, in time proportional to n + maxKey.
// keyOf(k) is the key of thing k.
template <class KeyOf>
void indexSortByCount(std::vector<std::int32_t>& s, std::size_t n, Direction direction, std::size_t maxKey,
                      KeyOf keyOf) {
    std::vector<std::size_t> next(maxKey + 2);  // where the next thing of each key goes
    for (std::size_t k = 0; k < n; ++k) ++next[static_cast<std::size_t>(keyOf(k)) + 1];
    if (direction == Direction::Descending) {
        std::size_t place = 0;
        for (std::size_t key = maxKey + 1; key-- > 0;) {
            const std::size_t count = next[key + 1];
            next[key + 1] = place;
            place += count;
        }
        for (std::size_t k = 0; k < n; ++k) s[next[static_cast<std::size_t>(keyOf(k)) + 1]++] = static_cast<std::int32_t>(k);
    } else {
        for (std::size_t key = 1; key <= maxKey + 1; ++key) next[key] += next[key - 1];
        for (std::size_t k = 0; k < n; ++k) s[next[static_cast<std::size_t>(keyOf(k))]++] = static_cast<std::int32_t>(k);
    }
}

// The comparison of numeric keys for indexSort.
template <class T>
int compareNumbers(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace epd
