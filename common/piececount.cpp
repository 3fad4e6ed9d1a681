#include "piececount.hpp"

#include <cstring>

#include "scan.hpp"

namespace epd {

#if defined(__SSE2__)
namespace {

// Letters first to first + 5 of pieceLetters, counted in sixteen byte lanes at once and
// the lanes added up at the end, before any lane can pass 255: no count waits for the
// one before it. Six letters at a time keep their lanes and letters in registers.
template <std::size_t first>
void countSix(const char* p, std::size_t n, LetterCounts& counts) {
    // Sixteen lanes loaded from `left` on mark the last `left` lanes.
    static constexpr char lastLanes[32] = {0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
                                           -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    const __m128i c0 = _mm_set1_epi8(pieceLetters[first]), c1 = _mm_set1_epi8(pieceLetters[first + 1]),
                  c2 = _mm_set1_epi8(pieceLetters[first + 2]), c3 = _mm_set1_epi8(pieceLetters[first + 3]),
                  c4 = _mm_set1_epi8(pieceLetters[first + 4]), c5 = _mm_set1_epi8(pieceLetters[first + 5]);
    for (std::size_t at = 0; at < n;) {
        __m128i l0 = _mm_setzero_si128(), l1 = l0, l2 = l0, l3 = l0, l4 = l0, l5 = l0;
        for (std::size_t steps = 0; steps < 255 && at < n; ++steps, at += 16) {
            __m128i v;
            if (at + 16 <= n) {
                v = scan::load16(p + at);
            } else if (n >= 16) {
                // The last sixteen bytes, those counted already masked out.
                v = _mm_and_si128(scan::load16(p + n - 16), scan::load16(lastLanes + (n - at)));
            } else {
                char padded[16] = {};  // zeros: no letter
                std::memcpy(padded, p, n);
                v = scan::load16(padded);
            }
            l0 = _mm_sub_epi8(l0, _mm_cmpeq_epi8(v, c0));
            l1 = _mm_sub_epi8(l1, _mm_cmpeq_epi8(v, c1));
            l2 = _mm_sub_epi8(l2, _mm_cmpeq_epi8(v, c2));
            l3 = _mm_sub_epi8(l3, _mm_cmpeq_epi8(v, c3));
            l4 = _mm_sub_epi8(l4, _mm_cmpeq_epi8(v, c4));
            l5 = _mm_sub_epi8(l5, _mm_cmpeq_epi8(v, c5));
        }
        auto add = [&](std::size_t k, __m128i lane) {
            const __m128i sums = _mm_sad_epu8(lane, _mm_setzero_si128());
            counts[first + k] += _mm_cvtsi128_si32(_mm_add_epi64(sums, _mm_unpackhi_epi64(sums, sums)));
        };
        add(0, l0);
        add(1, l1);
        add(2, l2);
        add(3, l3);
        add(4, l4);
        add(5, l5);
    }
}

}  // namespace
#endif

#if EPD_WIDE_COMPARES
namespace {

// A placement of up to 64 bytes (nearly every one) in two 32-byte steps: each letter's
// count is the bits of its two masks, counted in one instruction, so no letter needs a
// lane of its own. A short placement is looked at as the 32 bytes that end it (the bits
// before it dropped), a very short one from a copy.
template <class Count>
__attribute__((target("avx2,popcnt"))) void countWide(const char* p, std::size_t n, std::string_view letters,
                                                      Count* counts) {
    char copy[32];
    if (n < 32) {
        std::memset(copy, 0, sizeof copy);
        std::memcpy(copy, p, n);
        p = copy;
    }
    const std::size_t second = n < 32 ? 0 : n - 32;  // where the second step begins
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + second));
    for (std::size_t k = 0; k < letters.size(); ++k) {
        const __m256i letter = _mm256_set1_epi8(letters[k]);
        const std::uint64_t first = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, letter)));
        const std::uint64_t last = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, letter)));
        // The steps overlap when n < 64: the same byte gives the same bit in both.
        counts[k] = static_cast<Count>(_mm_popcnt_u64(first | last << second));
    }
    _mm256_zeroupper();
}

}  // namespace
#endif

LetterCounts countLetters(std::string_view t1) {
    LetterCounts counts{};
#if EPD_WIDE_COMPARES
    if (scan::hasWideCounts && t1.size() <= 64) {
        countWide(t1.data(), t1.size(), pieceLetters, counts.data());
        return counts;
    }
#endif
#if defined(__SSE2__)
    countSix<0>(t1.data(), t1.size(), counts);
    countSix<6>(t1.data(), t1.size(), counts);
#else
    for (unsigned char c : t1)
        for (std::size_t k = 0; k < pieceLetters.size(); ++k) counts[k] += c == static_cast<unsigned char>(pieceLetters[k]);
#endif
    return counts;
}

void countEachInto(std::string_view text, std::string_view letters, std::int64_t* counts) {
#if EPD_WIDE_COMPARES
    if (scan::hasWideCounts && text.size() <= 64) {
        countWide(text.data(), text.size(), letters, counts);
        return;
    }
#endif
    for (std::size_t k = 0; k < letters.size(); ++k) counts[k] = 0;
    // Longer texts are rare: the letters of each byte looked up in a table.
    std::array<std::uint8_t, 256> place{};  // the letter's place + 1, 0 for other bytes
    for (std::size_t k = letters.size(); k > 0; --k) place[static_cast<unsigned char>(letters[k - 1])] = std::uint8_t(k);
    for (unsigned char c : text)
        if (place[c] != 0) ++counts[place[c] - 1];
}

void countPieces(std::string_view t1, PieceCounts& n) {
    // The letters in the order of their places.
    std::array<std::int64_t, pieceKinds> letters;
    countEachInto(t1, "PNBRQpnbrq", letters.data());
    std::int64_t counted = 0;
    for (std::size_t place = 0; place < pieceKinds; ++place) {
        n[place] += letters[place];
        counted += letters[place];
    }
    n[notCounted] += static_cast<std::int64_t>(t1.size()) - counted;
}

}  // namespace epd
