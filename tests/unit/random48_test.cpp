// The generator, its bounded draw and the draw without repetition, against values
// worked out from the generator's definition (seed 0 gives the steps 1569741360,
// 1785505948, 516548029, 1302116447, 1368843515).
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "random48.hpp"

using namespace epd;

namespace {

std::vector<std::int32_t> draws(std::int64_t seed, std::int32_t bound, int n) {
    Random48 random(seed);
    std::vector<std::int32_t> values;
    for (int i = 0; i < n; ++i) values.push_back(random.below(bound));
    return values;
}

}  // namespace

TEST(Random48, StepsFromSeedZero) {
    Random48 random(0);
    const std::vector<std::int32_t> expected = {1569741360, 1785505948, 516548029, 1302116447, 1368843515};
    for (std::int32_t value : expected) EXPECT_EQ(random.next(), value);
}

TEST(Random48, BoundedDraws) {
    struct Case {
        std::int32_t bound;
        std::vector<std::int32_t> expected;
    };
    const Case cases[] = {
        {10, {0, 8, 9, 7, 5}},
        {100, {60, 48, 29, 47, 15}},
        {1, {0, 0, 0, 0, 0}},
        // Powers of two take the top bits of the step: 1569741360 >> 27 and so on.
        {16, {11, 13, 3, 9, 10}},
        {2, {1, 1, 0, 1, 1}},
        // Steps of 1500000000 or more lie in the incomplete last run and are discarded.
        {1500000000, {516548029, 1302116447, 1368843515}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(draws(0, c.bound, static_cast<int>(c.expected.size())), c.expected) << "bound " << c.bound;
}

TEST(Random48, OnlyTheLow48BitsOfTheSeedCount) {
    const std::int64_t seed = 1700000000123;  // a clock reading in milliseconds
    EXPECT_EQ(draws(seed, 1000, 20), draws(seed + (std::int64_t{1} << 48), 1000, 20));
    EXPECT_EQ(draws(-1, 1000, 20), draws((std::int64_t{1} << 48) - 1, 1000, 20));
    EXPECT_NE(draws(seed, 1000, 20), draws(seed + 1, 1000, 20));
}

TEST(Random48, ClockIsInMilliseconds) {
    // 2020-01-01 and 2100-01-01 in milliseconds.
    std::int64_t now = Random48::clockMilliseconds();
    EXPECT_GT(now, 1577836800000);
    EXPECT_LT(now, 4102444800000);
}

TEST(DrawWithoutRepetition, TenLinesFromSeedZero) {
    Random48 random(0);
    DrawWithoutRepetition draw(random, 10);
    std::string order;
    for (int i = 0; i < 10; ++i) order += static_cast<char>('A' + draw.next());
    EXPECT_EQ(order, "AIJHFDBECG");
}

TEST(DrawWithoutRepetition, RepeatsAreDiscardedFromTheSameSequence) {
    // The discarded draws are the generator's own: the indexes given are the first
    // occurrences in its plain bounded draws.
    Random48 plain(42);
    std::vector<std::int32_t> firsts;
    std::vector<bool> seen(1000);
    while (firsts.size() < 300) {
        std::int32_t r = plain.below(1000);
        if (!seen[r]) {
            seen[r] = true;
            firsts.push_back(r);
        }
    }
    Random48 random(42);
    DrawWithoutRepetition draw(random, 1000);
    for (std::int32_t expected : firsts) EXPECT_EQ(draw.next(), expected);
}

TEST(DrawWithoutRepetition, FullDrawIsAPermutation) {
    for (std::int32_t bound : {1, 63, 64, 65, 1000, 4096}) {
        Random48 random(7);
        DrawWithoutRepetition draw(random, bound);
        std::vector<std::int32_t> order;
        for (std::int32_t i = 0; i < bound; ++i) order.push_back(draw.next());
        std::sort(order.begin(), order.end());
        std::vector<std::int32_t> all(static_cast<std::size_t>(bound));
        std::iota(all.begin(), all.end(), 0);
        EXPECT_EQ(order, all) << "bound " << bound;
    }
}

TEST(DrawWithoutRepetition, RankOfAnIndexAmongThoseGiven) {
    // Seed 0 with bound 10 gives A, I, J, H, F first: indexes 0, 8, 9, 7, 5.
    Random48 random(0);
    DrawWithoutRepetition draw(random, 10);
    for (int i = 0; i < 5; ++i) draw.next();
    EXPECT_TRUE(draw.taken(8));
    EXPECT_FALSE(draw.taken(1));
    EXPECT_EQ(draw.rankBelow(0), 0);
    EXPECT_EQ(draw.rankBelow(7), 2);  // 0 and 5
    EXPECT_EQ(draw.rankBelow(8), 3);
    EXPECT_EQ(draw.rankBelow(9), 4);
    // Across words of the bit set.
    Random48 wide(3);
    DrawWithoutRepetition many(wide, 200);
    std::vector<std::int32_t> given;
    for (int i = 0; i < 120; ++i) given.push_back(many.next());
    for (std::int32_t i = 0; i < 200; ++i)
        EXPECT_EQ(many.rankBelow(i), std::count_if(given.begin(), given.end(), [i](std::int32_t g) { return g < i; }));
}
