#include "gamekeytable.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "failure.hpp"
#include "scan.hpp"

namespace epd {

namespace {

constexpr std::size_t firstSlots = 64;
constexpr std::size_t gameSlots = 256;

inline std::uint64_t load64(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// Keys longer than a block: two independent lanes over 16-byte steps, the last bytes
// read as one (overlapping) word.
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

using Block = GameKeyTable::Block;
constexpr std::size_t blockSize = GameKeyTable::blockSize;

// Each word of a block taken apart, its two halves multiplied after a mix with a
// constant of its own, and the products added up; the sum is spread by one more
// product. The same value whether the words are in registers or in memory.
constexpr std::uint64_t wordMixes[8] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                                        0xD6E8FEB86659FD93ull, 0xA0761D6478BD642Full, 0xE7037ED1A0B428DBull,
                                        0x8EBC6AF09C88C6E3ull, 0x589965CC75374CC3ull};
constexpr std::uint64_t spread = 0x9E3779B97F4A7C15ull;

inline std::uint32_t hashOfBlock(const Block& block) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        const std::uint64_t x = load64(block.bytes + 8 * i) ^ wordMixes[i];
        sum += (x & 0xFFFFFFFFu) * (x >> 32);
    }
    return static_cast<std::uint32_t>((sum * spread) >> 32);
}

#if EPD_WIDE_COMPARES
// Four words of a block mixed with their constants, each one's halves multiplied.
__attribute__((target("avx2"))) inline __m256i mixed(__m256i words, const std::uint64_t* mixes) {
    const __m256i x = _mm256_xor_si256(words, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mixes)));
    return _mm256_mul_epu32(x, _mm256_srli_epi64(x, 32));
}

// The key of n bytes at p, with 64 bytes there to read, stored as its block in one masked
// load; returns its hash, taken from the registers.
__attribute__((target("avx2"))) std::uint32_t stageBlockWide(const char* p, std::size_t n, Block& block) {
    const __m256i lanes = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                           21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    const __m256i size = _mm256_set1_epi8(static_cast<char>(n));
    const __m256i keepFirst = _mm256_cmpgt_epi8(size, lanes);
    const __m256i keepSecond = _mm256_cmpgt_epi8(size, _mm256_add_epi8(lanes, _mm256_set1_epi8(32)));
    const __m256i first = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), keepFirst);
    const __m256i second = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32)), keepSecond);
    _mm256_store_si256(reinterpret_cast<__m256i*>(block.bytes), first);
    _mm256_store_si256(reinterpret_cast<__m256i*>(block.bytes + 32), second);
    const __m256i products = _mm256_add_epi64(mixed(first, wordMixes), mixed(second, wordMixes + 4));
    const __m128i pair = _mm_add_epi64(_mm256_castsi256_si128(products), _mm256_extracti128_si256(products, 1));
    const auto sum = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_add_epi64(pair, _mm_unpackhi_epi64(pair, pair))));
    _mm256_zeroupper();
    return static_cast<std::uint32_t>((sum * spread) >> 32);
}
#endif

// The block of a key of n bytes (at most a block) at p, of which `readable` may be read,
// stored in block; returns its hash.
inline std::uint32_t stageBlock(const char* p, std::size_t n, std::size_t readable, Block& block) {
#if EPD_WIDE_COMPARES
    if (readable >= blockSize && scan::hasWideCompares) return stageBlockWide(p, n, block);
#endif
    (void)readable;
    std::memset(block.bytes, 0, blockSize);
    if (n > 0) std::memcpy(block.bytes, p, n);
    return hashOfBlock(block);
}

}  // namespace

std::size_t GameKeyTable::probe(std::string_view key, std::uint32_t hash) const {
    const std::size_t mask = used_ - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = slots_[i];
        if (slot == 0) return i;
        if (static_cast<std::uint32_t>(slot >> 32) != hash) continue;
        const Stored& stored = entries_[entryOf(slot)];
        if (stored.length == key.size() && std::memcmp(bytes_.data() + stored.start, key.data(), key.size()) == 0)
            return i;
    }
}

