// The per-game key table: the same answers as a set of the keys stored since the last
// clear, its capacity, and clearing after games of any size.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "failure.hpp"
#include "gamekeytable.hpp"

using namespace epd;
using namespace std::string_literals;

// A std::map plays the model: each key is looked up in both, and the table must agree on whether
// it is known and under which entry. The fixed seed makes each run draw the same games.
TEST(GameKeyTable, AnswersLikeTheSetOfItsKeysAcrossClears) {
    std::mt19937 random(7);
    // The s suffix keeps the leading NUL, which a plain literal would take for the end of the
    // string.
    const std::string alphabet = "\0\v aZz\x80\xFF"s;
    GameKeyTable table(3000);
    // Games of 0 to 2500 keys drawn from a small set, so that keys repeat within a game
    // and from one game to the next.
    for (int game = 0; game < 40; ++game) {
        std::map<std::string, GameKeyTable::Entry> seen;
        // Games 3, 10, 17 and so on are long, the others have at most 59 draws. A short game right
        // after a long one would reveal keys that clear left behind. 2500 draws stay under the
        // capacity of 3000, so the table does not fill up.
        const int length = game % 7 == 3 ? 2500 : static_cast<int>(random() % 60);
        for (int i = 0; i < length; ++i) {
            std::string key(random() % 6, ' ');
            for (char& c : key) c = alphabet[random() % alphabet.size()];
            auto found = table.find(key);
            auto expected = seen.find(key);
            if (expected == seen.end()) {
                ASSERT_FALSE(found) << "game " << game << " key " << i;
                auto [entry, inserted] = table.findOrInsert(key);
                EXPECT_TRUE(inserted);
                // Entries are numbered from 0 in the order keys are first stored, so a new key's
                // entry equals the count of keys before it. Clearing starts the numbers again.
                EXPECT_EQ(entry, seen.size());
                seen.emplace(key, entry);
            } else {
                ASSERT_TRUE(found) << "game " << game << " key " << i;
                EXPECT_EQ(*found, expected->second);
                // A known key gets its old entry back with false, and nothing is added.
                EXPECT_EQ(table.findOrInsert(key), std::make_pair(expected->second, false));
            }
        }
        EXPECT_EQ(table.size(), static_cast<std::int64_t>(seen.size()));
        for (const auto& [key, entry] : seen) EXPECT_EQ(table.key(entry), key);
        table.clear();
        EXPECT_EQ(table.size(), 0);
        for (const auto& [key, entry] : seen) EXPECT_FALSE(table.find(key)) << "kept after clear";
    }
}

TEST(GameKeyTable, FullTableRefusesANewKeyAndStaysAsItWas) {
    GameKeyTable table(3);
    // The keys are out of alphabetical order on purpose of the check below: a is stored second, so
    // its entry is 1.
    for (const char* key : {"c", "a", "b"}) table.findOrInsert(key);
    EXPECT_TRUE(table.full());
    // A full table still answers for a key it holds; only a new key is refused.
    EXPECT_EQ(table.findOrInsert("a"), std::make_pair(GameKeyTable::Entry{1}, false));
    try {
        table.findOrInsert("d");
        FAIL() << "a fourth key was stored";
    } catch (const FailureError& failure) {
        EXPECT_EQ(failure.kind, Failure::ArrayIndex);
    }
    // The refused key must leave no trace: neither the size nor a later lookup may show it.
    EXPECT_EQ(table.size(), 3);
    EXPECT_FALSE(table.find("d"));
    EXPECT_EQ(table.find("a"), GameKeyTable::Entry{1});
    table.clear();
    EXPECT_EQ(table.findOrInsert("d"), std::make_pair(GameKeyTable::Entry{0}, true));
}

TEST(GameKeyTable, EmptyKeyAndPrefixesAreKeysOfTheirOwn) {
    GameKeyTable table(10);
    EXPECT_FALSE(table.find(""));
    table.findOrInsert("");
    table.findOrInsert("ab");
    EXPECT_EQ(table.find(""), GameKeyTable::Entry{0});
    EXPECT_FALSE(table.find("a"));
    EXPECT_FALSE(table.find("abc"));
    // Two bytes, a and a NUL. Neither this nor "a" may match "ab" or the empty key: the length is
    // part of a key.
    EXPECT_FALSE(table.find("a\0"s));
    EXPECT_EQ(table.find("ab"), GameKeyTable::Entry{1});
}

