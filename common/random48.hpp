// The 48-bit linear congruential generator of the drand48 family (multiplier
// 0x5DEECE66D, addend 0xB), seeded from a run's start time in milliseconds, with its
// bounded draw and the draw of indexes without repetition built on it.
#pragma once

#include <cstdint>
#include <vector>

namespace epd {

class Random48 {
public:
    // The state is the seed's low 48 bits with the multiplier's bits flipped.
    explicit Random48(std::int64_t seed);

    // Milliseconds since 1970-01-01 00:00 UTC.
    static std::int64_t clockMilliseconds();

    // One step: the top 31 bits of the new state, 0 to 2^31 - 1.
    std::int32_t next();

    // A value from 0 to bound - 1, bound at least 1. A power of two takes the top bits
    // of one step; any other bound discards the steps of the last, incomplete run of
    // bound values below 2^31, so that every value is equally likely.
    std::int32_t below(std::int32_t bound);

private:
    std::uint64_t state_;
};

// Indexes from 0 to bound - 1, each given at most once: a draw of an index already
// given is discarded and drawn again.
class DrawWithoutRepetition {
public:
    DrawWithoutRepetition(Random48& random, std::int32_t bound);

    // The next index; only while fewer than bound have been given.
    std::int32_t next();

    // Whether index i has been given.
    bool taken(std::int32_t i) const { return (chosen_[static_cast<std::size_t>(i) >> 6] >> (i & 63)) & 1; }

    // How many of the indexes given lie below i; only once the drawing is over. It lets
    // the drawn items be kept in index order alone and still be found by drawing order.
    std::int64_t rankBelow(std::int32_t i);

private:
    Random48& random_;
    std::int32_t bound_;
    std::vector<std::uint64_t> chosen_;  // one bit per index
    std::vector<std::int64_t> before_;   // indexes given in the words before each word, once asked
};

}  // namespace epd
