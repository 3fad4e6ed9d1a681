#include "gamekeytable.hpp"

#include <cstring>
#include <stdexcept>

#include "failure.hpp"

namespace epd {

namespace {

constexpr std::size_t firstSlots = 64;

inline std::uint64_t load64(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// Two independent lanes over 16-byte steps, the last bytes read as one (overlapping)
// word: a position key is hashed for every record.
std::uint32_t hashOf(std::string_view key) {
    constexpr std::uint64_t k1 = 0x9E3779B97F4A7C15ull, k2 = 0xC2B2AE3D27D4EB4Full;
    const char* p = key.data();
    const std::size_t n = key.size();
    std::uint64_t a = k1 ^ n, b = k2;
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        a = (a ^ load64(p + i)) * k2;
        b = (b ^ load64(p + i + 8)) * k1;
        a ^= a >> 29;
        b ^= b >> 31;
    }
    std::uint64_t tail = 0;
    if (n >= 8) {
        if (i + 8 < n) a = (a ^ load64(p + i)) * k2;
        tail = load64(p + n - 8);
    } else {
        for (std::size_t j = 0; j < n; ++j) tail |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[j])) << (8 * j);
    }
    b = (b ^ tail) * k1;
    std::uint64_t h = (a ^ (b >> 32) ^ (b << 32)) * k1;
    h ^= h >> 32;
    return static_cast<std::uint32_t>(h);
}

inline GameKeyTable::Entry entryOf(std::uint64_t slot) {
    return static_cast<GameKeyTable::Entry>((slot & 0xFFFFFFFFu) - 1);
}

}  // namespace

std::size_t GameKeyTable::probe(std::string_view key, std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = slots_[i];
        if (slot == 0) return i;
        if (static_cast<std::uint32_t>(slot >> 32) != hash) continue;
        const Stored& stored = entries_[entryOf(slot)];
        if (stored.length == key.size() &&
            (key.empty() || std::memcmp(bytes_.data() + stored.start, key.data(), key.size()) == 0))
            return i;
    }
}

std::optional<GameKeyTable::Entry> GameKeyTable::find(std::string_view key) const {
    if (slots_.empty()) return std::nullopt;
    const std::uint64_t slot = slots_[probe(key, hashOf(key))];
    if (slot == 0) return std::nullopt;
    return entryOf(slot);
}

std::pair<GameKeyTable::Entry, bool> GameKeyTable::findOrInsert(std::string_view key) {
    const std::uint32_t hash = hashOf(key);
    std::size_t i = 0;
    if (!slots_.empty()) {
        i = probe(key, hash);
        if (slots_[i] != 0) return {entryOf(slots_[i]), false};
    }
    if (full()) fail(Failure::ArrayIndex);
    if (entries_.size() >= 0xFFFFFFFEu || key.size() > 0xFFFFFFFFu) throw std::length_error("key table overfull");
    if ((entries_.size() + 1) * 2 > slots_.size()) {
        grow();
        i = probe(key, hash);
    }
    const Entry entry = static_cast<Entry>(entries_.size());
    slots_[i] = (static_cast<std::uint64_t>(hash) << 32) | (static_cast<std::uint64_t>(entry) + 1);
    entries_.push_back({bytes_.size(), static_cast<std::uint32_t>(key.size()), static_cast<std::uint32_t>(i)});
    bytes_.append(key);
    return {entry, true};
}

void GameKeyTable::grow() {
    std::vector<std::uint64_t> old = std::move(slots_);
    slots_.assign(old.empty() ? firstSlots : old.size() * 2, 0);
    const std::size_t mask = slots_.size() - 1;
    for (std::uint64_t slot : old) {
        if (slot == 0) continue;
        std::size_t i = (slot >> 32) & mask;
        while (slots_[i] != 0) i = (i + 1) & mask;
        slots_[i] = slot;
        entries_[entryOf(slot)].slot = static_cast<std::uint32_t>(i);
    }
}

void GameKeyTable::clear() {
    for (const Stored& stored : entries_) slots_[stored.slot] = 0;
    entries_.clear();
    bytes_.clear();
}

}  // namespace epd
