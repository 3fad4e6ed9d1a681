#include "board.hpp"

namespace epd {

void fillSquareArray(squareArray& A, std::string_view t1) {
    A.fill(0);
    std::size_t i = 0;
    std::size_t n = 0;
    while (i < t1.size() && n <= 63) {
        unsigned char c = static_cast<unsigned char>(t1[i]);
        ++i;
        if (c >= '1' && c <= '8') n += c - '0';
        else if (c != '/') A[n++] = c;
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
