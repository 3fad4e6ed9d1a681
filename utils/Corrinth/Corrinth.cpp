// Corrinth: every line whose placement (its first token) equals the one given, with
// its line number and, for pgn-extract output, its game and ply.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "gamenumbers.hpp"
#include "run.hpp"
#include "text.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nCorrinth 1.21",
    "\nsyntax: Corrinth filename.epd board_position",
    "\noutput: outS.epd, manifest-ps, numbers",
};

const FailureSet failures{.missingToken = NoToken::Silent, .fileNotFound = NotFound::Long};

void corrinth(Run& run) {
    run.requireArgCount({2}, usage);
    const std::string& inputName = run.arg(0);

    LineWriter& outS = run.output("outS.epd");
    LineWriter& manifestPs = run.output("manifest-ps");
    LineWriter& numbers = run.output("numbers");
    LineReader& in = run.input(inputName);
    GameNumbers games;
    std::int64_t keepCount = 0;

    run.phase(failures, [&] {
        run.checkOutputConflict({inputName});
        outS.create();
        manifestPs.create();
        numbers.create();
        in.open();
        const std::string& board = run.arg(1);
        // A board that holds a separator, or none at all, is no token and matches no line.
        const bool boardIsToken =
            !board.empty() && std::none_of(board.begin(), board.end(), [](char c) {
                return isTokenSeparator(static_cast<unsigned char>(c));
            });
        // The first token of a line equals board when the line, past any separators in
        // front, begins with board and a separator or its end follows.
        auto firstTokenIsBoard = [&](std::string_view L) {
            while (!L.empty() && isTokenSeparator(byteAt(L, 0))) L.remove_prefix(1);
            return boardIsToken && L.starts_with(board) &&
                   (L.size() == board.size() || isTokenSeparator(byteAt(L, board.size())));
        };

        // No failure can arise once lines are read, so no line is kept for a report.
        while (auto raw = run.readLine(in)) {
            std::string_view L = stripBom(trim(*raw));
            if (games.blankStep(L)) continue;
            if (!firstTokenIsBoard(L)) continue;
            outS.line(L);
            ++keepCount;
            manifestPs.line(board);
            manifestPs.line(L);
            manifestPs.text("For \"epd\" input, line = ");
            manifestPs.number(run.inputLineCounter);
            manifestPs.line();
            manifestPs.text("For \"pgn\" input, game = ");
            manifestPs.number(games.gameNum);
            manifestPs.text("  after ply = ");
            manifestPs.number(games.ply());
            manifestPs.line();
            manifestPs.line();
            writeGameNumber(numbers, games.gameNum);
        }
    });

    // The summary comes before the files are closed.
    run.closingPhase(failures, [&] {
        run.summary({
            "\nNumber of match occurrences = " + decimal(keepCount),
            "\nfinished: be sure to rename/copy outS.epd, manifest-ps, numbers",
        });
        outS.close();
        manifestPs.close();
        numbers.close();
        in.close();
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Corrinth", corrinth); }
