// compareStrings, the sorted key table and the index sort by text keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "failure.hpp"
#include "keytable.hpp"

using namespace epd;
using namespace std::string_literals;

namespace {

// Checks the byte order of compareStrings and the two things that must follow it, the key table
// and the index sort by text. Hand-written cases pin compareStrings down first, because the large
// random tests use it as their measure: an ordered set built on it judges the table, and a stable
// sort built on it judges the index sort. sign() reduces a comparison to -1, 0 or 1, so that the
// cases depend on its direction and not on its size.
int sign(int v) { return (v > 0) - (v < 0); }

// The entries of ascending() are arrival numbers, which key() turns back into text; the keys are
// copied, so the result does not depend on the table afterwards.
std::vector<std::string> ascendingKeys(const sortedKeyTable& table) {
    std::vector<std::string> keys;
    for (auto entry : table.ascending()) keys.emplace_back(table.key(entry));
    return keys;
}

// Random keys over a few bytes that matter for the order (NUL, vertical tab, blank,
// letters, high bytes), with shared beginnings of every length, so that prefixes,
// repeats and long common runs beyond one 8-byte slice all occur.
std::vector<std::string> randomKeys(std::size_t n, unsigned seed) {
    // The s suffix keeps the leading NUL; as a plain literal the text would end there, leaving an
    // empty alphabet and a remainder by zero below.
    const std::string alphabet = "\0\v a\x7F\x80\xE9\xFF"s;
    std::mt19937 random(seed);
    std::vector<std::string> keys;
    const std::string stem = "rnbqkbnr/pppppppp/8/8/";
    for (std::size_t i = 0; i < n; ++i) {
        // Takes 0 to all 22 bytes of the stem, then 0 to 29 random bytes follow, so the empty key
        // can occur as well.
        std::string key = stem.substr(0, random() % (stem.size() + 1));
        std::size_t length = random() % 30;
        for (std::size_t j = 0; j < length; ++j) key += alphabet[random() % alphabet.size()];
        keys.push_back(key);
    }
    return keys;
}

}  // namespace

TEST(CompareStrings, UnsignedBytesAndPrefixFirst) {
    struct Case {
        std::string a, b;
        int expected;
    };
    // Cases with a NUL need the s suffix: "a\0"s is two bytes long and sorts after "a", of which
    // it is an extension. The pair \x7F and \x80 would come out the other way round if bytes were
    // compared as signed.
    const Case cases[] = {
        {"", "", 0},
        {"abc", "abc", 0},
        {"", "a", -1},
        {"a", "ab", -1},
        {"ab", "a", 1},
        {"a", "b", -1},
        {"R", "r", -1},
        {"Z", "a", -1},
        {" ", "!", -1},
        {"/", "0", -1},
        {"9", "A", -1},
        {"z", "\xE9", -1},
        {"\x7F", "\x80", -1},
        {"\xFF", "\xFE", 1},
        {"a\0"s, "a", 1},
        {"a\0"s, "a\x01", -1},
        {"a\0b"s, "a\0c"s, -1},
        {"a\v", "a ", -1},
        {"ab\xE9", "abz", 1},
    };
    // Each pair is also compared the other way round, where the sign must flip and equal texts
    // must stay at 0.
    for (const Case& c : cases) {
        EXPECT_EQ(sign(compareStrings(c.a, c.b)), c.expected) << "'" << c.a << "' vs '" << c.b << "'";
        EXPECT_EQ(sign(compareStrings(c.b, c.a)), -c.expected) << "'" << c.b << "' vs '" << c.a << "'";
    }
}