// Keys looked up where the rest of their line follows them (a block's worth read at
// once) and as bare copies are the same keys: the two ways agree on every key, about
// the block's length and past it, across clears after games longer and shorter than
// most.
TEST(GameKeyTable, KeysReadWithTheirLineAgreeWithBareCopies) {
    std::mt19937 random(3);
    const std::string alphabet = "\0 aZ/8\x80\xFF"s;
    GameKeyTable table(3000);
    for (int game = 0; game < 30; ++game) {
        std::map<std::string, GameKeyTable::Entry> seen;
        const int length = game % 5 == 1 ? 1500 : static_cast<int>(random() % 80);
        for (int i = 0; i < length; ++i) {
            // The sizes lie on both sides of 64, so keys shorter than, equal to and longer than 64
            // bytes all occur.
            const std::size_t size = 56 + random() % 12;  // 56 to 67 bytes
            std::string key(size, ' ');
            // About two bytes in three are a or Z, the rest come from the whole alphabet, NUL and
            // the bytes above 127 included.
            for (char& c : key) c = alphabet[random() % 3 == 0 ? random() % alphabet.size() : 2 + random() % 2];
            // The line goes on with bytes that are no part of the key.
            const std::string line = key + std::string(70, "x\0"s[random() % 2]);
            const bool bare = random() % 3 == 0;
            // The second argument counts the bytes that can be read from the key's first byte to
            // the end of its line; the view itself still ends where the key ends.
            auto [entry, inserted] = bare ? table.findOrInsert(key) : table.findOrInsert(std::string_view(line).substr(0, key.size()), line.size());
            auto expected = seen.find(key);
            if (expected == seen.end()) {
                ASSERT_TRUE(inserted) << "game " << game << " key " << i;
                ASSERT_EQ(entry, seen.size());
                seen.emplace(key, entry);
            } else {
                ASSERT_FALSE(inserted) << "game " << game << " key " << i;
                ASSERT_EQ(entry, expected->second);
            }
            // Whichever way the key was stored, the bare copy must find the same entry.
            ASSERT_EQ(table.find(key), entry);
        }
        for (const auto& [key, entry] : seen) EXPECT_EQ(table.key(entry), key);
        table.clear();
        for (const auto& [key, entry] : seen) EXPECT_FALSE(table.find(key)) << "kept after clear";
    }
}

TEST(GameKeyTable, KeyReadWithItsLineIsNoneOfItsPrefixesNorLongerKeys) {
    // 8 bytes and 64 letters x, 72 in all. The keys below all start at its first byte, so only
    // their sizes tell them apart: "abc" with no, one or two NULs, then 64 and 65 bytes.
    const std::string line = "abc\0\0def"s + std::string(64, 'x');
    GameKeyTable table(10);
    EXPECT_EQ(table.findOrInsert(std::string_view(line).substr(0, 3), line.size()), std::make_pair(GameKeyTable::Entry{0}, true));
    EXPECT_EQ(table.findOrInsert(std::string_view(line).substr(0, 4), line.size()), std::make_pair(GameKeyTable::Entry{1}, true));
    EXPECT_EQ(table.findOrInsert(std::string_view(line).substr(0, 5), line.size()), std::make_pair(GameKeyTable::Entry{2}, true));
    EXPECT_EQ(table.findOrInsert(std::string_view(line).substr(0, 64), line.size()), std::make_pair(GameKeyTable::Entry{3}, true));
    EXPECT_EQ(table.findOrInsert(std::string_view(line).substr(0, 65), line.size()), std::make_pair(GameKeyTable::Entry{4}, true));
    EXPECT_EQ(table.find("abc"), GameKeyTable::Entry{0});
    EXPECT_EQ(table.find("abc\0"s), GameKeyTable::Entry{1});
    EXPECT_EQ(table.find(line.substr(0, 64)), GameKeyTable::Entry{3});
    EXPECT_EQ(table.find(line.substr(0, 65)), GameKeyTable::Entry{4});
    // The 6-byte prefix was not stored, though shorter and longer ones were.
    EXPECT_FALSE(table.find("abc\0\0d"s));
}

TEST(GameKeyTable, FullTableRefusesANewKeyReadWithItsLine) {
    const std::string line = "k0 k1 k2 k3" + std::string(64, ' ');
    GameKeyTable table(3);
    // Key i starts at byte 3 * i of the 75-byte line, so the readable rest shrinks with it: 75, 72
    // and 69 bytes. Passing the whole size each time would claim bytes past the end.
    for (std::size_t i = 0; i < 3; ++i) table.findOrInsert(std::string_view(line).substr(3 * i, 2), line.size() - 3 * i);
    EXPECT_EQ(table.findOrInsert(std::string_view(line).substr(3, 2), line.size() - 3), std::make_pair(GameKeyTable::Entry{1}, false));
    try {
        // k3 starts at byte 9 and has 66 readable bytes. It is refused with the same failure as a
        // bare key.
        table.findOrInsert(std::string_view(line).substr(9, 2), line.size() - 9);
        FAIL() << "a fourth key was stored";
    } catch (const FailureError& failure) {
        EXPECT_EQ(failure.kind, Failure::ArrayIndex);
    }
    EXPECT_EQ(table.size(), 3);
    EXPECT_FALSE(table.find("k3"));
}
