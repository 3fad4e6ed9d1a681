// splitTokens with a limit: the leading tokens only, the same ones as a full split.
#include <gtest/gtest.h>

#include "epd.hpp"

using namespace epd;

TEST(TokenLimit, StopsAfterTheLimitAndAgreesWithTheFullSplit) {
    std::vector<std::string_view> some, all;
    const std::string line = " \tK7/8 w\f- -  bm e4; id \"x\";\r";
    splitTokens(line, all);
    for (std::size_t limit : {0u, 1u, 4u, 7u, 20u}) {
        splitTokens(line, some, limit);
        ASSERT_EQ(some.size(), std::min(limit, all.size())) << limit;
        for (std::size_t i = 0; i < some.size(); ++i) EXPECT_EQ(some[i], all[i]) << limit;
    }
    splitTokens("a b c", some, 4);
    EXPECT_EQ(some.size(), 3u);
    splitTokens(" \t ", some, 4);
    EXPECT_TRUE(some.empty());
}
