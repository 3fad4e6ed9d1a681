// Byte searches that look at many bytes at a time: the ends of tokens and lines are
// found on the path of every line, so they are not found byte by byte. A search gives
// a mask with a bit for each byte of a stretch of up to 64 that is of the kind looked
// for. Every function reads only the bytes of the text it is given.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define EPD_WIDE_COMPARES 1
#endif

#include "text.hpp"

namespace epd::scan {

// Masks of sixteen bytes: a bit for each byte at p, p + 1, ... p + 15 of one kind.
#if defined(__SSE2__)
inline __m128i load16(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline unsigned bitsOf(__m128i matches) { return static_cast<unsigned>(_mm_movemask_epi8(matches)); }
// Tab, line feed, form feed and carriage return: the codes 9 to 13 but vertical tab (11).
inline __m128i controlSeparators(__m128i v) {
    const __m128i fromTab = _mm_sub_epi8(v, _mm_set1_epi8(9));
    const __m128i nineToThirteen = _mm_cmpeq_epi8(_mm_min_epu8(fromTab, _mm_set1_epi8(4)), fromTab);
    return _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(11)), nineToThirteen);
}
inline unsigned separatorBytes(const char* p) {
    const __m128i v = load16(p);
    return bitsOf(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), controlSeparators(v)));
}
inline unsigned blankBytes(const char* p) { return bitsOf(_mm_cmpeq_epi8(load16(p), _mm_set1_epi8(' '))); }
// Codes 0 to 32: the blank and every code below it.
inline unsigned controlOrBlankBytes(const char* p) {
    const __m128i v = load16(p);
    return bitsOf(_mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(32)), v));
}
// Codes 0 to 13.
inline unsigned lowBytes(const char* p) {
    const __m128i v = load16(p);
    return bitsOf(_mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(13)), v));
}
inline unsigned controlSeparatorBytes(const char* p) { return bitsOf(controlSeparators(load16(p))); }
inline unsigned lineEndBytes(const char* p) {
    const __m128i v = load16(p);
    return bitsOf(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
}
#else
template <class Is>
unsigned bytesWhere(const char* p, Is is) {
    unsigned bits = 0;
    for (unsigned i = 0; i < 16; ++i) bits |= static_cast<unsigned>(is(static_cast<unsigned char>(p[i]))) << i;
    return bits;
}
inline unsigned separatorBytes(const char* p) { return bytesWhere(p, isTokenSeparator); }
inline unsigned blankBytes(const char* p) {
    return bytesWhere(p, [](unsigned char c) { return c == ' '; });
}
inline unsigned controlSeparatorBytes(const char* p) {
    return bytesWhere(p, [](unsigned char c) { return c != ' ' && isTokenSeparator(c); });
}
inline unsigned lowBytes(const char* p) {
    return bytesWhere(p, [](unsigned char c) { return c <= 13; });
}
inline unsigned controlOrBlankBytes(const char* p) {
    return bytesWhere(p, [](unsigned char c) { return c <= 32; });
}
inline unsigned lineEndBytes(const char* p) {
    return bytesWhere(p, [](unsigned char c) { return c == '\n' || c == '\r'; });
}
#endif

#if defined(__SSE2__)
// Gives the bytes of text to block(v, valid, at) sixteen at a time, in order: v holds
// the bytes from text[at] on and valid marks the lanes of v that are new bytes of the
// text (all but in the last block, which ends with the text and may overlap the one
// before; a text shorter than sixteen is padded with zeros). Stops when block returns
// false.
template <class Block>
void forEachBlock(std::string_view text, Block block) {
    const std::size_t n = text.size();
    std::size_t at = 0;
    for (; at + 16 <= n; at += 16)
        if (!block(load16(text.data() + at), _mm_set1_epi8(-1), at)) return;
    const std::size_t left = n - at;
    if (left == 0) return;
    // Sixteen lanes loaded from `left` on mark the last `left` lanes; from 32 - left on, the first `left`.
    static constexpr char lanes[48] = {0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
                                       -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                       0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0};
    if (n >= 16) {
        block(load16(text.data() + n - 16), load16(lanes + left), n - 16);
    } else {
        char padded[16] = {};
        std::memcpy(padded, text.data(), n);
        block(load16(padded), load16(lanes + 32 - left), 0);
    }
}
#endif

// The mask of the n bytes at p (n at most 64) by the sixteen-byte mask `bytes`. A
// stretch shorter than 64 is taken in the same four steps, the last ones moved back
// to end with it (an overlapping step gives the same bits again), so that the steps do
// not depend on its length.
template <unsigned (*bytes)(const char*)>
inline std::uint64_t maskOf(const char* p, std::size_t n) {
    if (n >= 64) {
        return bytes(p) | static_cast<std::uint64_t>(bytes(p + 16)) << 16 |
               static_cast<std::uint64_t>(bytes(p + 32)) << 32 | static_cast<std::uint64_t>(bytes(p + 48)) << 48;
    }
    if (n >= 16) {
        std::uint64_t mask = 0;
        for (std::size_t step = 0; step < 64; step += 16) {
            const std::size_t at = step < n - 16 ? step : n - 16;
            mask |= static_cast<std::uint64_t>(bytes(p + at)) << at;
        }
        return mask;
    }
    char block[16] = {};
    if (n > 0) std::memcpy(block, p, n);
    return bytes(block) & ((1u << n) - 1);
}

// Bit i set when byte p + i is a token separator or lies at or after end, i from 0 to 63.
inline std::uint64_t separatorMask(const char* p, const char* end) {
    const std::size_t n = static_cast<std::size_t>(end - p);
#if defined(__SSE2__)
    if (n >= 16) {
        // The steps of maskOf. Nearly always the only separator among the bytes is the
        // blank: when no byte has a code of 13 or below, the blanks are the mask.
        const std::size_t second = n >= 32 ? 16 : n - 16, third = n >= 48 ? 32 : n - 16, fourth = n >= 64 ? 48 : n - 16;
        const __m128i a = load16(p), b = load16(p + second), c = load16(p + third), d = load16(p + fourth);
        const __m128i least = _mm_min_epu8(_mm_min_epu8(a, b), _mm_min_epu8(c, d));
        std::uint64_t mask;
        if (bitsOf(_mm_cmpeq_epi8(_mm_min_epu8(least, _mm_set1_epi8(13)), least)) == 0) {
            const __m128i blank = _mm_set1_epi8(' ');
            mask = bitsOf(_mm_cmpeq_epi8(a, blank)) | static_cast<std::uint64_t>(bitsOf(_mm_cmpeq_epi8(b, blank))) << second |
                   static_cast<std::uint64_t>(bitsOf(_mm_cmpeq_epi8(c, blank))) << third |
                   static_cast<std::uint64_t>(bitsOf(_mm_cmpeq_epi8(d, blank))) << fourth;
        } else {
            mask = separatorBytes(p) | static_cast<std::uint64_t>(separatorBytes(p + second)) << second |
                   static_cast<std::uint64_t>(separatorBytes(p + third)) << third |
                   static_cast<std::uint64_t>(separatorBytes(p + fourth)) << fourth;
        }
        return n >= 64 ? mask : mask | ~std::uint64_t{0} << n;
    }
#endif
    if (n >= 64) return maskOf<separatorBytes>(p, 64);
    return maskOf<separatorBytes>(p, n) | ~std::uint64_t{0} << n;
}

// separatorMask(p, end) and the mask of the same 64 bytes by the sixteen-byte mask
// `bytes`, taken together: when fewer than 64 bytes are left they are copied once into
// a block padded with blanks (separators, and of no other kind a search looks for).
template <unsigned (*bytes)(const char*)>
inline void separatorMaskWith(const char* p, const char* end, std::uint64_t& separators, std::uint64_t& other) {
    const std::size_t n = static_cast<std::size_t>(end - p);
    char padded[64];
    if (n < 64) {
        std::memset(padded, ' ', 64);
        std::memcpy(padded, p, n);
        p = padded;
    }
    separators = 0;
    other = 0;
    for (unsigned at = 0; at < 64; at += 16) {
        separators |= static_cast<std::uint64_t>(separatorBytes(p + at)) << at;
        other |= static_cast<std::uint64_t>(bytes(p + at)) << at;
    }
}

// The first token separator in [p, end), or end. Most tokens end within sixteen bytes.
inline const char* tokenEnd(const char* p, const char* end) {
    if (end - p < 16) {
        while (p < end && !isTokenSeparator(static_cast<unsigned char>(*p))) ++p;
        return p;
    }
    if (const unsigned bits = separatorBytes(p)) return p + __builtin_ctz(bits);
    for (p += 16; p < end; p += 64) {
        if (const std::uint64_t mask = separatorMask(p, end)) return p + __builtin_ctzll(mask);
    }
    return end;
}

// The first byte in [p, end) that is no token separator, or end (tokens are nearly
// always one blank apart).
inline const char* tokenStart(const char* p, const char* end) {
    while (p < end && isTokenSeparator(static_cast<unsigned char>(*p))) ++p;
    return p;
}

// The number of bits set (the base instruction set of this machine code has no
// instruction for it).
inline std::size_t bitCount(std::uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555ull;
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<std::size_t>((x * 0x0101010101010101ull) >> 56);
}

// A bit for each of the sixteen bytes at p that equals c.
template <char c>
inline unsigned bytesEqualTo(const char* p) {
#if defined(__SSE2__)
    return bitsOf(_mm_cmpeq_epi8(load16(p), _mm_set1_epi8(c)));
#else
    return bytesWhere(p, [](unsigned char b) { return b == static_cast<unsigned char>(c); });
#endif
}

// How many tokens text has, counted up to limit: the tokens that begin in each 64 bytes
// are counted at once, as the bytes that are no separator and follow one.
inline std::size_t countTokens(std::string_view text, std::size_t limit) {
    const char* p = text.data();
    const std::size_t n = text.size();
    std::size_t count = 0;
    std::uint64_t separatorBefore = 1;  // the byte before the stretch is a separator, or there is none
    for (std::size_t at = 0; at < n && count < limit; at += 64) {
        const std::uint64_t separators = separatorMask(p + at, p + n);
        count += bitCount(~separators & (separators << 1 | separatorBefore));
        separatorBefore = separators >> 63;
    }
    return count < limit ? count : limit;
}

// Tokens first to last of a text (counted from 1, 1 <= first <= last) as one stretch of
// it: from the start of token first to the end of token last, or of the text's last
// token when it has fewer. What stands between the tokens is kept as it is. count is
// the number of tokens up to last; text is empty when count < first. The tokens are
// counted 64 bytes at a time, as countTokens does, and only the two ends are looked for.
struct TokenRange {
    std::string_view text;
    std::size_t count = 0;
};

inline TokenRange tokenRange(std::string_view text, std::size_t first, std::size_t last) {
    const char* p = text.data();
    const std::size_t n = text.size();
    // The place of token k (counted from 1) among the starts of a stretch.
    auto nthStart = [](std::uint64_t starts, std::size_t k) {
        for (; k > 1; --k) starts &= starts - 1;
        return static_cast<std::size_t>(__builtin_ctzll(starts));
    };
    std::size_t count = 0;  // tokens that start before the stretch
    const char* from = nullptr;
    std::uint64_t separatorBefore = 1;
    for (std::size_t at = 0; at < n; at += 64) {
        const std::uint64_t separators = separatorMask(p + at, p + n);
        const std::uint64_t starts = ~separators & (separators << 1 | separatorBefore);
        const std::size_t here = bitCount(starts);
        if (!from && count + here >= first) from = p + at + nthStart(starts, first - count);
        if (count + here >= last) {
            const char* to = tokenEnd(p + at + nthStart(starts, last - count), p + n);
            return {std::string_view(from, static_cast<std::size_t>(to - from)), last};
        }
        count += here;
        separatorBefore = separators >> 63;
    }
    if (count < first) return {{}, count};
    const char* to = p + n;
    while (isTokenSeparator(static_cast<unsigned char>(to[-1]))) --to;
    return {std::string_view(from, static_cast<std::size_t>(to - from)), count};
}

// The tokens of a text one after another, found from the separator mask of 64 bytes
// at a time: a token costs a few bit operations instead of a loop over its bytes.
class Tokens {
public:
    explicit Tokens(std::string_view text)
        : base_(text.data()), end_(text.data() + text.size()), mask_(separatorMask(base_, end_)) {}

    // The next token, or false when there is none.
    bool next(std::string_view& token) {
        std::uint64_t starts;
        while ((starts = ~mask_ & (~std::uint64_t{0} << at_)) == 0) {
            if (end_ - base_ <= 64) return false;
            moveTo(base_ + 64);
        }
        const unsigned start = static_cast<unsigned>(__builtin_ctzll(starts));
        const std::uint64_t ends = mask_ & (~std::uint64_t{0} << start);
        if (ends != 0) {
            at_ = static_cast<unsigned>(__builtin_ctzll(ends));
            token = std::string_view(base_ + start, at_ - start);
            return true;
        }
        // The token goes on past these 64 bytes.
        const char* first = base_ + start;
        const char* last = tokenEnd(base_ + 64, end_);
        token = std::string_view(first, static_cast<std::size_t>(last - first));
        moveTo(last);
        return true;
    }

    // The text after the token that next gave last.
    std::string_view rest() const { return std::string_view(base_ + at_, static_cast<std::size_t>(end_ - base_ - at_)); }

private:
    void moveTo(const char* p) {
        base_ = p;
        at_ = 0;
        mask_ = separatorMask(p, end_);
    }

    const char* base_;
    const char* end_;
    std::uint64_t mask_;
    unsigned at_ = 0;  // the bit after the last token given
};

// Gives each token of text that is exactly `length` bytes long (1 to 8) to found, in
// order, until found returns false. Looking for an opcode, a program tests only the few
// tokens of its length and passes over the others without taking them one by one.
template <class Found>
void tokensOfLength(std::string_view text, unsigned length, Found found) {
    const char* p = text.data();
    const std::size_t n = text.size();
    // Each step looks at the tokens that start in its first 64 - length bytes, so that
    // their ends lie within its mask.
    const unsigned step = 64 - length;
    std::uint64_t separatorBefore = 1;  // the byte before the step is a separator, or there is none
    for (std::size_t base = 0; base < n; base += step) {
        const std::uint64_t separators = separatorMask(p + base, p + n);
        std::uint64_t fits = ~separators & (separators << 1 | separatorBefore) & (separators >> length);
        for (unsigned k = 1; k < length; ++k) fits &= ~(separators >> k);
        if (base + step < n) fits &= (std::uint64_t{1} << step) - 1;
        for (; fits != 0; fits &= fits - 1)
            if (!found(std::string_view(p + base + __builtin_ctzll(fits), length))) return;
        separatorBefore = separators >> (step - 1) & 1;
    }
}

// The first line feed or carriage return in [p, end), or end.
inline const char* lineEndNarrow(const char* p, const char* end) {
    for (; end - p >= 64; p += 64) {
        if (const std::uint64_t mask = maskOf<lineEndBytes>(p, 64)) return p + __builtin_ctzll(mask);
    }
    if (const std::uint64_t mask = maskOf<lineEndBytes>(p, static_cast<std::size_t>(end - p)))
        return p + __builtin_ctzll(mask);
    return end;
}

#if EPD_WIDE_COMPARES
// Every line of every input is searched for its end: where the processor compares 32
// bytes at once (AVX2), the search takes 64 bytes in two steps instead of four.
__attribute__((target("avx2"))) inline std::uint32_t lineEndBytes32(const char* p) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(
        _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n')), _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r')))));
}

