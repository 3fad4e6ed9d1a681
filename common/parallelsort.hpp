// The index sort by text keys on several threads, for the programs that order a whole
// file (Wendraly) or every distinct position of one (Marwith): the same order as
// indexSortByText, which it uses on each part.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <numeric>
#include <string_view>
#include <thread>
#include <vector>

#include "keytable.hpp"

namespace epd {

// The threads worth starting on this machine: one per core, at least one.
unsigned workerThreads();

// Runs work(t) for t = 0 .. threads - 1, each on a thread of its own, and waits for all;
// the first failure of any of them is thrown again here once all have ended.
template <class Work>
void onThreads(unsigned threads, Work work) {
    std::vector<std::exception_ptr> failures(threads);
    std::vector<std::thread> running;
    running.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) {
        running.emplace_back([&, t] {
            try {
                work(t);
            } catch (...) {
                failures[t] = std::current_exception();
            }
        });
    }
    for (std::thread& thread : running) thread.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

namespace detail {

// The first 32 bytes of a key, zero-padded, and how many of them it has: ordered as
// the keys are by compareStrings, except that keys which agree in them are equal.
struct KeyPrefix {
    std::array<std::uint64_t, 4> words{};
    std::uint32_t present = 0;

    explicit KeyPrefix(std::string_view key) {
        char raw[32] = {};
        present = static_cast<std::uint32_t>(std::min<std::size_t>(key.size(), 32));
        if (present > 0) std::memcpy(raw, key.data(), present);
        for (std::size_t i = 0; i < 4; ++i) words[i] = bigEndian64(raw + 8 * i);
    }
    friend bool operator<(const KeyPrefix& a, const KeyPrefix& b) {
        if (a.words != b.words) return a.words < b.words;
        return a.present < b.present;
    }
    friend bool operator==(const KeyPrefix&, const KeyPrefix&) = default;
};

}  // namespace detail

// Like indexSortByText (s ranked by the keys of its ids, equal keys in ascending order
// of id), on up to `threads` threads. The ids are first parted by the leading bytes of
// their keys into ranges of keys that follow one another, drawn from a sample; each
// range is then ordered on its own, by any free thread.
template <class KeyOf>
void indexSortByTextParallel(std::vector<std::uint32_t>& s, Direction direction, KeyOf keyOf, unsigned threads) {
    const std::size_t n = s.size();
    if (threads < 2 || n < (std::size_t{1} << 16)) {
        indexSortByText(s, direction, keyOf);
        return;
    }
    using detail::KeyPrefix;
    // Splitters: bucket b holds the keys from splitter b - 1 (included) to splitter b.
    const std::size_t wanted = std::size_t{16} * threads;
    std::vector<KeyPrefix> sample;
    const std::size_t samples = wanted * 32;
    sample.reserve(samples);
    for (std::size_t i = 0; i < samples; ++i) sample.emplace_back(keyOf(s[i * (n / samples)]));
    std::sort(sample.begin(), sample.end());
    std::vector<KeyPrefix> splitters;
    for (std::size_t b = 1; b < wanted; ++b) {
        const KeyPrefix& at = sample[b * samples / wanted];
        if (splitters.empty() || splitters.back() < at) splitters.push_back(at);
    }
    const std::size_t buckets = splitters.size() + 1;

    // Each thread takes a stretch of s: the bucket of each id, and the count of each bucket.
    std::vector<std::uint16_t> bucketOf(n);
    std::vector<std::vector<std::size_t>> counts(threads, std::vector<std::size_t>(buckets));
    auto stretch = [&](unsigned t) { return std::pair(n * t / threads, n * (t + 1) / threads); };
    onThreads(threads, [&](unsigned t) {
        auto [begin, end] = stretch(t);
        for (std::size_t i = begin; i < end; ++i) {
            const KeyPrefix key(keyOf(s[i]));
            const auto b = static_cast<std::uint16_t>(std::upper_bound(splitters.begin(), splitters.end(), key) -
                                                      splitters.begin());
            bucketOf[i] = b;
            ++counts[t][b];
        }
    });
    // Where each bucket starts: in order of keys, or the other way round when descending.
    std::vector<std::size_t> bucketStart(buckets + 1);
    std::vector<std::vector<std::size_t>> next(threads, std::vector<std::size_t>(buckets));
    std::size_t place = 0;
    for (std::size_t k = 0; k < buckets; ++k) {
        const std::size_t b = direction == Direction::Ascending ? k : buckets - 1 - k;
        bucketStart[b] = place;
        for (unsigned t = 0; t < threads; ++t) {
            next[t][b] = place;
            place += counts[t][b];
        }
    }
    std::vector<std::uint32_t> parted(n);
    onThreads(threads, [&](unsigned t) {
        auto [begin, end] = stretch(t);
        for (std::size_t i = begin; i < end; ++i) parted[next[t][bucketOf[i]]++] = s[i];
    });
    std::vector<std::uint16_t>().swap(bucketOf);

    // The buckets, largest first, each ordered by whichever thread is free.
    std::vector<std::size_t> size(buckets), byLargest(buckets);
    for (std::size_t b = 0; b < buckets; ++b)
        for (unsigned t = 0; t < threads; ++t) size[b] += counts[t][b];
    std::iota(byLargest.begin(), byLargest.end(), std::size_t{0});
    std::stable_sort(byLargest.begin(), byLargest.end(), [&](std::size_t a, std::size_t b) { return size[a] > size[b]; });
    std::atomic<std::size_t> taken{0};
    onThreads(threads, [&](unsigned) {
        std::vector<detail::TextSlice> slices;
        for (std::size_t k; (k = taken.fetch_add(1)) < buckets;) {
            const std::size_t b = byLargest[k];
            const std::size_t begin = bucketStart[b];
            slices.resize(size[b]);
            for (std::size_t i = 0; i < size[b]; ++i) slices[i] = detail::sliceAt(keyOf(parted[begin + i]), 0, parted[begin + i]);
            detail::sortRange(slices, 0, slices.size(), direction, keyOf);
            for (std::size_t i = 0; i < size[b]; ++i) parted[begin + i] = slices[i].id;
        }
    });
    s.swap(parted);
}

}  // namespace epd
