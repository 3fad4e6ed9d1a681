// Game numbers of pgn-extract output, where one blank line follows each game: a line
// belongs to game 1 + the number of blank lines before it. Game-number lists name the
// game of each selected record, one decimal number per line, for a companion program
// that finds the games in the PGN file.
#pragma once

#include <cstdint>
#include <string_view>

#include "io.hpp"

namespace epd {

struct GameNumbers {
    std::int64_t gameNum = 1;
    std::int64_t lineCount = 0;  // non-blank lines since the last blank line, the current one included

    // The game-number step, given the line as the program holds it at its blank test:
    // a blank line starts the next game and is passed over (returns true); any other
    // line belongs to game gameNum, whatever it holds.
    bool blankStep(std::string_view line) {
        if (line.empty()) {
            ++gameNum;
            lineCount = 0;
            return true;
        }
        ++lineCount;
        return false;
    }

    // The ply of the current non-blank line within its game: 0 for the first line.
    std::int64_t ply() const { return lineCount - 1; }
};

// One entry of a game-number list.
void writeGameNumber(LineWriter& list, std::int64_t gameNum);

}  // namespace epd