__attribute__((target("avx2"))) inline const char* lineEndWide(const char* p, const char* end) {
    for (; end - p >= 64; p += 64) {
        if (const std::uint64_t mask = lineEndBytes32(p) | static_cast<std::uint64_t>(lineEndBytes32(p + 32)) << 32)
            return p + __builtin_ctzll(mask);
    }
    _mm256_zeroupper();  // sixteen-byte code that follows would wait on the wide registers
    return lineEndNarrow(p, end);
}

inline const bool hasWideCompares = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
#endif

inline const char* lineEnd(const char* p, const char* end) {
#if EPD_WIDE_COMPARES
    if (hasWideCompares) return lineEndWide(p, end);
#endif
    return lineEndNarrow(p, end);
}

// The offsets from p of the line feeds and carriage returns in the `blocks` 64-byte
// blocks from p on, in order, into ends (room for 64 * blocks); returns how many. A
// reader finds the ends of the next lines at once, so that a line costs a few
// instructions instead of a search of its own.
inline std::size_t lineEndOffsetsNarrow(const char* p, std::size_t blocks, std::uint16_t* ends) {
    std::size_t count = 0;
    for (std::size_t block = 0; block < blocks; ++block) {
        for (std::uint64_t mask = maskOf<lineEndBytes>(p + 64 * block, 64); mask != 0; mask &= mask - 1)
            ends[count++] = static_cast<std::uint16_t>(64 * block + static_cast<std::size_t>(__builtin_ctzll(mask)));
    }
    return count;
}

