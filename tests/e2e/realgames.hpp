// Real games through the move list and the merge: Quiraft's "smlist" of the games,
// merged by Pavrolt into pgn-extract's EPD of the same games.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "runner.hpp"

namespace e2e {

// Four real games, annotated by hand; pgn-extract's rewriting of them; its EPD of them.
inline const std::string realGamesPgn = "annotated-games.pgn";
inline const std::string realGamesExtractedPgn = "annotated-games-extracted.pgn";
inline const std::string realGamesEpd = "annotated-games.epd";

// A fresh folder under /tmp, removed again when the test has not failed.
struct TempDir {
    explicit TempDir(const std::string& tag) {
        std::string pattern = "/tmp/epd-" + tag + "-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no temporary folder";
        path = pattern;
    }
    ~TempDir() {
        if (!testing::Test::HasFailure()) std::filesystem::remove_all(path);
    }
    std::string path;
};

// The lines of a file written with CR LF endings.
inline std::vector<std::string> crLfLines(const std::string& bytes) {
    std::vector<std::string> ls;
    std::stringstream in(bytes);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        ls.push_back(l);
    }
    return ls;
}

// Quiraft run in dir on a PGN fixture: the bytes of its "smlist".
inline std::string quiraftList(const std::string& dir, const std::string& pgnFixture) {
    writeFile(dir + "/games.pgn", fixture(pgnFixture));
    std::string out, err;
    EXPECT_EQ(runProgram(dir, "Quiraft", {"games.pgn"}, out, err), 0) << out << err;
    EXPECT_EQ(out, messages({"\nNumber of games in games.pgn is 4", "\nNumber of lines in smlist is 152",
                             "\nfinished: be sure to rename/copy smlist"}));
    return readFile(dir + "/smlist");
}

// The EPD of the games as "games.epd" in dir, each position with the "sm" operation of
// the move played from it: Quiraft's list of pgn-extract's rewriting, renamed "inlist"
// and merged by Pavrolt. Returns the lines of "outN.epd".
inline std::vector<std::string> mergedRealGames(const std::string& dir) {
    writeFile(dir + "/games.epd", fixture(realGamesEpd));
    quiraftList(dir, realGamesExtractedPgn);
    std::filesystem::rename(dir + "/smlist", dir + "/inlist");
    std::string out, err;
    EXPECT_EQ(runProgram(dir, "Pavrolt", {"inlist", "games.epd"}, out, err), 0) << out << err;
    return crLfLines(readFile(dir + "/outN.epd"));
}

}  // namespace e2e
