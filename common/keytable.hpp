// The suite's one string order (compareStrings), the sorted key table that tells a
// key seen before from a new one, and the stable index sort by text keys.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hugepages.hpp"
#include "indexsort.hpp"
#include "textstore.hpp"

namespace epd {

// Byte by byte as unsigned codes; a string that begins the other sorts first.
// Negative, zero or positive; only the sign means anything.
inline int compareStrings(std::string_view a, std::string_view b) {
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    if (n > 0) {
        int d = std::memcmp(a.data(), b.data(), n);  // memcmp compares unsigned bytes
        if (d != 0) return d;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Distinct keys with a fixed capacity. Entries are numbered 0, 1, 2, ... in the order
// they were inserted, and that number never changes: a program keeps the values that
// belong to each key in its own arrays under the entry number, so they go with their
// key. Keys are found through a hash index (constant time each), and the ascending key
// order is produced once, when it is asked for, instead of being kept up by moving
// entries (which costs the square of the number of keys).
class sortedKeyTable {
public:
    using Entry = std::uint32_t;

    explicit sortedKeyTable(std::int64_t capacity) : capacity_(capacity) {}

    // The entry that holds a key equal to key, if any.
    std::optional<Entry> find(std::string_view key) const;

    // Stores a key that find reported absent; a full table is an array-index failure
    // and stays as it was.
    Entry insert(std::string_view key);

    // For a program that reads ahead: the hash of a key, which find and insert then take
    // instead of computing it again, and a hint to fetch the part of the table that a
    // find of that hash reads first, so that the fetch runs while other work is done.
    static std::uint64_t hashOf(std::string_view key) { return hash(key); }
    void prefetch(std::uint64_t keyHash) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[static_cast<std::uint32_t>(keyHash) & (slots_.size() - 1)]);
    }
    std::optional<Entry> find(std::string_view key, std::uint64_t keyHash) const;
    Entry insert(std::string_view key, std::uint64_t keyHash);

    // Back to the empty table of the same capacity.
    void clear();

    std::int64_t size() const { return static_cast<std::int64_t>(length_.size()); }
    std::int64_t capacity() const { return capacity_; }
    std::string_view key(Entry entry) const { return store_.view(start_[entry], length_[entry]); }

    // Every entry, in ascending order of its key by compareStrings.
    std::vector<Entry> ascending() const;
    // The same, ordered on up to `threads` threads.
    std::vector<Entry> ascending(unsigned threads) const;

private:
    static std::uint64_t hash(std::string_view key);
    void grow();

    std::int64_t capacity_;
    TextStore store_;
    HugeVector<TextStore::Ref> start_;
    HugeVector<std::uint32_t> length_;
    // Open addressing with linear probing; a slot holds the key's 32-bit hash above the
    // entry number + 1, 0 marking a free slot. Sized to the keys stored, not to capacity.
    HugeVector<std::uint64_t> slots_;
};

// Ranks the ids in s by the text keyOf(id) gives, by compareStrings, ascending or
// descending; ids of equal texts end in ascending order of id, whatever order s had.
// With things numbered in their order before the sort this is indexSort by text keys,
// stable in both directions. It is a radix sort on 16-byte slices, so that a key is read
// a few times instead of at each of n log n comparisons.
template <class KeyOf>
void indexSortByText(std::vector<std::uint32_t>& s, Direction direction, KeyOf keyOf);

namespace detail {

// One id with the slice of its key at the current depth: the 16 bytes there as two
// big-endian numbers, zero-padded, and how many of them the key really has (16 when it
// goes on).
inline constexpr std::size_t sliceBytes = 16;

struct TextSlice {
    std::uint64_t high, low;
    std::uint32_t id;
    std::uint32_t present;
};

// The eight bytes at p as a big-endian number: the first byte the highest.
inline std::uint64_t bigEndian64(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    return word;
}

inline TextSlice sliceAt(std::string_view key, std::size_t depth, std::uint32_t id) {
    if (depth + sliceBytes <= key.size())
        return {bigEndian64(key.data() + depth), bigEndian64(key.data() + depth + 8), id, sliceBytes};
    unsigned char raw[sliceBytes] = {};
    std::uint32_t present = 0;
    if (depth < key.size()) {
        std::size_t n = key.size() - depth;
        present = n >= sliceBytes ? sliceBytes : static_cast<std::uint32_t>(n);
        std::memcpy(raw, key.data() + depth, present);
    }
    std::uint64_t high = 0, low = 0;
    for (std::size_t i = 0; i < 8; ++i) high = (high << 8) | raw[i];
    for (std::size_t i = 8; i < sliceBytes; ++i) low = (low << 8) | raw[i];
    return {high, low, id, present};
}

inline bool sameSlice(const TextSlice& a, const TextSlice& b) {
    return a.high == b.high && a.low == b.low && a.present == b.present;
}

void sortSlices(std::vector<TextSlice>& slices, std::size_t begin, std::size_t end, Direction direction);

inline constexpr std::size_t smallRange = 16;

template <class KeyOf>
void sortSmall(std::vector<TextSlice>& slices, std::size_t begin, std::size_t end,
               std::size_t depth, Direction direction, KeyOf& keyOf) {
    auto rest = [&](std::uint32_t id) {
        std::string_view key = keyOf(id);
        return depth < key.size() ? key.substr(depth) : std::string_view{};
    };
    // Insertion by (key, id): stable, and ids are unique, so the result is exact.
    for (std::size_t i = begin + 1; i < end; ++i) {
        TextSlice item = slices[i];
        std::string_view itemKey = rest(item.id);
        std::size_t j = i;
        while (j > begin) {
            int c = compareStrings(rest(slices[j - 1].id), itemKey);
            if (direction == Direction::Descending) c = -c;
            if (c < 0 || (c == 0 && slices[j - 1].id < item.id)) break;
            slices[j] = slices[j - 1];
            --j;
        }
        slices[j] = item;
    }
}

}  // namespace detail

namespace detail {

// Orders slices[begin, end), each sliced at depth 0, by the whole keys of their ids.
template <class KeyOf>
void sortRange(std::vector<TextSlice>& slices, std::size_t begin, std::size_t end, Direction direction,
               KeyOf& keyOf) {
    // Ranges of ids whose keys agree up to depth, each still to be ordered from there on.
    struct Range {
        std::size_t begin, end, depth;
    };
    std::vector<Range> pending{{begin, end, 0}};
    while (!pending.empty()) {
        Range r = pending.back();
        pending.pop_back();
        if (r.end - r.begin <= smallRange) {
            // A few keys: compare them whole from the depth on.
            sortSmall(slices, r.begin, r.end, r.depth, direction, keyOf);
            continue;
        }
        if (r.depth > 0)
            for (std::size_t i = r.begin; i < r.end; ++i) slices[i] = sliceAt(keyOf(slices[i].id), r.depth, slices[i].id);
        sortSlices(slices, r.begin, r.end, direction);
        // Runs that agree in the whole slice and go on are ordered by the next slice;
        // a run whose keys end inside the slice holds equal keys, already in id order.
        std::size_t run = r.begin;
        for (std::size_t i = r.begin + 1; i <= r.end; ++i) {
            if (i == r.end || !sameSlice(slices[i], slices[run])) {
                if (i - run > 1 && slices[run].present == sliceBytes) pending.push_back({run, i, r.depth + sliceBytes});
                run = i;
            }
        }
    }
}

}  // namespace detail

template <class KeyOf>
void indexSortByText(std::vector<std::uint32_t>& s, Direction direction, KeyOf keyOf) {
    std::vector<detail::TextSlice> slices(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) slices[i] = detail::sliceAt(keyOf(s[i]), 0, s[i]);
    detail::sortRange(slices, 0, slices.size(), direction, keyOf);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = slices[i].id;
}

}  // namespace epd
