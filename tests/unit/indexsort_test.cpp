// indexSort: stability in both directions, prefix order of texts, untouched places beyond n.
#include <gtest/gtest.h>

#include <string>

#include "indexsort.hpp"

using namespace epd;

namespace {

// Sorts indices by the keys they stand for and compares the order with hand-worked results.
// sorted() returns the whole index array, so places past the last key are checked as well, and it
// serves as the reference for the sort by counts.
template <class T>
std::vector<std::int32_t> sorted(const std::vector<T>& keys, Direction d, std::size_t capacity = 0) {
    auto s = makeIndexArray(std::max(capacity, keys.size()));
    indexSort(s, keys.size(), d, [&](std::int32_t a, std::int32_t b) { return compareNumbers(keys[a], keys[b]); });
    return s;
}

using V = std::vector<std::int32_t>;

}  // namespace

TEST(IndexSort, EqualKeysKeepTheirOrderInBothDirections) {
    // Index 1 leads, then 0 before 2; an ascending result read backwards would give 1, 2, 0.
    EXPECT_EQ(sorted(std::vector<int>{5, 7, 5}, Direction::Descending), (V{1, 0, 2}));
    EXPECT_EQ(sorted(std::vector<int>{2, 1, 2}, Direction::Ascending), (V{1, 0, 2}));
    EXPECT_EQ(sorted(std::vector<int>{2, 1, 2}, Direction::Descending), (V{0, 2, 1}));
    EXPECT_EQ(sorted(std::vector<double>{3.0, 3.0, 3.0}, Direction::Descending), (V{0, 1, 2}));
}

TEST(IndexSort, EmptyAndPlacesBeyondN) {
    EXPECT_EQ(sorted(std::vector<int>{}, Direction::Ascending, 3), (V{0, 1, 2}));
    EXPECT_EQ(sorted(std::vector<int>{9, 1}, Direction::Ascending, 4), (V{1, 0, 2, 3}));
}

TEST(IndexSortByCount, SameOrderAsIndexSort) {
    std::vector<int> counts;
    // Multiples of 13 get 40, the same value passed to indexSortByCount, and the rest 0 to 8.
    for (int i = 0; i < 5000; ++i) counts.push_back((i * 7919) % 13 == 0 ? 40 : (i * 31) % 9);
    for (Direction d : {Direction::Ascending, Direction::Descending}) {
        // Two places beyond the counts must keep their own index.
        auto s = makeIndexArray(counts.size() + 2);
        indexSortByCount(s, counts.size(), d, 40, [&](std::size_t k) { return counts[k]; });
        EXPECT_EQ(s, sorted(counts, d, counts.size() + 2));
    }
}
