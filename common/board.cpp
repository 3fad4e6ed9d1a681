#include "board.hpp"

#include <cstring>

#include "scan.hpp"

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

#if defined(__SSE2__)
// The placement read sixteen bytes at a time: the square of each byte at once (the sums
// of the advances before it), and which bytes are stored on their square (the pieces).
// A byte is read while its square is at most 63, and the squares only grow, so the
// first piece past h1 ends the reading. The squares of a block fit in a byte: at most
// 63 + 16 * 8. Calls onBlock(squares, pieces, first) for each block, squares holding the
// squares of the bytes from t1[first] on and pieces a bit for each piece among them.
// The advance of each byte of a block (placementStep's, lanes that are no new byte 0),
// and which bytes are pieces.
inline __m128i blockAdvances(__m128i v, __m128i valid, __m128i& piece) {
    const __m128i fromOne = _mm_sub_epi8(v, _mm_set1_epi8('1'));
    const __m128i digit = _mm_and_si128(valid, _mm_cmpeq_epi8(_mm_min_epu8(fromOne, _mm_set1_epi8(7)), fromOne));
    piece = _mm_andnot_si128(_mm_or_si128(digit, _mm_cmpeq_epi8(v, _mm_set1_epi8('/'))), valid);
    return _mm_or_si128(_mm_and_si128(digit, _mm_add_epi8(fromOne, _mm_set1_epi8(1))),
                        _mm_and_si128(piece, _mm_set1_epi8(1)));
}

template <class OnBlock>
void placementBlocks(std::string_view t1, OnBlock onBlock) {
    unsigned n = 0;  // the square of the next byte
    scan::forEachBlock(t1, [&](__m128i v, __m128i valid, std::size_t first) {
        __m128i piece;
        const __m128i advance = blockAdvances(v, valid, piece);
        __m128i sums = advance;  // the advances up to and including each byte
        sums = _mm_add_epi8(sums, _mm_slli_si128(sums, 1));
        sums = _mm_add_epi8(sums, _mm_slli_si128(sums, 2));
        sums = _mm_add_epi8(sums, _mm_slli_si128(sums, 4));
        sums = _mm_add_epi8(sums, _mm_slli_si128(sums, 8));
        const __m128i squares = _mm_add_epi8(_mm_sub_epi8(sums, advance), _mm_set1_epi8(static_cast<char>(n)));
        if (!onBlock(squares, static_cast<unsigned>(_mm_movemask_epi8(piece)), first)) return false;
        n += static_cast<unsigned>(_mm_extract_epi16(sums, 7)) >> 8;
        return n <= 63;
    });
}
#endif

}  // namespace

void fillSquareArray(squareArray& A, std::string_view t1) {
    std::memset(A.data(), 0, sizeof A);
#if defined(__SSE2__)
    placementBlocks(t1, [&](__m128i squares, unsigned pieces, std::size_t first) {
        alignas(16) std::uint8_t square[16];
        _mm_store_si128(reinterpret_cast<__m128i*>(square), squares);
        for (; pieces != 0; pieces &= pieces - 1) {
            const unsigned at = static_cast<unsigned>(__builtin_ctz(pieces));
            if (square[at] > 63) return false;
            A[square[at]] = static_cast<unsigned char>(t1[first + at]);
        }
        return true;
    });
#else
    unsigned n = 0;  // the square of the next byte
    for (std::size_t i = 0; i < t1.size() && n <= 63; ++i) {
        unsigned char c = static_cast<unsigned char>(t1[i]);
        // A digit or "/" stores 0 on the next square, which is 0 already and is either
        // left so or stored to again; a stored piece is never stored over.
        A[n] = placementStep.stored[c];
        n += placementStep.advance[c];
    }
#endif
}

namespace {

// The squares the whole placement moves on, sixteen bytes at a time where it can.
std::uint64_t squaresTaken(std::string_view t1) {
    std::uint64_t total = 0;
#if defined(__SSE2__)
    scan::forEachBlock(t1, [&](__m128i v, __m128i valid, std::size_t) {
        __m128i piece;
        const __m128i sums = _mm_sad_epu8(blockAdvances(v, valid, piece), _mm_setzero_si128());
        total += static_cast<std::uint64_t>(_mm_cvtsi128_si32(sums)) + static_cast<std::uint64_t>(_mm_extract_epi16(sums, 4));
        return true;
    });
#else
    for (unsigned char c : t1) total += placementStep.advance[c];
#endif
    return total;
}

}  // namespace

EdgeRanks readEdgeRanks(std::string_view t1) {
    // The eighth rank is stored by the bytes before square 8, the first by the bytes after
    // the one that reaches square 56, counted back from the squares the placement takes.
    // Only a piece stores a byte other than 0 and no square gets two pieces, so the
    // entries are gathered by "or" in either direction.
    EdgeRanks ranks{};
    for (std::size_t i = 0, n = 0; i < t1.size() && n < 8; ++i) {
        const auto c = static_cast<unsigned char>(t1[i]);
        ranks.eighth[n] |= placementStep.stored[c];
        n += placementStep.advance[c];
    }
    std::uint64_t square = squaresTaken(t1);  // the square of the byte after the last
    for (std::size_t i = t1.size(); i > 0 && square > 56; --i) {
        const auto c = static_cast<unsigned char>(t1[i - 1]);
        square -= placementStep.advance[c];
        // A digit can take the square below 56 (it stores nothing); past 63 nothing is stored.
        if (const std::uint64_t file = square - 56; file < 8) ranks.first[file] |= placementStep.stored[c];
    }
    return ranks;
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