#if EPD_WIDE_COMPARES
inline const bool hasWideCounts =
    hasWideCompares && __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi");

// The bytes a search asks for ahead of those it looks at: an input is read straight
// through, but its pages lie anywhere in memory, and the processor's own fetching ahead
// stops at the end of each page.
inline constexpr std::size_t prefetchDistance = 8192;

// Lines are mostly longer than a block: the first two ends of a block are stored
// whether it has them or not (a store past the count is overwritten later), and only
// a block of more ends loops, so that the branch on their number seldom goes wrong.
__attribute__((target("avx2,popcnt,bmi"))) inline std::size_t lineEndOffsetsWide(const char* p, std::size_t blocks,
                                                                                std::uint16_t* ends) {
    std::size_t count = 0;
    for (std::size_t block = 0; block < blocks; ++block) {
        const char* at = p + 64 * block;
        __builtin_prefetch(at + prefetchDistance);
        std::uint64_t mask = lineEndBytes32(at) | static_cast<std::uint64_t>(lineEndBytes32(at + 32)) << 32;
        const auto found = static_cast<std::size_t>(_mm_popcnt_u64(mask));
        const auto offset = static_cast<std::uint16_t>(64 * block);
        ends[count] = static_cast<std::uint16_t>(offset + _tzcnt_u64(mask));
        mask = _blsr_u64(mask);
        ends[count + 1] = static_cast<std::uint16_t>(offset + _tzcnt_u64(mask));
        if (found > 2) {
            for (std::size_t i = count + 2; i < count + found; ++i) {
                mask = _blsr_u64(mask);
                ends[i] = static_cast<std::uint16_t>(offset + _tzcnt_u64(mask));
            }
        }
        count += found;
    }
    _mm256_zeroupper();
    return count;
}
#endif

