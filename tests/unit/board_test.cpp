// The board model: reading a placement square by square, and the bordered grid.
#include <gtest/gtest.h>

#include <string>

#include "board.hpp"

using namespace epd;

namespace {

squareArray read(const std::string& t1) {
    squareArray A;
    A.fill(-1);  // fillSquareArray must clear what a previous record left
    fillSquareArray(A, t1);
    return A;
}

void expectBorderZero(const boardGrid& B) {
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(B[0][i], 0) << "file 0 rank " << i;
        EXPECT_EQ(B[9][i], 0) << "file 9 rank " << i;
        EXPECT_EQ(B[i][0], 0) << "file " << i << " rank 0";
        EXPECT_EQ(B[i][9], 0) << "file " << i << " rank 9";
    }
}

}  // namespace

TEST(SquareArray, InitialPosition) {
    squareArray A = read("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
    EXPECT_EQ(A[0], 114);
    EXPECT_EQ(A[4], 107);
    EXPECT_EQ(A[7], 114);
    EXPECT_EQ(A[8], 112);
    EXPECT_EQ(A[60], 75);
    EXPECT_EQ(A[63], 82);
    for (int i = 16; i <= 47; ++i) EXPECT_EQ(A[i], 0) << i;
    EXPECT_EQ(squareIndex(5, 1), 60);
    EXPECT_EQ(squareIndex(1, 8), 0);
}

TEST(SquareArray, EmptyPlacementLeavesAllZero) {
    squareArray A = read("");
    for (int v : A) EXPECT_EQ(v, 0);
}

TEST(SquareArray, SlashDoesNotStartARank) {
    // Nine squares in the 8th rank: everything after the extra letter moves one
    // square on, and the last square the field describes (h1) falls off.
    squareArray A = read("rnbqkbnrx/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
    EXPECT_EQ(A[8], 'x');
    EXPECT_EQ(A[9], 'p');
    EXPECT_EQ(A[16], 'p');
    EXPECT_EQ(A[57], 'R');
    EXPECT_EQ(A[62], 'B');
    EXPECT_EQ(A[63], 'N');
    // A short rank pulls the next one back instead.
    squareArray B = read("4k/8/8/8/8/8/8/4K3");
    EXPECT_EQ(B[4], 'k');
    EXPECT_EQ(B[5], 0);
    EXPECT_EQ(B[57], 'K');
    EXPECT_EQ(B[60], 0);
}

TEST(SquareArray, EveryOtherByteIsStoredAsItsCode) {
    squareArray A = read("09/\xE9" "7");
    EXPECT_EQ(A[0], 48);
    EXPECT_EQ(A[1], 57);
    EXPECT_EQ(A[2], 0xE9);
    EXPECT_EQ(A[3], 0);
}

TEST(SquareArray, ReadingStopsAtTheSixtyFourthSquare) {
    // A digit running past h1 ends the reading.
    squareArray A = read("8/8/8/8/8/8/8/7K9Q");
    EXPECT_EQ(A[63], 'K');
    squareArray B = read("8/8/8/8/8/8/8/6K8Q");
    EXPECT_EQ(B[62], 'K');
    EXPECT_EQ(B[63], 0);
    // Letters beyond the 64th square are not read.
    squareArray C = read("8/8/8/8/8/8/8/8QQQQ");
    for (int v : C) EXPECT_EQ(v, 0);
    squareArray D = read(std::string(70, 'p'));
    for (int v : D) EXPECT_EQ(v, 'p');
}

TEST(BoardGrid, CellsByFileAndRank) {
    squareArray A = read("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR");
    boardGrid B = createArray(A);
    EXPECT_EQ(B[5][1], 75);
    EXPECT_EQ(B[5][8], 107);
    EXPECT_EQ(B[1][8], 'r');
    EXPECT_EQ(B[8][1], 'R');
    EXPECT_EQ(B[5][4], 'P');
    EXPECT_EQ(B[5][2], 0);
    EXPECT_EQ(B[4][7], 'p');
    for (int f = 1; f <= 8; ++f)
        for (int r = 1; r <= 8; ++r) EXPECT_EQ(B[f][r], A[squareIndex(f, r)]) << f << "," << r;
    expectBorderZero(B);
}

TEST(BoardGrid, BorderIsZeroWhateverThePlacement) {
    expectBorderZero(createArray(read(std::string(64, 'Q'))));
    expectBorderZero(createArray(read("")));
    boardGrid B = createArray(read(""));
    for (const auto& file : B)
        for (int v : file) EXPECT_EQ(v, 0);
}

TEST(BoardGrid, EachCallMakesAFreshGrid) {
    squareArray A = read("8/8/8/8/8/8/8/4K3");
    boardGrid B = createArray(A);
    B[5][1] = 0;
    EXPECT_EQ(createArray(A)[5][1], 'K');
}
