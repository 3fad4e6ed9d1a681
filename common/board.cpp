#include "board.hpp"

namespace epd {

namespace {

// Per byte of a placement: how many squares it moves on (a digit its value, "/" none,
// anything else one) and what it stores on the square it stands on (0 for a digit or "/").
// Table-driven so that the loop has no branch on the kind of byte.
struct PlacementStep {
    std::array<std::uint8_t, 256> advance;
    std::array<std::int32_t, 256> stored;
};
constexpr PlacementStep placementStep = [] {
    PlacementStep t{};
    for (int c = 0; c < 256; ++c) {
        t.advance[c] = 1;
        t.stored[c] = c;
    }
    for (int d = 1; d <= 8; ++d) {
        t.advance['0' + d] = static_cast<std::uint8_t>(d);
        t.stored['0' + d] = 0;
    }
    t.advance['/'] = 0;
    t.stored['/'] = 0;
    return t;
}();

}  // namespace

void fillSquareArray(squareArray& A, std::string_view t1) {
    A.fill(0);
    std::size_t n = 0;
    for (std::size_t i = 0; i < t1.size() && n <= 63; ++i) {
        unsigned char c = static_cast<unsigned char>(t1[i]);
        // A digit or "/" stores 0 on the next square, which is 0 already and is either
        // left so or stored to again; a stored piece is never stored over.
        A[n] = placementStep.stored[c];
        n += placementStep.advance[c];
    }
}

// Cell [i mod 8 + 1][8 - i div 8] gets entry i; filled file by file so that the
// writes run along each file's cells (this is on every record's path).
boardGrid createArray(const squareArray& A) {
    boardGrid B;
    B[0].fill(0);
    B[9].fill(0);
    for (int f = 1; f <= 8; ++f) {
        B[f][0] = 0;
        for (int r = 1; r <= 8; ++r) B[f][r] = A[static_cast<std::size_t>(squareIndex(f, r))];
        B[f][9] = 0;
    }
    return B;
}

}  // namespace epd