inline std::size_t lineEndOffsets(const char* p, std::size_t blocks, std::uint16_t* ends) {
#if EPD_WIDE_COMPARES
    if (hasWideCounts) return lineEndOffsetsWide(p, blocks, ends);
#endif
    return lineEndOffsetsNarrow(p, blocks, ends);
}

// True when the separators of s are single blanks, each between two tokens: s holds
// no tab, line feed, carriage return or form feed, no two blanks in a row, and, unless
// leadingBlank is set (then it must start with one blank), no blank at either end. The
// empty text has that form.
inline bool singleBlanks(std::string_view s, bool leadingBlank = false) {
    const char* p = s.data();
    const std::size_t n = s.size();
    if (n == 0) return true;
    if ((p[0] == ' ') != leadingBlank || p[n - 1] == ' ') return false;
    std::uint64_t blankBefore = 0;  // the last bit of the stretch before
    for (std::size_t at = 0; at < n; at += 64) {
        const std::size_t length = n - at < 64 ? n - at : 64;
        // Control separators are codes 9 to 13: only a stretch with a code of 13 or
        // below is looked at for them.
        if (maskOf<lowBytes>(p + at, length) != 0 && maskOf<controlSeparatorBytes>(p + at, length) != 0)
            return false;
        const std::uint64_t blanks = maskOf<blankBytes>(p + at, length);
        if ((blanks & (blanks << 1 | blankBefore)) != 0) return false;
        blankBefore = blanks >> 63;
    }
    return true;
}

// Token searches for processors that compare 32 bytes at once (AVX2) and count bits in
// one instruction: a line's separators take two steps per 64 bytes instead of four
// steps of several compares each. Each has the same results as its narrow reading
// above; the functions without a suffix choose between them.
#if EPD_WIDE_COMPARES
// A byte is a separator when it equals the entry that its low four bits choose from a
// table holding the blank, tab, LF, FF and CR at their places; a byte of 128 or more
// chooses 0 and so matches nothing, and the other entries match no byte below 128.
__attribute__((target("avx2"))) inline std::uint32_t separatorBytes32(const char* p) {
    const __m256i table = _mm256_setr_epi8(' ', -1, -1, -1, -1, -1, -1, -1, -1, '\t', '\n', -1, '\f', '\r', -1, -1,
                                           ' ', -1, -1, -1, -1, -1, -1, -1, -1, '\t', '\n', -1, '\f', '\r', -1, -1);
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, v), v)));
}
__attribute__((target("avx2"))) inline std::uint32_t blankBytes32(const char* p) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(' '))));
}
// Codes 0 to 32: the blank and every code below it.
__attribute__((target("avx2"))) inline std::uint32_t controlOrBlankBytes32(const char* p) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(v, _mm256_set1_epi8(32)), v)));
}

// The separators and blanks of a block of 64 bytes, bit i for byte i.
struct BlockMasks {
    std::uint64_t separators;
    std::uint64_t blanks;
};

__attribute__((target("avx2"))) inline BlockMasks blockMasksWide(const char* p) {
    return {separatorBytes32(p) | static_cast<std::uint64_t>(separatorBytes32(p + 32)) << 32,
            blankBytes32(p) | static_cast<std::uint64_t>(blankBytes32(p + 32)) << 32};
}

// The same for the last n bytes of a text (n < 64), the bytes after them counted as
// separators but not blanks: from 32 bytes on, the second step is moved back to end
// with the text (its bits before p + 32 shifted out); a shorter text is copied into a
// block first. Out of line: the searches then need no room on the stack.
[[gnu::noinline]] __attribute__((target("avx2"))) inline BlockMasks lastBlockMasksWide(const char* p, std::size_t n) {
    const std::uint64_t after = ~std::uint64_t{0} << n;
    if (n >= 32) {
        const char* last = p + n - 32;
        const unsigned shift = static_cast<unsigned>(64 - n);
        return {separatorBytes32(p) | (static_cast<std::uint64_t>(separatorBytes32(last)) >> shift) << 32 | after,
                blankBytes32(p) | (static_cast<std::uint64_t>(blankBytes32(last)) >> shift) << 32};
    }
    char block[32] = {};
    if (n > 0) std::memcpy(block, p, n);
    const std::uint64_t within = ~after;
    return {(separatorBytes32(block) & within) | after, blankBytes32(block) & within};
}

// The masks of the 64 bytes from p + at of a text of n bytes.
__attribute__((target("avx2"))) inline BlockMasks masksAtWide(const char* p, std::size_t at, std::size_t n) {
    if (n - at >= 64) [[likely]]
        return blockMasksWide(p + at);
    return lastBlockMasksWide(p + at, n - at);
}

[[gnu::noinline]] __attribute__((target("avx2,popcnt"))) inline bool atLeastTokensAfterWide(std::string_view text,
                                                                                           std::size_t n) {
    const char* p = text.data();
    const std::size_t size = text.size();
    std::size_t count = 0;
    std::uint64_t separatorBefore = 1;
    for (std::size_t at = 0; at < size; at += 64) {
        const std::uint64_t separators = masksAtWide(p, at, size).separators;
        count += static_cast<std::size_t>(_mm_popcnt_u64(~separators & (separators << 1 | separatorBefore)));
        if (count >= n) return true;
        separatorBefore = separators >> 63;
    }
    return n == 0;
}

