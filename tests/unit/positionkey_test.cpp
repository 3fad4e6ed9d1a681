// positionKeyOf: the position key of a line, taken in place where the line holds it.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "epd.hpp"

using namespace epd;
using namespace std::string_literals;

namespace {

// The key as the record split gives it.
std::optional<std::string> splitKey(std::string_view line) {
    std::string_view T[4];
    if (!splitPositionFields(line, T)) return std::nullopt;
    std::string key;
    appendPositionKey(key, T[0], T[1], T[2], T[3]);
    return key;
}

}  // namespace

TEST(PositionKeyOf, KeysAndWhereTheyAreHeld) {
    struct Case {
        std::string line;
        std::optional<std::string> key;
        bool inPlace;
    };
    const std::string P = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR";
    const Case cases[] = {
        {P + " b KQkq - c0 x; c1 1-0;", P + " b KQkq -", true},
        {P + " b KQkq -", P + " b KQkq -", true},
        {P + " b KQkq -\tbm e5;", P + " b KQkq -", true},
        {P + "\tb KQkq -", P + " b KQkq -", false},
        {P + " b  KQkq - id 1;", P + " b KQkq -", false},
        {"  " + P + " b KQkq -", P + " b KQkq -", false},
        {P + " b KQkq", std::nullopt, false},
        {P + " b KQkq ", std::nullopt, false},
        {"", std::nullopt, false},
        {" \t ", std::nullopt, false},
        // Control bytes other than the separators belong to their tokens.
        {"a\vb c d e", "a\vb c d e", false},
        {"a b c d\ve f", "a b c d\ve", false},
        {"a\0 b c d"s, "a\0 b c d"s, false},
        {"a b c \vd", "a b c \vd", false},
        {"\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xFF w - - \xA0;", "\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xFF w - -", true},
        {"1234567 w - -\f", "1234567 w - -", true},
        // Keys that end about the 64th byte of a longer line, or of a line of 64 bytes.
        {std::string(54, 'r') + " w KQkq - bm e4; id 1;", std::string(54, 'r') + " w KQkq -", true},
        {std::string(55, 'r') + " w KQkq -\tbm e4; id 1;", std::string(55, 'r') + " w KQkq -", true},
        {std::string(56, 'r') + " w KQkq - bm e4; id 1;", std::string(56, 'r') + " w KQkq -", true},
        {std::string(57, 'r') + " w KQkq - bm e4; id 1;", std::string(57, 'r') + " w KQkq -", true},
        {std::string(55, 'r') + " w KQkq -", std::string(55, 'r') + " w KQkq -", true},
        {std::string(55, 'r') + " w KQkq -\v bm e4; id 1;", std::string(55, 'r') + " w KQkq -\v", false},
        {std::string(54, 'r') + " w KQkq  - bm e4; id 1;", std::string(54, 'r') + " w KQkq -", false},
        {std::string(54, 'r') + " w\x01 KQkq - bm e4; id 1;", std::string(54, 'r') + " w\x01 KQkq -", false},
        {" " + std::string(54, 'r') + " w KQkq - bm e4; id 1;", std::string(54, 'r') + " w KQkq -", false},
        {std::string(70, 'r') + " w", std::nullopt, false},
    };
    for (const Case& c : cases) {
        std::string scratch;
        auto key = positionKeyOf(c.line, scratch);
        ASSERT_EQ(key.has_value(), c.key.has_value()) << c.line;
        if (!key) continue;
        EXPECT_EQ(*key, *c.key) << c.line;
        if (c.inPlace) {
            EXPECT_EQ(key->data(), c.line.data()) << "copied: " << c.line;
        }
    }
}

TEST(PositionKeyOf, AgreesWithTheSplitOnRandomLines) {
    // Short tokens over bytes that matter here: each separator, other low bytes, high bytes.
    // Every second line is long and mostly token bytes, so that keys end on both sides of
    // the first 64 bytes.
    const std::string alphabet = "  \t\f\r\n\v\0\x1F!aK/8\x80\xFF"s;
    const std::string wordy = "aaaaaaaaaaaaaaaaaK/8/8/8/8/8/8/8/8/8 \t\v"s;
    std::mt19937 random(11);
    std::string scratch;
    for (int i = 0; i < 40000; ++i) {
        const std::string& bytes = i % 2 ? wordy : alphabet;
        std::string line(random() % (i % 2 ? 150 : 40), ' ');
        for (char& c : line) c = bytes[random() % bytes.size()];
        auto key = positionKeyOf(line, scratch);
        auto expected = splitKey(line);
        ASSERT_EQ(key.has_value(), expected.has_value()) << i;
        if (key) {
            ASSERT_EQ(std::string(*key), *expected) << i;
        }
    }
}
