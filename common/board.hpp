// The board model: the placement read square by square, and a grid addressed by
// file and rank with a border of empty cells, so that a step off the board lands
// on a 0 instead of outside the grid.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace epd {

// One entry per square in placement order (a8, b8, ... h8, a7, ... h1): 0 for an
// empty square, else the code of the byte the placement put there.
using squareArray = std::array<std::int32_t, 64>;

// Cell [file][rank], file 1..8 = a..h, rank 1..8; index 0 and 9 on either axis is
// a border that is always 0.
using boardGrid = std::array<std::array<std::int32_t, 10>, 10>;

// Index of the square of file f and rank r (both 1..8) in a squareArray.
constexpr int squareIndex(int f, int r) { return 8 * (8 - r) + (f - 1); }

// Clears A, then reads the placement t1 into it: a digit 1-8 skips that many
// squares, "/" is passed over (it does not start a rank), any other byte is stored
// at the next square. Reading stops after the 64th square, so a placement that
// describes too many squares never writes past h1.
void fillSquareArray(squareArray& A, std::string_view t1);

// A fresh grid holding the entries of A, border zero.
boardGrid createArray(const squareArray& A);

// The entries that fillSquareArray would give the squares of the eighth rank (indexes 0
// to 7, a8 to h8) and of the first (56 to 63, a1 to h1), read from the two ends of the
// placement t1 without filling the whole array: for a program that looks at the kings'
// and rooks' home squares only.
struct EdgeRanks {
    std::array<std::int32_t, 8> eighth;
    std::array<std::int32_t, 8> first;
};
EdgeRanks readEdgeRanks(std::string_view t1);

// Entries asked of the squares of the eighth rank (a8 to h8) and of the first (a1 to h1),
// 0 where nothing is asked.
struct EdgeRankPattern {
    std::array<unsigned char, 8> eighth;
    std::array<unsigned char, 8> first;
};

// Which of the entries asked fillSquareArray would give the placement t1: bit k (0 to 7)
// set when square k gets pattern.eighth[k], bit 8 + k when square 56 + k gets
// pattern.first[k]. For a program that tests a few home squares and nothing else: a
// placement of up to 64 bytes is read in one pass that gives every byte its square at
// once, instead of square by square.
std::uint16_t edgeRankMatches(std::string_view t1, const EdgeRankPattern& pattern);
// The same for the placement of `length` bytes that begins text (a record's first token,
// read in place): the bytes of text after it may be loaded, and are not used.
std::uint16_t edgeRankMatches(std::string_view text, std::size_t length, const EdgeRankPattern& pattern);

// Cell [f][r] of createArray(A), read from A without building the grid (f and r 0..9).
constexpr std::int32_t boardCell(const squareArray& A, int f, int r) {
    return f >= 1 && f <= 8 && r >= 1 && r <= 8 ? A[static_cast<std::size_t>(squareIndex(f, r))] : 0;
}

}  // namespace epd
