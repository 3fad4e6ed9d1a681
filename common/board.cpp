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

namespace {

std::uint16_t edgeRankMatchesNarrow(std::string_view t1, const EdgeRankPattern& pattern) {
    const EdgeRanks ranks = readEdgeRanks(t1);
    std::uint16_t found = 0;
    for (unsigned k = 0; k < 8; ++k) {
        if (pattern.eighth[k] != 0 && ranks.eighth[k] == pattern.eighth[k]) found |= static_cast<std::uint16_t>(1u << k);
        if (pattern.first[k] != 0 && ranks.first[k] == pattern.first[k]) found |= static_cast<std::uint16_t>(1u << (8 + k));
    }
    return found;
}

#if EPD_WIDE_COMPARES
// The 64 bytes at p, of which the first `length` (at most 64) are the placement. Each
// byte's square is the sum of the advances before it (placementStep's), added with
// saturation so that a long run of digits stays at 255 instead of wrapping round to a
// small square; any square of 247 or more lies past h1 either way. A piece is stored on
// its square when that is at most 63, and pieces take one square each, so every square
// is some piece's for at most one byte: the entry asked of a square is found by
// comparing each piece with the entry asked of its square, looked up in a table of
// sixteen squares from a8 on and from a1 on.
__attribute__((target("avx2"))) std::uint16_t edgeRankMatchesWide(const char* p, std::size_t length,
                                                                 const EdgeRankPattern& pattern) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i upTo = _mm256_set1_epi8(static_cast<char>(length));
    const __m256i lane = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                          21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    __m256i bytes[2], advance[2], pieces[2], sums[2];
    for (int k = 0; k < 2; ++k) {
        const __m256i inside = _mm256_cmpgt_epi8(upTo, _mm256_add_epi8(lane, _mm256_set1_epi8(static_cast<char>(32 * k))));
        const __m256i v = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k)), inside);
        const __m256i fromOne = _mm256_sub_epi8(v, _mm256_set1_epi8('1'));
        const __m256i digit = _mm256_cmpeq_epi8(_mm256_min_epu8(fromOne, _mm256_set1_epi8(7)), fromOne);
        const __m256i slash = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('/'));
        pieces[k] = _mm256_andnot_si256(_mm256_or_si256(digit, slash), inside);
        advance[k] = _mm256_blendv_epi8(_mm256_and_si256(pieces[k], _mm256_set1_epi8(1)),
                                        _mm256_add_epi8(fromOne, _mm256_set1_epi8(1)), digit);
        bytes[k] = v;
        // The sums within each half of sixteen bytes, then the first half's total added
        // to the second.
        __m256i s = advance[k];
        s = _mm256_adds_epu8(s, _mm256_slli_si256(s, 1));
        s = _mm256_adds_epu8(s, _mm256_slli_si256(s, 2));
        s = _mm256_adds_epu8(s, _mm256_slli_si256(s, 4));
        s = _mm256_adds_epu8(s, _mm256_slli_si256(s, 8));
        const __m256i halfTotals = _mm256_shuffle_epi8(s, _mm256_set1_epi8(15));
        sums[k] = _mm256_adds_epu8(s, _mm256_permute2x128_si256(halfTotals, halfTotals, 0x08));
    }
    // The second 32 bytes go on from the total of the first.
    sums[1] = _mm256_adds_epu8(sums[1], _mm256_permute4x64_epi64(_mm256_shuffle_epi8(sums[0], _mm256_set1_epi8(15)), 0xFF));

    std::uint64_t eighthWanted, firstWanted;
    std::memcpy(&eighthWanted, pattern.eighth.data(), 8);
    std::memcpy(&firstWanted, pattern.first.data(), 8);
    const __m256i eighth = _mm256_broadcastsi128_si256(_mm_cvtsi64_si128(static_cast<long long>(eighthWanted)));
    const __m256i first = _mm256_broadcastsi128_si256(_mm_cvtsi64_si128(static_cast<long long>(firstWanted)));
    const __m256i bits = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 4, 8, 16, 32, 64,
                                          -128, 0, 0, 0, 0, 0, 0, 0, 0);
    __m256i eighthFound = zero, firstFound = zero;
    for (int k = 0; k < 2; ++k) {
        const __m256i square = _mm256_sub_epi8(sums[k], advance[k]);
        // Squares 0 to 15 (from 56 to 71) pick entry 0 to 15 of a table; any other square
        // gets a byte with its high bit set, which picks 0.
        const __m256i fromA8 = _mm256_adds_epu8(square, _mm256_set1_epi8(0x70));
        const __m256i fromA1 = _mm256_adds_epu8(_mm256_sub_epi8(square, _mm256_set1_epi8(56)), _mm256_set1_epi8(0x70));
        const __m256i wanted = _mm256_or_si256(_mm256_shuffle_epi8(eighth, fromA8), _mm256_shuffle_epi8(first, fromA1));
        const __m256i found = _mm256_and_si256(
            _mm256_andnot_si256(_mm256_cmpeq_epi8(wanted, zero), _mm256_cmpeq_epi8(wanted, bytes[k])), pieces[k]);
        // Each bit stands on at most one byte of the two: added, the bytes give its "or".
        eighthFound = _mm256_add_epi8(eighthFound, _mm256_and_si256(found, _mm256_shuffle_epi8(bits, fromA8)));
        firstFound = _mm256_add_epi8(firstFound, _mm256_and_si256(found, _mm256_shuffle_epi8(bits, fromA1)));
    }
    const __m256i totals =
        _mm256_add_epi64(_mm256_sad_epu8(eighthFound, zero), _mm256_slli_epi64(_mm256_sad_epu8(firstFound, zero), 8));
    const __m128i halves = _mm_add_epi64(_mm256_castsi256_si128(totals), _mm256_extracti128_si256(totals, 1));
    const auto found = static_cast<std::uint64_t>(_mm_cvtsi128_si64(halves)) +
                       static_cast<std::uint64_t>(_mm_extract_epi64(halves, 1));
    return static_cast<std::uint16_t>(found);
}

// A placement at the end of a text shorter than 64 bytes: copied into a block first.
[[gnu::noinline]] std::uint16_t edgeRankMatchesCopied(std::string_view t1, const EdgeRankPattern& pattern) {
    char block[64] = {};
    if (!t1.empty()) std::memcpy(block, t1.data(), t1.size());
    return edgeRankMatchesWide(block, t1.size(), pattern);
}
#endif

}  // namespace

std::uint16_t edgeRankMatches(std::string_view text, std::size_t length, const EdgeRankPattern& pattern) {
#if EPD_WIDE_COMPARES
    if (scan::hasWideCompares && length <= 64) {
        if (text.size() >= 64) return edgeRankMatchesWide(text.data(), length, pattern);
        return edgeRankMatchesCopied(text.substr(0, length), pattern);
    }
#endif
    return edgeRankMatchesNarrow(text.substr(0, length), pattern);
}

std::uint16_t edgeRankMatches(std::string_view t1, const EdgeRankPattern& pattern) {
    return edgeRankMatches(t1, t1.size(), pattern);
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