// A record's first tokens nearly always lie in its first 64 bytes: those alone are
// looked at without a frame on the stack, and anything else is counted out of line.
__attribute__((target("avx2,popcnt"))) inline bool atLeastTokensWide(std::string_view text, std::size_t n) {
    if (text.size() >= 64) {
        const std::uint64_t separators = blockMasksWide(text.data()).separators;
        if (static_cast<std::size_t>(_mm_popcnt_u64(~separators & (separators << 1 | 1))) >= n) return true;
    }
    return atLeastTokensAfterWide(text, n);
}
#endif

// Whether text has at least n tokens.
inline bool atLeastTokens(std::string_view text, std::size_t n) {
#if EPD_WIDE_COMPARES
    if (hasWideCounts) return atLeastTokensWide(text, n);
#endif
    return countTokens(text, n) >= n;
}

#if EPD_WIDE_COMPARES
// The length of the first four tokens of a text of 64 bytes or more, with the blanks
// between them, when they begin it one blank apart and end within its first 64 bytes at
// a separator or the end (a record's position key as it stands in the line); else 0.
// From one look at the bytes below 33 there and at the blanks among them.
__attribute__((target("avx2,bmi"))) inline std::size_t inPlaceKeyWide(const char* p) {
    const std::uint64_t low = controlOrBlankBytes32(p) | static_cast<std::uint64_t>(controlOrBlankBytes32(p + 32)) << 32;
    const std::uint64_t blanks = blankBytes32(p) | static_cast<std::uint64_t>(blankBytes32(p + 32)) << 32;
    const std::uint64_t fromFourthEnd = _blsr_u64(_blsr_u64(_blsr_u64(low)));
    if ((low & 1) != 0 || fromFourthEnd == 0) return 0;
    const std::size_t end = _tzcnt_u64(fromFourthEnd);
    // Before the end every low byte is a blank with a token byte after it.
    const std::uint64_t before = (std::uint64_t{1} << end) - 1;
    if ((((low ^ blanks) | (low & low >> 1)) & before) != 0) return 0;
    return isTokenSeparator(static_cast<unsigned char>(p[end])) ? end : 0;
}
#endif

// Tokens first to last as tokenRange finds them, and whether they stand one blank apart
// (as singleBlanks tells), so that they can be written out as they stand.
struct TokenStretch {
    TokenRange range;
    bool singleBlanks = false;
};

#if EPD_WIDE_COMPARES
// The place of the k-th bit set (k from 1) in bits, which has at least k.
__attribute__((target("bmi"))) inline std::size_t nthBitWide(std::uint64_t bits, std::size_t k) {
    for (; k > 1; --k) bits = _blsr_u64(bits);
    return static_cast<std::size_t>(_tzcnt_u64(bits));
}

// The same for a k that differs from one call to the next: up to four without a branch
// that could go wrong. For k from 1 to 4, (k + 3 - i) / 4 is 1 when the i-th lowest bit
// is to be taken off and 0 when not, and x & (x - 1) takes off the lowest bit of x.
__attribute__((target("bmi"))) inline std::size_t nthBitAnyWide(std::uint64_t bits, std::size_t k) {
    if (k > 4) [[unlikely]]
        return nthBitWide(bits, k);
    for (std::size_t i = 1; i < 4; ++i) bits &= bits - (k + 3 - i) / 4;
    return static_cast<std::size_t>(_tzcnt_u64(bits));
}

// A search of the blocks from at on takes over from one of those before it with what
// they gave: the tokens that start before at; the offset of the stretch, n (the text's
// length) until it is found; the offset of the first byte from there on that breaks
// single blanks, n until one is found; and the byte before at as a separator bit.
struct StretchSoFar {
    std::size_t at, count, from, firstBreak;
    std::uint64_t separatorBefore;
};

// One pass finds both: from the block where the stretch begins, the first byte that
// breaks the single blanks (a separator other than the blank, or one right after
// another) is noted, and the stretch has single blanks when that lies past its end.
__attribute__((target("avx2,popcnt,bmi"))) inline TokenStretch tokenStretchFromWide(std::string_view text,
                                                                                  std::size_t first, std::size_t last,
                                                                                  StretchSoFar so) {
    const char* p = text.data();
    const std::size_t n = text.size();
    std::size_t count = so.count;  // tokens that start before the block
    std::size_t from = so.from;
    std::size_t firstBreak = so.firstBreak;
    std::uint64_t separatorBefore = so.separatorBefore;
    for (std::size_t at = so.at; at < n; at += 64) {
        const BlockMasks masks = masksAtWide(p, at, n);
        const std::uint64_t separators = masks.separators;
        const std::uint64_t follows = separators << 1 | separatorBefore;  // bits after a separator
        const std::uint64_t starts = ~separators & follows;
        const auto here = static_cast<std::size_t>(_mm_popcnt_u64(starts));
        std::uint64_t inStretch = ~std::uint64_t{0};
        if (from == n && count + here >= first) {
            const std::size_t start = nthBitWide(starts, first - count);
            from = at + start;
            inStretch <<= start;
        }
        if (from != n && firstBreak == n) {
            const std::uint64_t breaks = ((separators ^ masks.blanks) | (separators & follows)) & inStretch;
            if (breaks != 0) firstBreak = at + _tzcnt_u64(breaks);
        }
        if (count + here >= last) {
            // The last token ends at the first separator after its start, in these 64
            // bytes unless it runs on past them (a token holds nothing that breaks).
            std::size_t to = at + nthBitWide(starts, last - count);
            std::uint64_t ends = separators & (~std::uint64_t{0} << (to - at));
            while (ends == 0) {
                at += 64;
                ends = masksAtWide(p, at, n).separators;
            }
            to = at + _tzcnt_u64(ends);
            return {{text.substr(from, to - from), last}, firstBreak >= to};
        }
        count += here;
        separatorBefore = separators >> 63;
    }
    if (count < first) return {{{}, count}, true};
    std::size_t to = n;
    while (isTokenSeparator(static_cast<unsigned char>(p[to - 1]))) --to;
    return {{text.substr(from, to - from), count}, firstBreak >= to};
}

__attribute__((target("avx2,popcnt,bmi"))) inline TokenStretch tokenStretchWide(std::string_view text,
                                                                               std::size_t first, std::size_t last) {
    return tokenStretchFromWide(text, first, last, {0, 0, text.size(), text.size(), 1});
}

