#include "piececount.hpp"

#include "scan.hpp"

namespace epd {

LetterCounts countLetters(std::string_view t1) {
    LetterCounts counts{};
#if defined(__SSE2__)
    // Each letter is counted in sixteen byte lanes at once and the lanes are added up at
    // the end, before any lane can pass 255; no count waits for the one before it.
    __m128i lanes[12];
    for (__m128i& lane : lanes) lane = _mm_setzero_si128();
    std::size_t blocks = 0;
    auto addUp = [&] {
        for (std::size_t k = 0; k < 12; ++k) {
            const __m128i sums = _mm_sad_epu8(lanes[k], _mm_setzero_si128());
            counts[k] += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
            lanes[k] = _mm_setzero_si128();
        }
    };
    scan::forEachBlock(t1, [&](__m128i v, __m128i valid, std::size_t) {
        v = _mm_and_si128(v, valid);  // a lane that is no new byte holds 0, no letter
        for (std::size_t k = 0; k < 12; ++k)
            lanes[k] = _mm_sub_epi8(lanes[k], _mm_cmpeq_epi8(v, _mm_set1_epi8(pieceLetters[k])));
        if (++blocks % 255 == 0) addUp();
        return true;
    });
    addUp();
#else
    for (unsigned char c : t1)
        for (std::size_t k = 0; k < pieceLetters.size(); ++k) counts[k] += c == static_cast<unsigned char>(pieceLetters[k]);
#endif
    return counts;
}

namespace {

// Where the letter of each place stands in LetterCounts.
constexpr std::array<std::size_t, pieceKinds> letterOfPlace = [] {
    std::array<std::size_t, pieceKinds> at{};
    for (std::size_t c = 0; c < 256; ++c)
        if (piecePlaces[c] != notCounted) at[piecePlaces[c]] = pieceLetters.find(static_cast<char>(c));
    return at;
}();

}  // namespace

void countPieces(std::string_view t1, PieceCounts& n) {
    // Each letter in its own count: a run of one letter does not wait on one counter.
    const LetterCounts letters = countLetters(t1);
    std::int64_t counted = 0;
    for (std::size_t place = 0; place < pieceKinds; ++place) {
        const std::int32_t count = letters[letterOfPlace[place]];
        n[place] += count;
        counted += count;
    }
    n[notCounted] += static_cast<std::int64_t>(t1.size()) - counted;
}

}  // namespace epd
