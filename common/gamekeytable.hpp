// A key table for one game at a time: it tells a key seen before in the game from a
// new one, as the sorted key table does, and is emptied at the start of every game.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace epd {

// Distinct keys with a fixed capacity, numbered 0, 1, 2, ... in the order they were
// stored since the last clear; a program keeps the values of each key in its own
// arrays under that number. Keys are found through a hash index, and clear costs only
// the keys stored since the last clear, so that a game of a few positions after a long
// one is emptied as cheaply as it was filled. Nothing is allocated up front.
class GameKeyTable {
public:
    using Entry = std::uint32_t;

    explicit GameKeyTable(std::int64_t capacity) : capacity_(capacity) {}

    // The entry that holds a key equal to key, if any.
    std::optional<Entry> find(std::string_view key) const;

    // The entry of key and false when it is stored; else the key is stored and its new
    // entry comes with true. A new key in a full table is an array-index failure, and
    // the table stays as it was.
    std::pair<Entry, bool> findOrInsert(std::string_view key) { return findOrInsertAnyway(key, key.size()); }

    // The same for a key that lies at the start of readable bytes (at least key.size()
    // of them) at key.data(), such as the rest of its line: a short key with a block's
    // worth of bytes after its start is taken in one masked load instead of a copy, and
    // looked up inline while the table has room.
    std::pair<Entry, bool> findOrInsert(std::string_view key, std::size_t readable) {
        const std::size_t n = key.size();
        if (n <= blockSize && readable >= blockSize && (count_ + 1) * 2 <= used_ && count_ < blocks_.size()) {
            // Staged where a new entry would hold it, so that storing it costs nothing more.
            const Block& staged = blocks_[count_];
            const std::uint32_t hash = stage(key.data(), n, blocks_[count_]);
            const std::size_t i = probe(staged, n, hash);
            if (slots_[i] != 0) return {entryOf(slots_[i]), false};
            // A full table refuses the key where the failure is raised.
            if (!full()) {
                const auto entry = static_cast<Entry>(count_++);
                slots_[i] = (static_cast<std::uint64_t>(hash) << 32) | (std::uint64_t{entry} + 1);
                entries_[entry] = {0, static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(i)};
                return {entry, true};
            }
        }
        return findOrInsertAnyway(key, readable);
    }

    // Back to the empty table, keeping the memory for the next game.
    void clear();

    std::int64_t size() const { return static_cast<std::int64_t>(count_); }
    std::int64_t capacity() const { return capacity_; }
    bool full() const { return size() >= capacity_; }
    // Valid until the next key is stored or the table is cleared.
    std::string_view key(Entry entry) const {
        const Stored& stored = entries_[entry];
        if (stored.length <= blockSize) return std::string_view(blocks_[entry].bytes, stored.length);
        return std::string_view(bytes_).substr(stored.start, stored.length);
    }

    // Keys of up to this many bytes (every position key of a well-formed record) are
    // held in a block of their own, their bytes followed by zeros, and are hashed and
    // compared a word at a time.
    static constexpr std::size_t blockSize = 64;
    struct alignas(64) Block {
        char bytes[blockSize];
    };

private:
    struct Stored {
        std::size_t start;  // of a longer key in bytes_
        std::uint32_t length;
        std::uint32_t slot;  // its place in slots_, so that clear visits only used slots
    };

    static Entry entryOf(std::uint64_t slot) { return static_cast<Entry>((slot & 0xFFFFFFFFu) - 1); }
    static bool sameBlock(const Block& a, const Block& b) {
        std::uint64_t differ = 0;
        for (std::size_t i = 0; i < blockSize; i += 8) {
            std::uint64_t x, y;
            std::memcpy(&x, a.bytes + i, 8);
            std::memcpy(&y, b.bytes + i, 8);
            differ |= x ^ y;
        }
        return differ == 0;
    }
    // The block of the key of n bytes (at most a block) at p, which has a block's worth
    // of bytes to read, stored in block; returns its hash.
    static std::uint32_t stage(const char* p, std::size_t n, Block& block);

    // Every case: room made first, long keys, the full table.
    std::pair<Entry, bool> findOrInsertAnyway(std::string_view key, std::size_t readable);
    // The slot that holds key, or the free slot where it would go: a key of up to a
    // block is looked for by its block, a longer one by its bytes.
    std::size_t probe(const Block& block, std::size_t length, std::uint32_t hash) const {
        const std::size_t mask = used_ - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const std::uint64_t slot = slots_[i];
            if (slot == 0) return i;
            if (static_cast<std::uint32_t>(slot >> 32) != hash) continue;
            const Entry entry = entryOf(slot);
            if (entries_[entry].length == length && sameBlock(blocks_[entry], block)) return i;
        }
    }
    std::size_t probe(std::string_view key, std::uint32_t hash) const;
    Entry insertAt(std::size_t i, std::uint32_t hash, std::size_t length);
    void grow();

    std::int64_t capacity_;
    std::size_t count_ = 0;       // the keys stored since the last clear
    std::vector<Block> blocks_;   // by entry, one more than the keys stored; only the blocks of short keys are set
    std::vector<Stored> entries_;  // as many as blocks_
    std::string bytes_;           // the longer keys, one after another
    // Open addressing with linear probing over the first used_ slots (a power of two, or
    // 0 before the first key): the key's 32-bit hash above the entry + 1, 0 marking a
    // free slot; at most half full.
    std::vector<std::uint64_t> slots_;
    std::size_t used_ = 0;
    std::vector<std::uint64_t> moving_;  // the slots being placed anew as the table grows
};

}  // namespace epd