// The same past the first bytes of a text, out of the loop that looked at them; also
// when token last began before so.at, and runs on past it to the next separator.
[[gnu::noinline]] __attribute__((target("avx2,popcnt,bmi"))) inline TokenStretch tokenStretchPastWide(
    std::string_view text, std::size_t first, std::size_t last, StretchSoFar so) {
    if (so.count < last) return tokenStretchFromWide(text, first, last, so);
    const char* p = text.data();
    const auto to = static_cast<std::size_t>(tokenEnd(p + so.at, p + text.size()) - p);
    return {{text.substr(so.from, to - so.from), last}, so.firstBreak >= to};
}

// The blanks of the 64 bytes in two registers, bit i for byte i.
__attribute__((target("avx2"))) inline std::uint64_t blankBytes64(__m256i low, __m256i high) {
    const __m256i blank = _mm256_set1_epi8(' ');
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, blank))) |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, blank))))
               << 32;
}
// Whether any byte has a code of 13 or below (the separators other than the blank have).
__attribute__((target("avx2"))) inline bool hasLowByte(__m256i bytes) {
    return _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(bytes, _mm256_set1_epi8(13)), bytes)) != 0;
}

// The start of token k (from 1) among the token starts of two blocks that have at least
// k: a k fixed for the run is looked for by a loop that goes the same way every time,
// one that depends on the line without a branch.
__attribute__((target("popcnt,bmi"))) inline std::size_t nthStartWide(std::uint64_t startsA, std::uint64_t startsB,
                                                                     std::size_t k) {
    const auto inA = static_cast<std::size_t>(_mm_popcnt_u64(startsA));
    return inA >= k ? nthBitWide(startsA, k) : 64 + nthBitAnyWide(startsB, k - inA);
}

// tokenStretch for a text of 64 bytes or more whose first 128 bytes hold no separator
// but the blank: from the blanks of those (of a shorter text, of its first 64 and of the
// 64 that end it, moved down), with no loop over blocks when the stretch ends among them,
// as a record's first tokens nearly always do; else the search goes on from byte 128.
// Returns false, and leaves stretch as it was, when a byte of code 13 or below lies
// among those bytes. Inline in the caller's loop: it is on the path of every line.
[[gnu::always_inline]] __attribute__((target("avx2,popcnt,bmi"))) inline bool tokenStretchNearWide(
    std::string_view text, std::size_t first, std::size_t last, TokenStretch& stretch) {
    const char* p = text.data();
    const std::size_t n = text.size();
    constexpr std::uint64_t all = ~std::uint64_t{0};
    const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    __m256i least = _mm256_min_epu8(a0, a1);
    const std::uint64_t sepA = blankBytes64(a0, a1);
    std::uint64_t sepB = all;  // past the end counts as a separator
    if (n > 64) [[likely]] {
        const unsigned drop = n >= 128 ? 0 : static_cast<unsigned>(128 - n);  // the bits of the first block
        const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 64 - drop));
        const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 96 - drop));
        least = _mm256_min_epu8(least, _mm256_min_epu8(b0, b1));
        sepB = blankBytes64(b0, b1) >> drop;
        if (drop != 0) sepB |= all << (n - 64);
    }
    if (hasLowByte(least)) return false;
    // In each block: the bytes after a separator; the token starts; the token ends (a
    // separator right after a token byte); the separators right after another, which
    // break single blanks.
    const std::uint64_t followsA = sepA << 1 | 1, followsB = sepB << 1 | sepA >> 63;
    const std::uint64_t startsA = ~sepA & followsA, endsA = sepA & ~followsA, doublesA = sepA & followsA;
    const std::uint64_t startsB = ~sepB & followsB, endsB = sepB & ~followsB, doublesB = sepB & followsB;
    const auto endsInA = static_cast<std::size_t>(_mm_popcnt_u64(endsA));
    const auto endsInB = static_cast<std::size_t>(_mm_popcnt_u64(endsB));
    std::size_t count = last;
    std::size_t to;
    if (endsInA >= last) {
        to = nthBitWide(endsA, last);  // as nthStartWide looks for them
    } else if (endsInA + endsInB >= last) [[likely]] {
        to = 64 + nthBitAnyWide(endsB, last - endsInA);
    } else if (n >= 128) {
        // The stretch goes on past these bytes, or begins there.
        const std::size_t started = static_cast<std::size_t>(_mm_popcnt_u64(startsA) + _mm_popcnt_u64(startsB));
        std::size_t from = n, firstBreak = n;
        if (started >= first) {
            from = nthStartWide(startsA, startsB, first);
            const std::uint64_t breaksA = from < 64 ? doublesA & all << from : 0;
            const std::uint64_t breaksB = from < 64 ? doublesB : doublesB & all << (from - 64);
            if (breaksA != 0) firstBreak = _tzcnt_u64(breaksA);
            else if (breaksB != 0) firstBreak = 64 + _tzcnt_u64(breaksB);
        }
        stretch = tokenStretchPastWide(text, first, last, {128, started, from, firstBreak, sepB >> 63});
        return true;
    } else {
        // The text ends among these bytes with fewer tokens: the stretch runs to the end
        // of its last one.
        count = endsInA + endsInB;
        if (count < first) {
            stretch = {{{}, count}, true};
            return true;
        }
        to = endsB != 0 ? 127 - static_cast<std::size_t>(__builtin_clzll(endsB))
                        : 63 - static_cast<std::size_t>(__builtin_clzll(endsA));
    }
    const std::size_t from = nthStartWide(startsA, startsB, first);
    bool single = (doublesA | doublesB) == 0;
    if (!single) {
        // Two separators in a row somewhere (past the end of a short text, always): are
        // they within [from, to)?
        const std::uint64_t withinA = (from < 64 ? all << from : 0) & (to < 64 ? (std::uint64_t{1} << to) - 1 : all);
        const std::uint64_t withinB =
            (to < 64 ? 0 : (std::uint64_t{1} << (to - 64)) - 1) & (from < 64 ? all : all << (from - 64));
        single = ((doublesA & withinA) | (doublesB & withinB)) == 0;
    }
    stretch = {{std::string_view(p + from, to - from), count}, single};
    return true;
}
#endif

