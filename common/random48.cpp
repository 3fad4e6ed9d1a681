/*
 * Steps a 48-bit state to give pseudo-random numbers, and builds draws of distinct indexes on
 * them. A bounded draw may take several steps, and a draw without repetition may take several
 * bounded ones. They all advance the one generator, so a seed repeats its results only when the
 * calls come in the same order.
 */
#include "random48.hpp"

#include <bit>
#include <chrono>

namespace epd {

namespace {
constexpr std::uint64_t multiplier = 0x5DEECE66Dull;
constexpr std::uint64_t addend = 0xBull;
constexpr std::uint64_t mask48 = (std::uint64_t{1} << 48) - 1;
}  // namespace

Random48::Random48(std::int64_t seed) : state_((static_cast<std::uint64_t>(seed) ^ multiplier) & mask48) {}

std::int64_t Random48::clockMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int32_t Random48::next() {
    // The product may wrap at 64 bits: the mask keeps only the low 48, which wrapping leaves
    // unchanged.
    state_ = (state_ * multiplier + addend) & mask48;
    return static_cast<std::int32_t>(state_ >> 17);
}

std::int32_t Random48::below(std::int32_t bound) {
    const auto n = static_cast<std::uint32_t>(bound);
    if ((n & (n - 1)) == 0) return static_cast<std::int32_t>((std::uint64_t{n} * static_cast<std::uint32_t>(next())) >> 31);
    for (;;) {
        const auto v = static_cast<std::uint32_t>(next());
        const std::uint32_t r = v % n;
        // The sum is the last value of v's run of n: with bound 10, v = 2147483645 gives
        // 2147483649, not below 2^31, so it is drawn again.
        if (std::uint64_t{v} - r + (n - 1) < (std::uint64_t{1} << 31)) return static_cast<std::int32_t>(r);
    }
}

DrawWithoutRepetition::DrawWithoutRepetition(Random48& random, std::int32_t bound)
    : random_(random), bound_(bound), chosen_((static_cast<std::size_t>(bound > 0 ? bound : 0) + 63) / 64) {}

std::int32_t DrawWithoutRepetition::next() {
    for (;;) {
        const std::int32_t r = random_.below(bound_);
        std::uint64_t& word = chosen_[static_cast<std::size_t>(r) >> 6];
        const std::uint64_t bit = std::uint64_t{1} << (r & 63);
        if (!(word & bit)) {
            word |= bit;
            return r;
        }
    }
}

std::int64_t DrawWithoutRepetition::rankBelow(std::int32_t i) {
    // Built on the first call and kept, so indexes drawn afterwards would not be counted.
    if (before_.empty()) {
        before_.resize(chosen_.size() + 1);
        for (std::size_t w = 0; w < chosen_.size(); ++w) before_[w + 1] = before_[w] + std::popcount(chosen_[w]);
    }
    // For i = 70 this is word 1, and the mask keeps its bits 0 to 5, the indexes 64 to 69.
    const auto word = static_cast<std::size_t>(i) >> 6;
    const std::uint64_t below = (std::uint64_t{1} << (i & 63)) - 1;
    return before_[word] + std::popcount(chosen_[word] & below);
}

}  // namespace epd