TEST(SortedKeyTable, KeysInOrderOfArrivalAndOfValue) {
    // Numbers follow arrival, so c, a, b become 0, 1, 2, while ascending order visits them as 1,
    // 2, 0.
    sortedKeyTable table(10);
    EXPECT_FALSE(table.find("c"));
    EXPECT_EQ(table.insert("c"), 0u);
    EXPECT_FALSE(table.find("a"));
    EXPECT_EQ(table.insert("a"), 1u);
    EXPECT_FALSE(table.find("b"));
    EXPECT_EQ(table.insert("b"), 2u);
    EXPECT_EQ(table.size(), 3);
    EXPECT_EQ(table.find("c"), 0u);
    EXPECT_EQ(table.find("a"), 1u);
    EXPECT_EQ(table.find("b"), 2u);
    EXPECT_EQ(table.key(1), "a");
    EXPECT_EQ(ascendingKeys(table), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(SortedKeyTable, KeysThatDifferOnlyInBytesThatSortOddly) {
    sortedKeyTable table(20);
    // "a", "a\0" and "a\0b" are three separate keys: a comparison that fills short keys up with
    // zeros must still let the length decide.
    for (std::string key : {"kq"s, "Kq"s, "abcd"s, "abc"s, "abz"s, "ab\xE9"s, ""s, "a\0"s, "a"s, "a\v"s, "a\0b"s})
        table.insert(key);
    EXPECT_EQ(ascendingKeys(table),
              (std::vector<std::string>{""s, "Kq"s, "a"s, "a\0"s, "a\0b"s, "a\v"s, "abc"s, "abcd"s, "abz"s,
                                        "ab\xE9"s, "kq"s}));
    EXPECT_TRUE(table.find(""));
    EXPECT_TRUE(table.find("a\0"s));
    // Each of these misses is close to a stored key: one differs in the last byte, one in case,
    // and "ab" is only the beginning of others.
    EXPECT_FALSE(table.find("a\0c"s));
    EXPECT_FALSE(table.find("KQ"));
    EXPECT_FALSE(table.find("ab"));
}

TEST(SortedKeyTable, FullTableRefusesAndStaysAsItWas) {
    sortedKeyTable table(2);
    table.insert("b");
    table.insert("a");
    // Caught by hand instead of with EXPECT_THROW because the kind of failure is checked too.
    try {
        table.insert("c");
        FAIL() << "a full table accepted a key";
    } catch (const FailureError& failure) {
        EXPECT_EQ(failure.kind, Failure::ArrayIndex);
    }
    // The refused key must leave no trace: the size, the numbers and the order are those from
    // before the call.
    EXPECT_EQ(table.size(), 2);
    EXPECT_FALSE(table.find("c"));
    EXPECT_EQ(table.find("b"), 0u);
    EXPECT_EQ(table.find("a"), 1u);
    EXPECT_EQ(ascendingKeys(table), (std::vector<std::string>{"a", "b"}));

    sortedKeyTable none(0);
    EXPECT_THROW(none.insert("a"), FailureError);
    EXPECT_EQ(none.size(), 0);
}

TEST(SortedKeyTable, ClearGivesTheTableOfCreation) {
    sortedKeyTable table(3);
    // Each round needs numbers from 0 again and room for exactly three keys, so a clear that kept
    // either the count or the old keys would fail in the second round.
    for (int round = 0; round < 3; ++round) {
        EXPECT_FALSE(table.find("x"));
        EXPECT_EQ(table.insert("x"), 0u);
        EXPECT_EQ(table.insert("w"), 1u);
        EXPECT_EQ(table.insert("y"), 2u);
        EXPECT_THROW(table.insert("z"), FailureError);
        EXPECT_EQ(ascendingKeys(table), (std::vector<std::string>{"w", "x", "y"}));
        table.clear();
        EXPECT_EQ(table.size(), 0);
        EXPECT_FALSE(table.find("w"));
        EXPECT_TRUE(table.ascending().empty());
    }
}

TEST(SortedKeyTable, ManyKeysAgreeWithAnOrderedSet) {
    std::vector<std::string> keys = randomKeys(60000, 7);
    // A long key that needs a block of its own, twice.
    keys.push_back(std::string(5 << 20, 'q'));
    // Equal to the key before it, so this one must be found, by a comparison over 5242880 bytes,
    // and not inserted.
    keys.push_back(std::string(5 << 20, 'q'));
    auto less = [](const std::string& a, const std::string& b) { return compareStrings(a, b) < 0; };
    std::set<std::string, decltype(less)> reference(less);
    // Room for every key even if none repeated, so no insert here may fail for lack of space.
    sortedKeyTable table(static_cast<std::int64_t>(keys.size()));
    for (const std::string& key : keys) {
        // Read before the key goes into the set below, otherwise every key would count as seen.
        bool seen = reference.count(key) > 0;
        auto found = table.find(key);
        EXPECT_EQ(found.has_value(), seen);
        if (found) EXPECT_EQ(table.key(*found), key);
        else table.insert(key);
        reference.insert(key);
    }
    EXPECT_EQ(table.size(), static_cast<std::int64_t>(reference.size()));
    EXPECT_EQ(ascendingKeys(table), std::vector<std::string>(reference.begin(), reference.end()));
}

TEST(IndexSortByText, HandCases) {
    // The keys are taken by value and stay alive through the sort, which works on views into them.
    auto sorted = [](std::vector<std::string> keys, Direction d) {
        std::vector<std::uint32_t> s(keys.size());
        for (std::uint32_t i = 0; i < s.size(); ++i) s[i] = i;
        indexSortByText(s, d, [&](std::uint32_t k) { return std::string_view(keys[k]); });
        return s;
    };
    using V = std::vector<std::uint32_t>;
    EXPECT_EQ(sorted({}, Direction::Ascending), V{});
    EXPECT_EQ(sorted({"x"}, Direction::Descending), V{0});
    EXPECT_EQ(sorted({"a", "ab", "b"}, Direction::Ascending), (V{0, 1, 2}));
    EXPECT_EQ(sorted({"a", "ab", "b"}, Direction::Descending), (V{2, 1, 0}));
    EXPECT_EQ(sorted({"B", "A", "B"}, Direction::Ascending), (V{1, 0, 2}));
    EXPECT_EQ(sorted({"B", "A", "B"}, Direction::Descending), (V{0, 2, 1}));
    EXPECT_EQ(sorted({"s", "s", "s", "s"}, Direction::Descending), (V{0, 1, 2, 3}));
    // Keys that agree in their first 16 bytes and end there, inside or after the next 16.
    const std::string k = "0123456789abcdef";
    // k alone comes before k with a NUL, and the equal keys 0 and 3 stay in that order in both
    // directions.
    EXPECT_EQ(sorted({k + "\0"s, k, k + "g", k + "\0"s}, Direction::Ascending), (V{1, 0, 3, 2}));
    EXPECT_EQ(sorted({k + "\0"s, k, k + "g", k + "\0"s}, Direction::Descending), (V{2, 0, 3, 1}));
    // Key 3 comes first through its byte 17, '0' against the '1' of the others; k + k then
    // precedes its two extensions.
    EXPECT_EQ(sorted({k + k + "b", k + k + "a", k + k, k + "0" + k}, Direction::Ascending), (V{3, 2, 1, 0}));
}

TEST(IndexSortByText, AgreesWithAStableSortInBothDirections) {
    for (unsigned seed : {1u, 2u, 3u}) {
        std::vector<std::string> keys = randomKeys(20000 * seed, seed);
        for (Direction d : {Direction::Ascending, Direction::Descending}) {
            std::vector<std::uint32_t> expected(keys.size());
            for (std::uint32_t i = 0; i < expected.size(); ++i) expected[i] = i;
            // Descending turns the test around instead of reversing the result, so equal keys stay
            // in ascending id order.
            std::stable_sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
                int c = compareStrings(keys[a], keys[b]);
                return d == Direction::Ascending ? c < 0 : c > 0;
            });
            // The ids may come in any order: ties still end in id order.
            std::vector<std::uint32_t> s(expected.rbegin(), expected.rend());
            indexSortByText(s, d, [&](std::uint32_t k) { return std::string_view(keys[k]); });
            EXPECT_EQ(s, expected) << "seed " << seed;
        }
    }
}