inline TokenStretch tokenStretch(std::string_view text, std::size_t first, std::size_t last) {
#if EPD_WIDE_COMPARES
    if (hasWideCounts) return tokenStretchWide(text, first, last);
#endif
    const TokenRange range = tokenRange(text, first, last);
    return {range, singleBlanks(range.text)};
}

// What one look at 64 bytes tells a program that reads a record once for its form and
// for the few bytes it acts on: a bit for each byte that is a blank, that has a code of
// 13 or below (every separator but the blank is one), and that equals each of three
// given bytes.
struct Marks {
    std::uint64_t blanks = 0;
    std::uint64_t low = 0;
    std::uint64_t equal[3] = {};
};

// The marks of the 64 bytes at p, sixteen at a time.
struct NarrowMarks {
    const char (&chars)[3];
    Marks operator()(const char* p) const { return first<64>(p); }
    // The marks of the first `bytes` (16, 32, 48 or 64) bytes at p, the other bits clear.
    template <unsigned bytes>
    Marks first(const char* p) const {
        Marks m;
        for (unsigned at = 0; at < bytes; at += 16) {
#if defined(__SSE2__)
            const __m128i v = load16(p + at);
            const unsigned blanks = bitsOf(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')));
            const unsigned low = bitsOf(_mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(13)), v));
            unsigned equal[3];
            for (int k = 0; k < 3; ++k) equal[k] = bitsOf(_mm_cmpeq_epi8(v, _mm_set1_epi8(chars[k])));
#else
            const unsigned blanks = blankBytes(p + at);
            const unsigned low = lowBytes(p + at);
            unsigned equal[3];
            for (int k = 0; k < 3; ++k)
                equal[k] = bytesWhere(p + at, [&](unsigned char c) { return c == static_cast<unsigned char>(chars[k]); });
#endif
            m.blanks |= static_cast<std::uint64_t>(blanks) << at;
            m.low |= static_cast<std::uint64_t>(low) << at;
            for (int k = 0; k < 3; ++k) m.equal[k] |= static_cast<std::uint64_t>(equal[k]) << at;
        }
        return m;
    }
};

#if EPD_WIDE_COMPARES
// The same, 32 at a time.
struct WideMarks {
    const char (&chars)[3];
    __attribute__((target("avx2"))) static std::uint64_t bits(__m256i matches) {
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(matches));
    }
    __attribute__((target("avx2"))) Marks operator()(const char* p) const { return first<64>(p); }
    // The marks of the first `bytes` (32 or 64) bytes at p, the other bits clear.
    template <unsigned bytes>
    __attribute__((target("avx2"))) Marks first(const char* p) const {
        Marks m;
        for (unsigned at = 0; at < bytes; at += 32) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at));
            m.blanks |= bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(' '))) << at;
            m.low |= bits(_mm256_cmpeq_epi8(_mm256_min_epu8(v, _mm256_set1_epi8(13)), v)) << at;
            for (int k = 0; k < 3; ++k) m.equal[k] |= bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(chars[k]))) << at;
        }
        return m;
    }
};
#endif

// The marks (Block gives them, NarrowMarks or WideMarks) of the up to 64 bytes of text
// from at on (at < text.size()), bit i for byte at + i; bits past the end are clear.
// Only the bytes of text are read: a short last stretch is looked at as the 32 or 64
// bytes that end the text, or, in a text shorter than 64, as a copy.
template <class Block>
inline Marks marksAt(std::string_view text, std::size_t at, const Block& block) {
    const char* p = text.data();
    const std::size_t n = text.size();
    const std::size_t left = n - at;
    if (left >= 64) return block(p + at);
    Marks m;
    if (n >= 64) {
        // Most lines end a few bytes into a word: half a word is looked at when it will do.
        unsigned drop;
        if (left <= 32) {
            m = block.template first<32>(p + n - 32);
            drop = static_cast<unsigned>(32 - left);
        } else {
            m = block(p + n - 64);
            drop = static_cast<unsigned>(64 - left);
        }
        m.blanks >>= drop;
        m.low >>= drop;
        for (std::uint64_t& e : m.equal) e >>= drop;
    } else {
        char copy[64] = {};
        std::memcpy(copy, p, n);
        m = block(copy);
        const std::uint64_t within = ~std::uint64_t{0} >> (64 - left);  // the zeros are low bytes
        m.blanks &= within;
        m.low &= within;
        for (std::uint64_t& e : m.equal) e &= within;
    }
    return m;
}

// Bit i set when bits has an odd number of bits set at or below i.
inline std::uint64_t prefixParity(std::uint64_t bits) {
    for (unsigned shift = 1; shift < 64; shift *= 2) bits ^= bits << shift;
    return bits;
}

// fourTokens without the 32-byte compares.
inline const char* fourTokensNarrow(std::string_view text, std::string_view (&fields)[4]) {
    const char* const end = text.data() + text.size();
    int found = 0;
    const char* runsOn = nullptr;  // the start of a token that goes on past its 64 bytes
    for (const char* base = text.data(); base < end; base += 64) {
        const std::uint64_t separators = separatorMask(base, end);
        std::uint64_t ahead = ~std::uint64_t{0};  // the bits after the last token found
        if (runsOn) {
            if (separators == 0) continue;
            const unsigned stop = static_cast<unsigned>(__builtin_ctzll(separators));
            fields[found++] = std::string_view(runsOn, static_cast<std::size_t>(base + stop - runsOn));
            runsOn = nullptr;
            if (found == 4) return base + stop;
            ahead = ~std::uint64_t{0} << stop;
        }
        for (;;) {
            const std::uint64_t starts = ~separators & ahead;
            if (starts == 0) break;
            const unsigned start = static_cast<unsigned>(__builtin_ctzll(starts));
            const std::uint64_t ends = separators & (~std::uint64_t{0} << start);
            if (ends == 0) {
                runsOn = base + start;
                break;
            }
            const unsigned stop = static_cast<unsigned>(__builtin_ctzll(ends));
            fields[found++] = std::string_view(base + start, stop - start);
            if (found == 4) return base + stop;
            ahead = ~std::uint64_t{0} << stop;
        }
    }
    // A text that ends with a 64-byte step can end inside its last token.
    if (runsOn && found == 3) {
        fields[3] = std::string_view(runsOn, static_cast<std::size_t>(end - runsOn));
        return end;
    }
    return nullptr;
}

