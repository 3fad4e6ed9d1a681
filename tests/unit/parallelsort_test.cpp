// The index sort on several threads gives the order of the one on a single thread.
#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "parallelsort.hpp"

using namespace epd;

TEST(ParallelIndexSort, SameOrderAsOneThread) {
    // Keys with long common beginnings, many repeats, prefixes of one another, empty
    // keys and bytes above 127, enough of them to be parted among the threads.
    std::mt19937 random(7);
    std::vector<std::string> keys;
    const std::string stems[] = {"rnbqkbnr/pppppppp/8/8/", "rnbqkbnr/pppppppp/8/8/4P3/", "", "\xE9", "r"};
    for (int i = 0; i < 200000; ++i) {
        std::string key = stems[random() % 5];
        for (unsigned k = random() % 40; k > 0; --k) key += "/12pPkK \xFF"[random() % 9];
        keys.push_back(key);
        if (random() % 4 == 0) keys.push_back(keys[random() % keys.size()]);
    }
    auto keyOf = [&](std::uint32_t k) { return std::string_view(keys[k]); };
    for (Direction d : {Direction::Ascending, Direction::Descending}) {
        std::vector<std::uint32_t> one(keys.size());
        std::iota(one.begin(), one.end(), 0u);
        std::shuffle(one.begin(), one.end(), random);
        std::vector<std::uint32_t> many = one;
        indexSortByText(one, d, keyOf);
        for (unsigned threads : {2u, 3u, 8u}) {
            std::vector<std::uint32_t> s = many;
            indexSortByTextParallel(s, d, keyOf, threads);
            ASSERT_EQ(s, one) << threads;
        }
    }
}

TEST(ParallelIndexSort, FailureOnAThreadReachesTheCaller) {
    EXPECT_THROW(onThreads(4, [](unsigned t) {
        if (t == 2) throw std::runtime_error("thread 2");
    }),
                 std::runtime_error);
}
