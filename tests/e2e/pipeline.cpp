// The suite as its users run it: real games through pgn-extract, then program after
// program on each other's outputs. Each test checks what must hold along the road
// (pairs that add up, reversals that undo, lists that line up, PGN that pgn-extract reads
// back) rather than restating any one program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "realgames.hpp"
#include "runner.hpp"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

// The real games of the fixtures: tags, comments, variations, NAGs, a game from a FEN,
// repetitions, and games played down to bare material.
const std::vector<std::string> gameFixtures = {"famous-games.pgn", "immortal.pgn", "steinitz-bardeleben.pgn",
                                               "annotated-games.pgn", "repetitions.pgn", "endgames.pgn"};

std::vector<std::string> tokensOf(const std::string& line) {
    std::vector<std::string> t;
    std::stringstream in(line);
    for (std::string w; in >> w;) t.push_back(w);
    return t;
}

std::string keyOf(const std::string& line) {
    std::vector<std::string> t = tokensOf(line);
    return t.size() < 4 ? std::string() : t[0] + " " + t[1] + " " + t[2] + " " + t[3];
}

std::size_t linesIn(const std::string& path) { return crLfLines(readFile(path)).size(); }

class Pipeline : public testing::Test {
protected:
    static void SetUpTestSuite() {
        tool = pgnExtract();
        if (tool.empty()) return;
        char pattern[] = "/tmp/epd-pipeline-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        shared = pattern;
        std::string pgn;
        for (const std::string& f : gameFixtures) pgn += fixture(f) + "\n";
        writeFile(shared + "/games.pgn", pgn);
        // As the suite's users make their EPD: with and without the false en-passant squares.
        ASSERT_EQ(std::system((tool + " -Wepd -s '" + shared + "/games.pgn' > '" + shared + "/allep.epd'").c_str()), 0);
        ASSERT_EQ(std::system((tool + " -Wepd --nofauxep -s '" + shared + "/games.pgn' > '" + shared + "/games.epd'").c_str()),
                  0);
        epdLines = crLfLines(readFile(shared + "/games.epd"));
        for (const std::string& l : epdLines)
            if (!tokensOf(l).empty()) records.push_back(l);
    }
    static void TearDownTestSuite() {
        if (!shared.empty()) fs::remove_all(shared);
    }
    void SetUp() override {
        if (tool.empty()) GTEST_SKIP() << "pgn-extract is not installed";
    }

    // Runs a program in dir; the run must end normally.
    static std::string run(const std::string& dir, const std::string& program, const std::vector<std::string>& args) {
        std::string out, err;
        EXPECT_EQ(runProgram(dir, program, args, out, err), 0) << program << ": " << out << err;
        EXPECT_EQ(err, "") << program;
        return out;
    }
    static void copyIn(const std::string& dir, const std::string& name, const std::string& as) {
        fs::copy_file(shared + "/" + name, dir + "/" + as, fs::copy_options::overwrite_existing);
    }

    static inline std::string tool, shared;
    static inline std::vector<std::string> epdLines, records;
};

TEST_F(Pipeline, VarnoskRemovesExactlyTheFalseEnPassantSquaresPgnExtractLeavesOut) {
    TempDir dir("pipeline");
    copyIn(dir.path, "allep.epd", "allep.epd");
    ASSERT_NE(readFile(shared + "/allep.epd"), readFile(shared + "/games.epd")) << "no false squares to remove";
    run(dir.path, "Varnosk", {"allep.epd"});
    // Compared token by token: a repaired record is rebuilt with its own spacing.
    std::vector<std::string> repaired = crLfLines(readFile(dir.path + "/outFaux.epd"));
    ASSERT_EQ(repaired.size(), epdLines.size());
    for (std::size_t i = 0; i < repaired.size(); ++i) EXPECT_EQ(tokensOf(repaired[i]), tokensOf(epdLines[i])) << i;
}