#if EPD_WIDE_COMPARES
// The first four tokens of a text of 64 bytes or more when they end within its first
// 64 (nearly every record): from one separator mask, the four token ends taken off it
// in turn. nullptr otherwise.
__attribute__((target("avx2,bmi"))) inline const char* fourTokensWide(const char* p, std::string_view (&fields)[4]) {
    const std::uint64_t separators = separatorBytes32(p) | static_cast<std::uint64_t>(separatorBytes32(p + 32)) << 32;
    std::uint64_t starts = ~separators & (separators << 1 | 1);
    std::uint64_t ends = separators & ~separators << 1;
    if (_blsr_u64(_blsr_u64(_blsr_u64(ends))) == 0) return nullptr;  // fewer than four ends
    for (std::string_view& field : fields) {
        const std::uint64_t start = _tzcnt_u64(starts), end = _tzcnt_u64(ends);
        field = std::string_view(p + start, end - start);
        starts = _blsr_u64(starts);
        ends = _blsr_u64(ends);
    }
    return fields[3].data() + fields[3].size();
}
#endif

// The first four tokens of text, into fields; returns where the fourth ends, or nullptr
// when text has fewer than four (fields then unspecified). Records begin with their
// four position fields, and these nearly always lie within the first 64 bytes, where
// one separator mask finds them all.
inline const char* fourTokens(std::string_view text, std::string_view (&fields)[4]) {
#if EPD_WIDE_COMPARES
    if (hasWideCounts && text.size() >= 64)
        if (const char* after = fourTokensWide(text.data(), fields)) return after;
#endif
    return fourTokensNarrow(text, fields);
}

#if EPD_WIDE_COMPARES
// The least byte and the blanks right after a blank of the stretches looked at.
struct SingleBlankSteps {
    __m256i least, pairs;
    // The 32 bytes at p, each paired with the one before; their blanks.
    __attribute__((target("avx2"))) std::uint32_t step(const char* p) {
        const __m256i blank = _mm256_set1_epi8(' ');
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p - 1));
        const __m256i blanks = _mm256_cmpeq_epi8(v, blank);
        least = _mm256_min_epu8(least, v);
        pairs = _mm256_or_si256(pairs, _mm256_and_si256(blanks, _mm256_cmpeq_epi8(before, blank)));
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(blanks));
    }
};

// A text of 64 bytes or more: the blanks of its first 64 bytes, then the bytes from 64 on
// 32 at a time, for a byte of code 13 or below and for a blank after a blank. The tokens
// are found from the blanks of the first 64 bytes and, for a long placement, of the
// first step after them. Returns the offsets of the ends of the four tokens, one byte
// each from the lowest (they lie within the first 96 bytes), or 0: in a register, so that
// the caller reads them without waiting on stores.
__attribute__((target("avx2,bmi"))) inline std::uint32_t singleBlankFourEndsWide(std::string_view text) {
    const char* const p = text.data();
    const std::size_t n = text.size();
    const __m256i blank = _mm256_set1_epi8(' ');
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    std::uint64_t blanks = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, blank))) |
                           static_cast<std::uint64_t>(static_cast<std::uint32_t>(
                               _mm256_movemask_epi8(_mm256_cmpeq_epi8(b, blank)))) << 32;
    SingleBlankSteps steps{_mm256_min_epu8(a, b), _mm256_setzero_si256()};
    std::uint64_t laterBlanks = 0;  // of the bytes from 64 on in the first step, at their offset less 64
    if (n > 64) {
        // The last step is moved back to end with the text.
        const std::size_t from = n >= 96 ? 64 : n - 32;
        laterBlanks = steps.step(p + from) >> (64 - from);
        for (std::size_t at = 96; at < n; at += 32) steps.step(p + (at + 32 <= n ? at : n - 32));
    }
    const __m256i least = steps.least, pairs = steps.pairs;
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(least, _mm256_set1_epi8(13)), least)) != 0 ||
        (blanks & (blanks << 1 | 1)) != 0 || !_mm256_testz_si256(pairs, pairs) || p[n - 1] == ' ')
        return 0;
    std::uint32_t ends = 0;
    std::uint64_t base = 0;
    for (unsigned k = 0; k < 4; ++k) {
        if (blanks == 0) {
            // The fourth token goes on past the first 64 bytes, or the tokens past the
            // first step (a text of four tokens among them).
            if (base != 0 || laterBlanks == 0) return 0;
            blanks = laterBlanks;
            base = 64;
        }
        ends |= static_cast<std::uint32_t>(base + _tzcnt_u64(blanks)) << (8 * k);
        blanks = _blsr_u64(blanks);
    }
    return ends;
}
#endif

// The first four tokens of text into fields, as fourTokens gives them, when the whole
// text stands one blank apart (as singleBlanks tells) and the four are found in the same
// look at its bytes: an unchanged record of that form can be written out as it stands.
// Returns where the fourth ends, or nullptr when it cannot tell so (fields then
// unspecified): a text under 64 bytes, or with a byte of code 13 or below anywhere, or
// with four tokens that do not end within its first 96 bytes, is left to the searches
// above.
inline const char* singleBlankFourTokens(std::string_view text, std::string_view (&fields)[4]) {
#if EPD_WIDE_COMPARES
    if (hasWideCounts && text.size() >= 64) {
        const std::uint32_t ends = singleBlankFourEndsWide(text);
        if (ends == 0) return nullptr;
        std::size_t start = 0;
        for (unsigned k = 0; k < 4; ++k) {
            const std::size_t end = ends >> (8 * k) & 0xFF;
            fields[k] = std::string_view(text.data() + start, end - start);
            start = end + 1;
        }
        return text.data() + (ends >> 24);
    }
#endif
    (void)text;
    (void)fields;
    return nullptr;
}

}  // namespace epd::scan
