// The marks of 64 bytes of move text, sixteen and 32 bytes at a time, against a plain
// byte-by-byte reading of the same rules.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "movetext.hpp"

using namespace epd;

namespace {

bool in(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }

// The marks of the 64 bytes at p, the first n of them the text's, byte by byte.
movetext::StepMarks byteByByte(const char* p, std::size_t n, bool continues) {
    auto separator = [&](std::size_t i) { return i >= n || in(std::string_view(" \t\n\f\r", 5), p[i]); };
    movetext::StepMarks m;
    for (std::size_t i = 0; i < 64; ++i) {
        const std::uint64_t bit = std::uint64_t{1} << i;
        if (separator(i)) {
            m.separators |= bit;
            continue;
        }
        if (p[i] == '.') m.points |= bit;
        const bool start = i == 0 ? !continues : separator(i - 1);
        const bool last = i == 63 || separator(i + 1);
        if (start && (in(movetext::ruledFirstBytes, p[i]) || (last && p[i] == 'N'))) m.ruled |= bit;
        if (last && in(movetext::ruledLastBytes, p[i])) m.ruled |= bit;
        if (start && (p[i] == '{' || p[i] == '(')) m.opens |= bit;
    }
    return m;
}

void expectSame(const movetext::StepMarks& got, const movetext::StepMarks& want, const std::string& where) {
    EXPECT_EQ(got.separators, want.separators) << where;
    EXPECT_EQ(got.points, want.points) << where;
    EXPECT_EQ(got.ruled, want.ruled) << where;
    EXPECT_EQ(got.opens, want.opens) << where;
}

std::vector<movetext::StepMarks> bothWays(const char* p, std::size_t n, bool continues) {
    std::vector<movetext::StepMarks> all = {movetext::stepMarksNarrow(p, n, continues)};
#if EPD_WIDE_COMPARES
    if (scan::hasWideCompares) all.push_back(movetext::stepMarksWide(p, n, continues));
#endif
    return all;
}

TEST(MoveText, MarksOfAShortText) {
    // 0 "1", 1 ".", 3 "e4", 6 "{c}", 10 "N" alone, 12 "Nf3!"; the bytes from 16 on are
    // past the text (blanks here, read but not the text's).
    char text[64];
    std::memset(text, ' ', sizeof text);
    std::memcpy(text, "1. e4 {c} N Nf3!", 16);
    for (const movetext::StepMarks& m : bothWays(text, 16, false)) {
        EXPECT_EQ(m.separators, (~std::uint64_t{0} << 16) | 1u << 2 | 1u << 5 | 1u << 9 | 1u << 11);
        EXPECT_EQ(m.points, std::uint64_t{1} << 1);
        // "1" and "{" first, "}" and "!" last, the lone "N"; not the "N" of "Nf3!".
        EXPECT_EQ(m.ruled, std::uint64_t{1} << 0 | 1u << 6 | 1u << 8 | 1u << 10 | 1u << 15);
        EXPECT_EQ(m.opens, std::uint64_t{1} << 6);
    }
    // Going on from the bytes before, "1." is no token's start: its "1" is not looked at.
    for (const movetext::StepMarks& m : bothWays(text, 16, true)) {
        EXPECT_EQ(m.ruled, std::uint64_t{1} << 6 | 1u << 8 | 1u << 10 | 1u << 15);
    }
}

TEST(MoveText, MarksAsByteByByte) {
    // Every byte a rule looks at, letters, digits, every separator, vertical tab, NUL and
    // high bytes; the bytes past the text are drawn from the same alphabet.
    const std::string alphabet = std::string("{($[01*.+-=!?~N})abKQRO29#/ \t\n\f\r\v\xE9\xFF") + '\0' + "e4Nf3";
    std::mt19937 random(20261219);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (int round = 0; round < 20000; ++round) {
        char bytes[64];
        for (char& c : bytes) c = alphabet[pick(random)];
        const std::size_t n = round % 3 == 0 ? 64 : std::uniform_int_distribution<std::size_t>(1, 64)(random);
        const bool continues = round % 5 == 0;
        const movetext::StepMarks want = byteByByte(bytes, n, continues);
        for (const movetext::StepMarks& got : bothWays(bytes, n, continues))
            expectSame(got, want, "round " + std::to_string(round) + ", " + std::to_string(n) + " bytes");
        if (HasFailure()) return;
    }
}

TEST(MoveText, NibbleTablesHoldExactlyTheSets) {
    for (unsigned c = 0; c < 256; ++c) {
        const std::uint8_t kinds = movetext::detail::nibbleTables.low[c & 15] & movetext::detail::nibbleTables.high[c >> 4];
        const char b = static_cast<char>(c);
        EXPECT_EQ((kinds & 0x0F) != 0, in(movetext::ruledFirstBytes, b)) << c;
        EXPECT_EQ((kinds & 0x70) != 0, in(movetext::ruledLastBytes, b)) << c;
        EXPECT_EQ((kinds & 0x80) != 0, b == 'N') << c;
    }
}

}  // namespace