TEST_F(Pipeline, BrennockChangesOnlyCastlingAndKeepsEveryRightTheGameStillHad) {
    TempDir dir("pipeline");
    copyIn(dir.path, "games.epd", "a.epd");
    run(dir.path, "Brennock", {"a.epd"});
    std::vector<std::string> out = crLfLines(readFile(dir.path + "/outCP.epd"));
    std::vector<std::string> in;
    for (const std::string& l : epdLines)
        if (tokensOf(l).size() >= 4) in.push_back(l);
    std::vector<std::string> recs;
    for (const std::string& l : out)
        if (!l.empty()) recs.push_back(l);
    ASSERT_EQ(recs.size(), in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        std::vector<std::string> a = tokensOf(in[i]), b = tokensOf(recs[i]);
        ASSERT_EQ(a.size(), b.size()) << in[i];
        for (std::size_t k = 0; k < a.size(); ++k) {
            if (k == 2) continue;
            EXPECT_EQ(a[k], b[k]) << in[i];
        }
        if (a[2] != "-") {
            for (char right : a[2]) EXPECT_NE(b[2].find(right), std::string::npos) << in[i] << " -> " << recs[i];
        }
    }
}

TEST_F(Pipeline, ZoffelTwiceGivesThePositionsBack) {
    TempDir dir("pipeline");
    copyIn(dir.path, "games.epd", "a.epd");
    run(dir.path, "Zoffel", {"a.epd"});
    fs::rename(dir.path + "/outZ.epd", dir.path + "/reversed.epd");
    run(dir.path, "Zoffel", {"reversed.epd"});
    std::vector<std::string> keys;
    for (const std::string& r : records) keys.push_back(keyOf(r));
    EXPECT_EQ(crLfLines(readFile(dir.path + "/outZ.epd")), keys);
}

// Every record read lands in exactly one file of each program's pair (or set of classes).
TEST_F(Pipeline, FiltersAndClassifiersAccountForEveryRecord) {
    struct Split {
        std::string program;
        std::vector<std::string> args;  // "a.epd" stands for the input
        std::vector<std::vector<std::string>> groups;  // files that together hold every record
        bool everyLine = false;                        // blank lines are written too
    };
    const std::vector<Split> splits = {
        {"Plimsark", {"pieces", "a.epd"}, {{"outV.epd", "excludeV.epd"}}},
        {"Hobrantel", {"a.epd", "2", "32"}, {{"outP.epd", "excludeP.epd"}}},
        {"Hobrantel", {"a.epd", "10", "20"}, {{"outP.epd", "excludeP.epd"}}},
        {"Fennadok", {"a.epd", "1"}, {{"outPD.epd", "excludePD.epd"}}},
        {"Stofferil", {"a.epd"}, {{"outIM.epd", "excludeIM.epd"}}},
        {"Jaskerel", {"a.epd"}, {{"outTP.epd", "excludeTP.epd"}, {"outQP.epd", "excludeQP.epd"}}},
        {"Culvaret", {"a.epd", "-2", "2"}, {{"outM.epd", "excludeM.epd"}, {"outSMD.epd"}}},
        {"Balvendro", {"a.epd"}, {{"outG.epd", "excludeG.epd"}}},
        {"Wistrel", {"a.epd"}, {{"outW.epd", "outB.epd"}}},
        {"Fosquill", {"a.epd"}, {{"outA.epd", "excludeA.epd"}}},
        {"Nobrisk", {"a.epd"}, {{"outX0.epd", "outX1.epd", "outX2.epd"}}, true},
    };
    for (const Split& s : splits) {
        TempDir dir("pipeline");
        copyIn(dir.path, "games.epd", "a.epd");
        writeFile(dir.path + "/pieces", "Q 1\nq 1\n");
        run(dir.path, s.program, s.args);
        for (const auto& group : s.groups) {
            std::size_t total = 0;
            for (const std::string& f : group) total += linesIn(dir.path + "/" + f);
            EXPECT_EQ(total, s.everyLine ? epdLines.size() : records.size()) << s.program << " " << group[0];
        }
    }
}

// Kelthorn's classes together make its file of all classes, each record with its game number;
// the games played down to bare material reach every class.
TEST_F(Pipeline, KelthornClassesAddUpWithTheirGameNumbers) {
    TempDir dir("pipeline");
    copyIn(dir.path, "games.epd", "a.epd");
    run(dir.path, "Kelthorn", {"a.epd"});
    std::size_t classes = 0;
    for (int c = 0; c <= 3; ++c) {
        std::size_t n = linesIn(dir.path + "/outU" + std::to_string(c) + ".epd");
        EXPECT_GT(n, 0u) << "class " << c;
        EXPECT_EQ(linesIn(dir.path + "/nums" + std::to_string(c)), n) << "class " << c;
        classes += n;
    }
    EXPECT_EQ(linesIn(dir.path + "/outUT.epd"), classes);
    EXPECT_EQ(linesIn(dir.path + "/numsT"), classes);
}

