#include "piececount.hpp"

#include <gtest/gtest.h>

using namespace epd;

TEST(PieceCount, StartingPositionByPlace) {
    PieceCounts n{};
    countPieces("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", n);
    // P N B R Q, p n b r q; the spare place holds the 2 kings, 4 digits and 7 "/".
    EXPECT_EQ(n, (PieceCounts{8, 2, 2, 2, 1, 8, 2, 2, 2, 1, 13}));
}

TEST(PieceCount, OnlyTheTenLettersCount) {
    PieceCounts n{};
    countPieces("Kk\xD0\xF0PpxX0\x0b", n);  // P and p with the high bit set are other bytes
    EXPECT_EQ(n, (PieceCounts{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 8}));
}
