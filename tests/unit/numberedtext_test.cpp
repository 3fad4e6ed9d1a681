// A running number kept as text: counted up in place, the same text as the number
// formatted anew at every step.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "numberedtext.hpp"

using namespace epd;

TEST(NumberedText, CountsUpThroughCarriesAndSigns) {
    // Starts just below a carry into a new digit, below a carry inside, and negative
    // starts that run up through zero.
    for (std::int64_t start : {std::int64_t{1}, std::int64_t{8}, std::int64_t{97}, std::int64_t{995},
                               std::int64_t{1299}, std::int64_t{-12}, std::int64_t{-1}, std::int64_t{0},
                               std::int64_t{2147483640}, std::int64_t{9999999990},
                               std::int64_t{-2147483648}}) {
        NumberedText id("id \"", start, "\";");
        for (std::int64_t n = start; n < start + 25; ++n) {
            ASSERT_EQ(id.value(), n);
            ASSERT_EQ(id.text(), "id \"" + std::to_string(n) + "\";") << start;
            ASSERT_EQ(id.size(), id.text().size());
            id.increment();
        }
    }
}

TEST(NumberedText, EmptyPrefixAndSuffixAndTheRoomTheyLeave) {
    NumberedText bare("", 9, "");
    EXPECT_EQ(bare.text(), "9");
    bare.increment();
    EXPECT_EQ(bare.text(), "10");
    // Room for the longest number with its sign.
    const std::string prefix(NumberedText::room - 20 - 2, 'p');
    NumberedText longest(prefix, INT64_MIN, "s;");
    EXPECT_EQ(longest.text(), prefix + "-9223372036854775808s;");
    EXPECT_THROW(NumberedText(prefix + "p", 0, "s;"), std::length_error);
}
