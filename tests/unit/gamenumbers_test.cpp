// Game numbers: the numbering rule over blank lines, the ply within a game, list entries.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gamenumbers.hpp"

using namespace epd;

namespace {

// Runs lines through the game counter and compares the game number and ply of every non-blank line
// with hand-worked tables. number() feeds a fresh GameNumbers in input order, so no count carries
// over from one case to the next, and gamesOf() keeps just the game numbers of its result. The
// last test leaves the counter aside and checks the bytes that writeGameNumber puts in a file.
struct Numbered {
    std::string line;
    std::int64_t game;
    std::int64_t ply;
};

// The game and ply of every non-blank line, blank lines passed over.
std::vector<Numbered> number(const std::vector<std::string>& input) {
    GameNumbers games;
    std::vector<Numbered> out;
    // Blank lines must pass through blankStep too, since they are what moves the number on; its
    // true return keeps them out of the result.
    for (const std::string& line : input)
        if (!games.blankStep(line)) out.push_back({line, games.gameNum, games.ply()});
    return out;
}

std::vector<std::int64_t> gamesOf(const std::vector<std::string>& input) {
    std::vector<std::int64_t> games;
    for (const Numbered& n : number(input)) games.push_back(n.game);
    return games;
}

using G = std::vector<std::int64_t>;

}  // namespace

TEST(GameNumbers, EveryBlankLineCountsWhereverItStands) {
    struct {
        const char* what;
        std::vector<std::string> input;
        G games;
    } cases[] = {
        {"two closed games", {"A1", "A2", "", "B1", ""}, {1, 1, 2}},
        {"blank line in front", {"", "A1", "A2", "", "B1", ""}, {2, 2, 3}},
        {"two blank lines between", {"A1", "", "", "B1"}, {1, 3}},
        {"three blank lines skip two numbers", {"A1", "", "", "", "B1"}, {1, 4}},
        {"no blank line is one game", {"A1", "A2", "A3"}, {1, 1, 1}},
        {"last game unclosed", {"A1", "", "B1", "B2"}, {1, 2, 2}},
        {"blank lines only", {"", "", ""}, {}},
        {"any text belongs to its game", {"x", "", "a b", "8/8/8/8/8/8/8/8 w - -"}, {1, 2, 2}},
    };
    for (const auto& c : cases) EXPECT_EQ(gamesOf(c.input), c.games) << c.what;
}

TEST(GameNumbers, PlyStartsAtZeroAfterEveryBlankLine) {
    // The two blank lines after A2 take the game from 1 to 3, and B0 is ply 0 again.
    auto n = number({"A0", "A1", "A2", "", "", "B0", "B1", "", "C0"});
    // The loop indexes two arrays of six, so another size has to stop the test here.
    ASSERT_EQ(n.size(), 6u);
    std::int64_t plies[] = {0, 1, 2, 0, 1, 0};
    std::int64_t games[] = {1, 1, 1, 3, 3, 4};
    for (std::size_t i = 0; i < n.size(); ++i) {
        EXPECT_EQ(n[i].ply, plies[i]) << n[i].line;
        EXPECT_EQ(n[i].game, games[i]) << n[i].line;
    }
}

TEST(GameNumbers, ListEntriesAreDecimalLinesEndedByCrLf) {
    // mkdtemp writes the directory's name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/epd-gamenumbers-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string path = std::string(pattern) + "/numbers";
    {
        LineWriter list(path);
        list.create();
        for (std::int64_t g : {4, 4, 4, 7}) writeGameNumber(list, g);
        // Beyond 2147483647, so a number narrowed to 32 bits would show.
        writeGameNumber(list, 3000000000LL);
        list.close();
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "4\r\n4\r\n4\r\n7\r\n3000000000\r\n");
    std::filesystem::remove_all(pattern);
}
