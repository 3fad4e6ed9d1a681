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

TEST(GameKeyTable, AnswersLikeTheSetOfItsKeysAcrossClears) {
    std::mt19937 random(7);
    const std::string alphabet = "\0\v aZz\x80\xFF"s;
    GameKeyTable table(3000);
    // Games of 0 to 2500 keys drawn from a small set, so that keys repeat within a game
    // and from one game to the next.
    for (int game = 0; game < 40; ++game) {
        std::map<std::string, GameKeyTable::Entry> seen;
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
                EXPECT_EQ(entry, seen.size());
                seen.emplace(key, entry);
            } else {
                ASSERT_TRUE(found) << "game " << game << " key " << i;
                EXPECT_EQ(*found, expected->second);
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
    for (const char* key : {"c", "a", "b"}) table.findOrInsert(key);
    EXPECT_TRUE(table.full());
    EXPECT_EQ(table.findOrInsert("a"), std::make_pair(GameKeyTable::Entry{1}, false));
    try {
        table.findOrInsert("d");
        FAIL() << "a fourth key was stored";
    } catch (const FailureError& failure) {
        EXPECT_EQ(failure.kind, Failure::ArrayIndex);
    }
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
    EXPECT_FALSE(table.find("a\0"s));
    EXPECT_EQ(table.find("ab"), GameKeyTable::Entry{1});
}
