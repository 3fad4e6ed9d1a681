// What one look at 64 bytes of PGN move text tells a reader that takes most tokens
// without looking at them one by one: the separators and points, and the bytes that a
// token rule looks at where they stand at a token's first or last byte.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "scan.hpp"

namespace epd::movetext {

// The first bytes that rules look at: braces and parentheses, "$", the starts of
// glyphs, results and move numbers; "N" only alone (the glyph). The last bytes: the
// closing braces and parentheses and the suffixes "!" and "?".
inline constexpr std::string_view ruledFirstBytes = "{($[01*.+-=!?~";
inline constexpr char knight = 'N';
inline constexpr std::string_view ruledLastBytes = "})!?";

// Bit i for byte i of the 64 looked at.
struct StepMarks {
    std::uint64_t separators = 0;  // the bytes past the text count as separators
    std::uint64_t points = 0;
    // The first bytes of tokens in ruledFirstBytes, tokens that are a lone "N", and the
    // last bytes of tokens in ruledLastBytes.
    std::uint64_t ruled = 0;
    std::uint64_t opens = 0;  // the first bytes of tokens that are "{" or "("
};

// The first byte of each token (but a token that goes on from the bytes before, when
// `continues`), and the last one (a token that reaches the last byte is taken to end
// there).
inline std::uint64_t tokenStarts(std::uint64_t separators, bool continues) {
    return ~separators & (separators << 1 | (continues ? 0 : 1));
}
inline std::uint64_t tokenLasts(std::uint64_t separators) {
    return ~separators & (separators >> 1 | std::uint64_t{1} << 63);
}

namespace detail {
inline constexpr std::uint8_t firstRuled = 1, firstKnight = 2, firstOpens = 4;
inline constexpr auto firstKinds = [] {
    std::array<std::uint8_t, 256> table{};
    for (unsigned char c : ruledFirstBytes) table[c] |= firstRuled;
    table[static_cast<unsigned char>(knight)] |= firstKnight;
    table['{'] |= firstOpens;
    table['('] |= firstOpens;
    return table;
}();
inline constexpr auto lastRuled = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : ruledLastBytes) table[c] = true;
    return table;
}();

// The three byte sets as nibble tables: a byte is in a set when its classes by low
// nibble and by high nibble share one of the set's bits. Each high nibble that occurs
// in a set takes a bit of its own (bits 0-3 for the first bytes, 4-6 for the last
// ones, 7 for "N"), so that no byte outside a set falls in it.
struct NibbleTables {
    std::array<std::uint8_t, 16> low{}, high{};
};
inline constexpr NibbleTables nibbleTables = [] {
    NibbleTables t;
    auto add = [&t](std::string_view set, unsigned firstBit, unsigned lastBit) {
        std::array<int, 16> bitOf{};
        bitOf.fill(-1);
        unsigned next = firstBit;
        for (unsigned char c : set) {
            const unsigned hi = c >> 4, lo = c & 15;
            if (bitOf[hi] < 0) {
                if (next > lastBit) throw "too many high nibbles for the bits of the set";
                bitOf[hi] = static_cast<int>(next++);
            }
            t.low[lo] = static_cast<std::uint8_t>(t.low[lo] | 1u << bitOf[hi]);
            t.high[hi] = static_cast<std::uint8_t>(t.high[hi] | 1u << bitOf[hi]);
        }
    };
    add(ruledFirstBytes, 0, 3);
    add(ruledLastBytes, 4, 6);
    add(std::string_view(&knight, 1), 7, 7);
    return t;
}();

inline StepMarks combine(std::uint64_t separators, bool continues, std::uint64_t points, std::uint64_t first,
                         std::uint64_t knights, std::uint64_t last, std::uint64_t opens) {
    const std::uint64_t starts = tokenStarts(separators, continues), lasts = tokenLasts(separators);
    return {separators, points, (starts & first) | (starts & lasts & knights) | (lasts & last), starts & opens};
}
}  // namespace detail