TEST_F(Pipeline, FirstOccurrencesCountsAndSortAgree) {
    TempDir dir("pipeline");
    copyIn(dir.path, "games.epd", "a.epd");
    run(dir.path, "Fosquill", {"a.epd"});
    run(dir.path, "Marwith", {"a.epd"});
    run(dir.path, "Wendraly", {"a.epd"});
    std::set<std::string> distinct;
    for (const std::string& r : records) distinct.insert(keyOf(r));
    std::vector<std::string> firsts = crLfLines(readFile(dir.path + "/outA.epd"));
    std::vector<std::string> counted = crLfLines(readFile(dir.path + "/outL.epd"));
    EXPECT_EQ(firsts.size(), distinct.size());
    EXPECT_EQ(counted.size(), distinct.size());
    // The counts of Marwith add up to the records, and name each distinct position once.
    std::size_t sum = 0;
    std::set<std::string> listed;
    for (const std::string& l : counted) {
        std::vector<std::string> t = tokensOf(l);
        ASSERT_GE(t.size(), 6u) << l;
        listed.insert(keyOf(l));
        sum += std::stoul(t[5]);
    }
    EXPECT_EQ(sum, records.size());
    EXPECT_EQ(listed, distinct);
    // Wendraly: the records again, ordered by position, each position's records in input order.
    std::vector<std::string> sorted = crLfLines(readFile(dir.path + "/outS.epd"));
    std::vector<std::string> expected = records;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const std::string& a, const std::string& b) { return keyOf(a) < keyOf(b); });
    EXPECT_EQ(sorted, expected);
}

// Querrand's ids and Quiraft's moves, merged by Pavrolt, line up with their records; the
// merged records become PGN games that pgn-extract reads back, one per record.
TEST_F(Pipeline, SideListsLineUpAndGastrovoGamesReadBack) {
    TempDir dir("pipeline");
    copyIn(dir.path, "games.epd", "a.epd");
    copyIn(dir.path, "games.pgn", "games.pgn");
    run(dir.path, "Querrand", {"a.epd"});
    fs::rename(dir.path + "/idlist", dir.path + "/inlist");
    run(dir.path, "Pavrolt", {"inlist", "a.epd"});
    fs::rename(dir.path + "/outN.epd", dir.path + "/ids.epd");
    run(dir.path, "Quiraft", {"games.pgn"});
    fs::rename(dir.path + "/smlist", dir.path + "/inlist");
    run(dir.path, "Pavrolt", {"inlist", "ids.epd"});
    std::vector<std::string> merged = crLfLines(readFile(dir.path + "/outN.epd"));
    ASSERT_EQ(merged.size(), epdLines.size());
    int id = 0;
    for (std::size_t i = 0; i < merged.size(); ++i) {
        if (tokensOf(epdLines[i]).empty()) continue;
        ++id;
        const std::string& m = merged[i];
        EXPECT_EQ(m.rfind(epdLines[i] + " id \"" + std::to_string(id) + "\";", 0), 0u) << m;
        // A position that is not the last of its game carries the move of its side to move.
        bool last = i + 1 == merged.size() || tokensOf(epdLines[i + 1]).empty();
        std::size_t sm = m.find(" sm ");
        if (last) {
            EXPECT_EQ(sm, std::string::npos) << m;
        } else {
            ASSERT_NE(sm, std::string::npos) << m;
            char side = tokensOf(m)[1] == "w" ? 'W' : 'B';
            std::vector<std::string> after = tokensOf(m.substr(sm));
            ASSERT_GE(after.size(), 3u) << m;
            EXPECT_EQ(after[1].back() == '.' ? after[1][after[1].size() - 2] : '?', side) << m;
        }
    }
    run(dir.path, "Gastrovo", {"outN.epd"});
    std::string out, err;
    std::string command = tool + " -s '" + dir.path + "/outEPD.pgn' -o '" + dir.path + "/back.pgn' 2> '" +
                          dir.path + "/log.txt'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readFile(dir.path + "/log.txt"), "");
    std::string back = readFile(dir.path + "/back.pgn");
    std::size_t games = 0;
    for (std::size_t at = back.find("[Event "); at != std::string::npos; at = back.find("[Event ", at + 1)) ++games;
    EXPECT_EQ(games, records.size());
    // pgn-extract keeps each game's id tag.
    EXPECT_NE(back.find("[ID \"" + std::to_string(id) + "\"]"), std::string::npos);
}

}  // namespace
