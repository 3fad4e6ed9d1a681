// Tokens of a line written joined by single blanks, in stretches or one by one.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "epd.hpp"
#include "tokenjoin.hpp"

using namespace epd;

namespace {

// The bytes writeJoined gives for tokens [begin, end) of line.
std::string joined(std::string_view line, std::size_t begin, std::size_t end) {
    char pattern[] = "/tmp/epd-tokenjoin-XXXXXX";
    EXPECT_NE(mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/out";
    std::vector<std::string_view> tokens;
    splitTokens(line, tokens);
    {
        LineWriter out(path);
        out.create();
        writeJoined(out, tokens, begin, end);
        out.close();
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(pattern);
    return bytes;
}

}  // namespace

TEST(WriteJoined, SingleBlanksWhateverTheSpacing) {
    EXPECT_EQ(joined("a b c d", 0, 4), "a b c d");
    EXPECT_EQ(joined("a  b\tc\fd e", 0, 5), "a b c d e");
    EXPECT_EQ(joined("a b\t\tc d", 1, 4), "b c d");
    // Tokens that touch a tab or a second blank start a new stretch; the blank inside
    // a stretch is the line's own.
    EXPECT_EQ(joined("x\ty z  w", 0, 4), "x y z w");
}

TEST(WriteJoined, EmptyRangeAndOneToken) {
    EXPECT_EQ(joined("a b c", 1, 1), "");
    EXPECT_EQ(joined("a b c", 2, 3), "c");
    EXPECT_EQ(joined("\xE9\x0b \xFF", 0, 2), "\xE9\x0b \xFF");
}