// The marks of the 64 bytes at p, all of which may be read, of which the first n are
// the text's; continues: the byte before p is a token's. Sixteen bytes at a time, each
// token's first and last byte by table.
inline StepMarks stepMarksNarrow(const char* p, std::size_t n, bool continues) {
    std::uint64_t separators = 0, points = 0;
    for (unsigned at = 0; at < 64; at += 16) {
        separators |= static_cast<std::uint64_t>(scan::separatorBytes(p + at)) << at;
        points |= static_cast<std::uint64_t>(scan::bytesEqualTo<'.'>(p + at)) << at;
    }
    if (n < 64) {
        separators |= ~std::uint64_t{0} << n;
        points &= ~separators;
    }
    std::uint64_t first = 0, knights = 0, last = 0, opens = 0;
    for (std::uint64_t starts = tokenStarts(separators, continues); starts != 0; starts &= starts - 1) {
        const unsigned i = static_cast<unsigned>(__builtin_ctzll(starts));
        const std::uint8_t kinds = detail::firstKinds[static_cast<unsigned char>(p[i])];
        const std::uint64_t bit = std::uint64_t{1} << i;
        if (kinds & detail::firstRuled) first |= bit;
        if (kinds & detail::firstKnight) knights |= bit;
        if (kinds & detail::firstOpens) opens |= bit;
    }
    for (std::uint64_t lasts = tokenLasts(separators); lasts != 0; lasts &= lasts - 1) {
        const unsigned i = static_cast<unsigned>(__builtin_ctzll(lasts));
        if (detail::lastRuled[static_cast<unsigned char>(p[i])]) last |= std::uint64_t{1} << i;
    }
    return detail::combine(separators, continues, points, first, knights, last, opens);
}

#if EPD_WIDE_COMPARES
namespace detail {
// The marks of 32 bytes, each in the low 32 bits.
struct HalfMarks {
    std::uint64_t separators, points, first, knights, last, opens;
};
__attribute__((target("avx2"))) inline HalfMarks halfMarks(const char* p) {
    const __m256i low = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(nibbleTables.low.data())));
    const __m256i high = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(nibbleTables.high.data())));
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    auto bits = [](__m256i v) __attribute__((target("avx2"))) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(v)));
    };
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i kinds = _mm256_and_si256(_mm256_shuffle_epi8(low, _mm256_and_si256(v, nibble)),
                                           _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble)));
    // A byte of the bits of a set plus 0x7F has its high bit set when one of them is.
    const __m256i below = _mm256_set1_epi8(0x7F);
    return {scan::separatorBytes32(p),
            bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('.'))),
            bits(_mm256_add_epi8(_mm256_and_si256(kinds, nibble), below)),
            bits(kinds),
            bits(_mm256_add_epi8(_mm256_and_si256(kinds, _mm256_set1_epi8(0x70)), below)),
            bits(_mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('{')), _mm256_cmpeq_epi8(v, _mm256_set1_epi8('('))))};
}
}  // namespace detail

// The same, 32 bytes at a time, every byte's sets from the nibble tables; a short last
// step has its marks from its first 32 bytes.
__attribute__((target("avx2"))) inline StepMarks stepMarksWide(const char* p, std::size_t n, bool continues) {
    detail::HalfMarks m = detail::halfMarks(p);
    if (n > 32) {
        const detail::HalfMarks h = detail::halfMarks(p + 32);
        m = {m.separators | h.separators << 32, m.points | h.points << 32, m.first | h.first << 32,
             m.knights | h.knights << 32, m.last | h.last << 32, m.opens | h.opens << 32};
    }
    if (n < 64) {
        m.separators |= ~std::uint64_t{0} << n;
        m.points &= ~m.separators;
    }
    return detail::combine(m.separators, continues, m.points, m.first, m.knights, m.last, m.opens);
}
#endif

inline StepMarks stepMarks(const char* p, std::size_t n, bool continues) {
#if EPD_WIDE_COMPARES
    if (scan::hasWideCompares) return stepMarksWide(p, n, continues);
#endif
    return stepMarksNarrow(p, n, continues);
}

}  // namespace epd::movetext
