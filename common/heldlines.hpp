// Passing over whole lines in bulk, 64 bytes at a time: a program that acts on few lines
// has the others only counted, from the bytes a reader holds (LineReader::heldLines),
// instead of taking each one on its own; the lines it acts on it reads as usual.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "scan.hpp"

namespace epd::scan {

// Where a walk over whole lines stopped: the start of the first line to be read on its
// own (the text's size when there is none) and the lines before it, a CR LF counted once.
struct LineStop {
    std::size_t at = 0;
    std::int64_t lines = 0;
};

namespace heldlines {

// Sixteen bytes below 32 or above 127, for processors without wide compares.
inline unsigned controlOrHighBytes(const char* p) {
#if defined(__SSE2__)
    return bitsOf(_mm_cmplt_epi8(load16(p), _mm_set1_epi8(32)));
#else
    return bytesWhere(p, [](unsigned char c) { return c < 32 || c > 127; });
#endif
}

// The walk between blocks: the lines counted, and whether the byte before the block was a CR.
struct Walk {
    std::int64_t lines = 0;
    std::uint64_t crBefore = 0;
};

// One block at base of text: its LF and CR bytes, and its bytes below 32 or above 127.
// True when the walk stops in it, at `stop`.
template <class Count>
[[gnu::always_inline]] inline bool block(Walk& w, std::string_view text, std::size_t base, std::uint64_t lf,
                                         std::uint64_t cr, std::uint64_t special, LineStop& stop, Count bits) {
    const std::uint64_t endings = lf | cr;
    // The LF of a CR LF ends no line of its own.
    const std::uint64_t lineEnds = endings & ~(lf & (cr << 1 | w.crBefore));
    const std::uint64_t stops = special & ~endings;
    if (stops == 0) [[likely]] {
        w.lines += static_cast<std::int64_t>(bits(lineEnds));
        w.crBefore = cr >> 63;
        return false;
    }
    // Back to the start of its line: after the last ending before it.
    const std::uint64_t earlier = endings & ((std::uint64_t{1} << __builtin_ctzll(stops)) - 1);
    if (earlier == 0) {
        std::size_t at = base;
        while (at > 0 && text[at - 1] != '\n' && text[at - 1] != '\r') --at;
        stop = LineStop{at, w.lines};
        return true;
    }
    const unsigned last = 63 - static_cast<unsigned>(__builtin_clzll(earlier));
    stop.at = base + last + 1;
    stop.lines = w.lines + static_cast<std::int64_t>(bits(lineEnds & ((std::uint64_t{2} << last) - 1)));
    return true;
}

// The last stretch of fewer than 64 bytes, padded with bytes that neither end a line nor stop a walk.
inline const char* padded(const char* p, std::size_t n, char (&room)[64]) {
    std::memset(room, 'x', sizeof room);
    std::memcpy(room, p, n);
    return room;
}

inline LineStop walkNarrow(std::string_view text) {
    Walk w;
    LineStop stop;
    auto bits = [](std::uint64_t x) { return bitCount(x); };
    char room[64];
    for (std::size_t at = 0; at < text.size(); at += 64) {
        const char* p = text.data() + at;
        if (text.size() - at < 64) p = padded(p, text.size() - at, room);
        if (block(w, text, at, maskOf<bytesEqualTo<'\n'>>(p, 64), maskOf<bytesEqualTo<'\r'>>(p, 64),
                  maskOf<controlOrHighBytes>(p, 64), stop, bits))
            return stop;
    }
    return LineStop{text.size(), w.lines};
}

#if EPD_WIDE_COMPARES
// The 64-bit mask of two 32-byte compares.
__attribute__((target("avx2"))) inline std::uint64_t mask(__m256i low, __m256i high) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high))) << 32;
}

__attribute__((target("avx2,popcnt,bmi"))) inline LineStop walkWide(std::string_view text) {
    Walk w;
    LineStop stop;
    // Inlined here, the count is the processor's one instruction.
    auto bits = [](std::uint64_t x) __attribute__((always_inline)) { return __builtin_popcountll(x); };
    const __m256i lfs = _mm256_set1_epi8('\n'), crs = _mm256_set1_epi8('\r'), thirtyTwo = _mm256_set1_epi8(32);
    char room[64];
    for (std::size_t at = 0; at < text.size(); at += 64) {
        const char* p = text.data() + at;
        __builtin_prefetch(p + prefetchDistance);
        if (text.size() - at < 64) p = padded(p, text.size() - at, room);
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        // Compared as signed bytes, those above 127 are below 32 too.
        if (block(w, text, at, mask(_mm256_cmpeq_epi8(a, lfs), _mm256_cmpeq_epi8(b, lfs)),
                  mask(_mm256_cmpeq_epi8(a, crs), _mm256_cmpeq_epi8(b, crs)),
                  mask(_mm256_cmpgt_epi8(thirtyTwo, a), _mm256_cmpgt_epi8(thirtyTwo, b)), stop, bits)) {
            _mm256_zeroupper();
            return stop;
        }
    }
    _mm256_zeroupper();
    return LineStop{text.size(), w.lines};
}
#endif

}  // namespace heldlines

// Walks the whole lines of text (every one ended, as LineReader::heldLines gives them)
// to the first that holds a byte below 32 or above 127 besides its ending.
inline LineStop toControlOrHighByte(std::string_view text) {
#if EPD_WIDE_COMPARES
    if (hasWideCounts) return heldlines::walkWide(text);
#endif
    return heldlines::walkNarrow(text);
}

}  // namespace epd::scan
