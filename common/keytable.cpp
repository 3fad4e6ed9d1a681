/*
 * Implements the hash lookup and growth of the key table, and the slice comparison its text sort
 * relies on. A key's text goes to the store, its reference and length go to two arrays under the
 * entry number, and a slot array leads from hash to entry. Lookup and insertion walk the slots
 * with the same hash bits and the same step, so a key is found where it was put. Insertion does
 * not look for an equal key, so a find must come first.
 */
#include "keytable.hpp"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "failure.hpp"
#include "parallelsort.hpp"

namespace epd {

namespace {

// Copies through memcpy because p may have any alignment.
inline std::uint64_t load64(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

inline std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

constexpr std::size_t firstSlots = 16;

}  // namespace

// Takes eight bytes per round, then the remaining zero to seven. The length is part of the seed,
// so "a" and "a" followed by a zero byte start differently although both give the tail 0x61.
std::uint64_t sortedKeyTable::hash(std::string_view key) {
    const char* p = key.data();
    std::size_t n = key.size();
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    while (n >= 8) {
        h = (h ^ load64(p)) * 0x87C37B91114253D5ull;
        h ^= h >> 29;
        p += 8;
        n -= 8;
    }
    std::uint64_t tail = 0;
    // The first byte lands lowest: "ab" gives 0x6261.
    for (std::size_t i = 0; i < n; ++i) tail |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    h = (h ^ tail) * 0x87C37B91114253D5ull;
    return mix(h);
}

std::optional<sortedKeyTable::Entry> sortedKeyTable::find(std::string_view key) const { return find(key, hash(key)); }

// keyHash must be the hash of this same key. The walk ends at a free slot, which the load limit in
// insert guarantees.
std::optional<sortedKeyTable::Entry> sortedKeyTable::find(std::string_view key, std::uint64_t keyHash) const {
    if (slots_.empty()) return std::nullopt;
    std::uint32_t h = static_cast<std::uint32_t>(keyHash);
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
        std::uint64_t slot = slots_[i];
        if (slot == 0) return std::nullopt;
        // Comparing the stored hash bits first avoids reading the text of most other keys on the
        // path.
        if (static_cast<std::uint32_t>(slot >> 32) == h) {
            Entry entry = static_cast<Entry>((slot & 0xFFFFFFFFu) - 1);
            if (length_[entry] == key.size() && compareStrings(this->key(entry), key) == 0) return entry;
        }
    }
}

sortedKeyTable::Entry sortedKeyTable::insert(std::string_view key) { return insert(key, hash(key)); }

sortedKeyTable::Entry sortedKeyTable::insert(std::string_view key, std::uint64_t keyHash) {
    // Checked before anything changes, so a full table keeps its contents.
    if (size() >= capacity_) fail(Failure::ArrayIndex);
    if (length_.size() >= 0xFFFFFFFEu) throw std::length_error("too many keys");
    // Keeps at most three fifths of the slots in use: 16 slots take nine keys, and the tenth (50 >
    // 48) doubles them. An empty slot array grows here too, before the mask is computed.
    if ((length_.size() + 1) * 5 > slots_.size() * 3) grow();
    Entry entry = static_cast<Entry>(length_.size());
    std::uint32_t h = static_cast<std::uint32_t>(keyHash);
    std::size_t mask = slots_.size() - 1;
    std::size_t i = h & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    start_.push_back(store_.add(key));
    length_.push_back(static_cast<std::uint32_t>(key.size()));
    slots_[i] = (static_cast<std::uint64_t>(h) << 32) | (static_cast<std::uint64_t>(entry) + 1);
    return entry;
}

// Places each slot again from the hash bits it carries, without reading a key. Sizes stay powers
// of two, as the masks require.
void sortedKeyTable::grow() {
    HugeVector<std::uint64_t> old = std::move(slots_);
    slots_.assign(old.empty() ? firstSlots : old.size() * 2, 0);
    std::size_t mask = slots_.size() - 1;
    for (std::uint64_t slot : old) {
        if (slot == 0) continue;
        std::size_t i = (slot >> 32) & mask;
        while (slots_[i] != 0) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

void sortedKeyTable::clear() {
    store_.clear();
    start_.clear();
    length_.clear();
    // The slots keep their number, so refilling needs no growth up to the former size.
    std::fill(slots_.begin(), slots_.end(), 0);
}

std::vector<sortedKeyTable::Entry> sortedKeyTable::ascending() const {
    std::vector<Entry> order(length_.size());
    std::iota(order.begin(), order.end(), Entry{0});
    indexSortByText(order, Direction::Ascending, [this](Entry e) { return key(e); });
    return order;
}

std::vector<sortedKeyTable::Entry> sortedKeyTable::ascending(unsigned threads) const {
    std::vector<Entry> order(length_.size());
    std::iota(order.begin(), order.end(), Entry{0});
    indexSortByTextParallel(order, Direction::Ascending, [this](Entry e) { return key(e); }, threads);
    return order;
}

namespace detail {

void sortSlices(std::vector<TextSlice>& slices, std::size_t begin, std::size_t end, Direction direction) {
    auto first = slices.begin() + static_cast<std::ptrdiff_t>(begin);
    auto last = slices.begin() + static_cast<std::ptrdiff_t>(end);
    if (direction == Direction::Ascending)
        std::sort(first, last, [](const TextSlice& a, const TextSlice& b) {
            if (a.high != b.high) return a.high < b.high;
            if (a.low != b.low) return a.low < b.low;
            // Separates texts that differ only by zero padding: "a" has 1 byte present, "a" with a
            // real zero byte has 2.
            if (a.present != b.present) return a.present < b.present;
            return a.id < b.id;
        });
    else
        std::sort(first, last, [](const TextSlice& a, const TextSlice& b) {
            if (a.high != b.high) return a.high > b.high;
            if (a.low != b.low) return a.low > b.low;
            if (a.present != b.present) return a.present > b.present;
            // Ids ascend in this direction too, which keeps equal texts in id order.
            return a.id < b.id;
        });
}

}  // namespace detail

}  // namespace epd