std::optional<GameKeyTable::Entry> GameKeyTable::find(std::string_view key) const {
    if (used_ == 0) return std::nullopt;
    std::uint64_t slot;
    if (key.size() <= blockSize) {
        Block block;
        const std::uint32_t hash = stageBlock(key.data(), key.size(), key.size(), block);
        slot = slots_[probe(block, key.size(), hash)];
    } else {
        slot = slots_[probe(key, hashOf(key))];
    }
    if (slot == 0) return std::nullopt;
    return entryOf(slot);
}

std::uint32_t GameKeyTable::stage(const char* p, std::size_t n, Block& block) {
    return stageBlock(p, n, blockSize, block);
}

std::pair<GameKeyTable::Entry, bool> GameKeyTable::findOrInsertAnyway(std::string_view key, std::size_t readable) {
    // Room for one more key first, so that the free slot a probe ends at is where it
    // goes, and a block to stage it in.
    if ((count_ + 1) * 2 > used_) grow();
    if (blocks_.size() <= count_) {
        blocks_.resize(std::max(count_ + 1, 2 * blocks_.size()));
        entries_.resize(blocks_.size());
    }
    if (key.size() <= blockSize) {
        const Block& block = blocks_[count_];
        const std::uint32_t hash = stageBlock(key.data(), key.size(), readable, blocks_[count_]);
        const std::size_t i = probe(block, key.size(), hash);
        if (slots_[i] != 0) return {entryOf(slots_[i]), false};
        return {insertAt(i, hash, key.size()), true};
    }
    const std::uint32_t hash = hashOf(key);
    const std::size_t i = probe(key, hash);
    if (slots_[i] != 0) return {entryOf(slots_[i]), false};
    const Entry entry = insertAt(i, hash, key.size());
    entries_[entry].start = bytes_.size();
    bytes_.append(key);
    return {entry, true};
}

// A new entry for a key of `length` bytes in free slot i; its bytes are the caller's to store.
GameKeyTable::Entry GameKeyTable::insertAt(std::size_t i, std::uint32_t hash, std::size_t length) {
    if (full()) fail(Failure::ArrayIndex);
    if (count_ >= 0xFFFFFFFEu || length > 0xFFFFFFFFu) throw std::length_error("key table overfull");
    const auto entry = static_cast<Entry>(count_++);
    slots_[i] = (static_cast<std::uint64_t>(hash) << 32) | (static_cast<std::uint64_t>(entry) + 1);
    entries_[entry] = {0, static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(i)};
    return entry;
}

// Twice the slots in use, the keys placed anew among them. Every slot past those in use
// is free.
void GameKeyTable::grow() {
    const std::size_t used = used_ == 0 ? firstSlots : used_ * 2;
    if (slots_.size() < used) slots_.resize(used, 0);
    moving_.clear();
    for (std::size_t entry = 0; entry < count_; ++entry) {
        const std::uint32_t slot = entries_[entry].slot;
        moving_.push_back(slots_[slot]);
        slots_[slot] = 0;
    }
    used_ = used;
    const std::size_t mask = used_ - 1;
    for (std::uint64_t slot : moving_) {
        std::size_t i = (slot >> 32) & mask;
        while (slots_[i] != 0) i = (i + 1) & mask;
        slots_[i] = slot;
        entries_[entryOf(slot)].slot = static_cast<std::uint32_t>(i);
    }
}

void GameKeyTable::clear() {
    for (std::size_t entry = 0; entry < count_; ++entry) slots_[entries_[entry].slot] = 0;
    count_ = 0;
    bytes_.clear();
    // A long game leaves many slots behind: the next games probe only as many as most
    // games need, so that their slots stay in the nearest cache.
    used_ = std::min(used_, gameSlots);
}

}  // namespace epd
