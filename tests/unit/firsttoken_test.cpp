// firstToken, countTokens and restAfter: the same tokens and counts as a full split.
#include <gtest/gtest.h>

#include "epd.hpp"

using namespace epd;

TEST(FirstToken, AgreesWithTheFullSplit) {
    std::vector<std::string_view> all;
    // The count 7 takes in the literal's own closing NUL, so the second token of that line is b
    // followed by a NUL.
    const std::string lines[] = {
        "", " \t\f\r\n ", "8/8/8/8/8/8/8/K6k w - -", "  \t8/8/8/8/8/8/8/K6k\tw", "abcdefghijklmnopq",
        std::string("a\x0b\x00z b", 7), "one two three", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm e4;",
    };
    for (const std::string& line : lines) {
        // The vector is reused from line to line, so splitTokens has to replace its contents: the
        // two-token line comes right after a four-token one.
        splitTokens(line, all);
        const std::string_view first = firstToken(line);
        if (all.empty()) {
            EXPECT_TRUE(first.empty()) << line;
            EXPECT_TRUE(restAfter(line, first).empty()) << line;
        } else {
            EXPECT_EQ(first, all[0]) << line;
            EXPECT_EQ(first.data(), all[0].data()) << line;  // a view into the line
            EXPECT_EQ(countTokens(restAfter(line, first), 100), all.size() - 1) << line;
        }
        // The count stops at the limit: four tokens give 3 for limit 3, and 4 for limit 5.
        for (std::size_t limit : {0u, 1u, 3u, 4u, 5u, 100u})
            EXPECT_EQ(countTokens(line, limit), std::min(limit, all.size())) << line << " " << limit;
    }
}
