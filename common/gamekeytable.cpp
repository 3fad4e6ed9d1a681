#include "gamekeytable.hpp"

#include <cstring>
#include <functional>
#include <stdexcept>
#include <utility>

#include "failure.hpp"

namespace epd {

namespace {

constexpr std::size_t firstSlots = 64;

std::uint32_t hashOf(std::string_view key) {
    std::uint64_t h = std::hash<std::string_view>{}(key);
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

}  // namespace

std::optional<GameKeyTable::Entry> GameKeyTable::find(std::string_view key) const {
    if (slots_.empty()) return std::nullopt;
    const std::uint32_t h = hashOf(key);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = slots_[i];
        if (slot == 0) return std::nullopt;
        if (static_cast<std::uint32_t>(slot >> 32) != h) continue;
        const Entry entry = static_cast<Entry>((slot & 0xFFFFFFFFu) - 1);
        const Stored& stored = entries_[entry];
        if (stored.length == key.size() &&
            (key.empty() || std::memcmp(bytes_.data() + stored.start, key.data(), key.size()) == 0))
            return entry;
    }
}

GameKeyTable::Entry GameKeyTable::insert(std::string_view key) {
    if (size() >= capacity_) fail(Failure::ArrayIndex);
    if (entries_.size() >= 0xFFFFFFFEu || key.size() > 0xFFFFFFFFu) throw std::length_error("key table overfull");
    if ((entries_.size() + 1) * 2 > slots_.size()) grow();
    const Entry entry = static_cast<Entry>(entries_.size());
    const std::uint32_t h = hashOf(key);
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = h & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = (static_cast<std::uint64_t>(h) << 32) | (static_cast<std::uint64_t>(entry) + 1);
    entries_.push_back({bytes_.size(), static_cast<std::uint32_t>(key.size()), static_cast<std::uint32_t>(i)});
    bytes_.append(key);
    return entry;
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
        entries_[(slot & 0xFFFFFFFFu) - 1].slot = static_cast<std::uint32_t>(i);
    }
}

void GameKeyTable::clear() {
    for (const Stored& stored : entries_) slots_[stored.slot] = 0;
    entries_.clear();
    bytes_.clear();
}

}  // namespace epd
