// Corrinth: every line whose placement (its first token) equals the one given, with
// its line number and, for pgn-extract output, its game and ply.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gamenumbers.hpp"
#include "heldpieces.hpp"
#include "parallelsort.hpp"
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

        auto match = [&](std::string_view L, std::int64_t line, std::int64_t game, std::int64_t ply) {
            outS.line(L);
            ++keepCount;
            manifestPs.line(board);
            manifestPs.line(L);
            manifestPs.text("For \"epd\" input, line = ");
            manifestPs.number(line);
            manifestPs.line();
            manifestPs.text("For \"pgn\" input, game = ");
            manifestPs.number(game);
            manifestPs.text("  after ply = ");
            manifestPs.number(ply);
            manifestPs.line();
            manifestPs.line();
            writeGameNumber(numbers, game);
        };

        // No failure can arise once lines are read, so no line is kept for a report. The
        // lines held are read in pieces that begin after blank lines, on several threads:
        // a piece finds its matches with its games and plies counted from its start, which
        // are numbered when the pieces are taken in order.
        struct Found {
            std::string_view line;
            std::int64_t lineNumber;  // in the piece
            std::int64_t game;        // the piece's blank lines before it
            std::int64_t inGame;      // its game's lines up to it, in the piece
        };
        struct Piece {
            std::vector<Found> found;
            std::int64_t lines = 0, blanks = 0;
            std::int64_t trailing = 0;  // the lines after its last blank line, or all of them
        };
        struct Pieces {
            Run& run;
            GameNumbers& games;
            decltype(firstTokenIsBoard)& isMatch;
            decltype(match)& write;
            std::vector<Piece> pieces;

            static bool startsPiece(std::string_view block, std::size_t at) { return afterBlankLine(block, at); }
            std::int64_t read(std::size_t i, std::size_t, std::string_view text, LineWriter&) {
                Piece& p = pieces[i];
                p.found.clear();
                GameNumbers local;
                TextLines lines(text);
                while (auto raw = lines.next()) {
                    const std::string_view L = stripBom(trim(*raw));
                    if (local.blankStep(L)) continue;
                    if (isMatch(L)) p.found.push_back({L, lines.count(), local.gameNum - 1, local.lineCount});
                }
                p.lines = lines.count();
                p.blanks = local.gameNum - 1;
                p.trailing = local.lineCount;
                return p.lines;
            }
            // The block's lines are counted already.
            void merged(std::size_t n, std::string_view) {
                std::int64_t line = run.inputLineCounter;
                for (std::size_t i = 0; i < n; ++i) line -= pieces[i].lines;
                for (std::size_t i = 0; i < n; ++i) {
                    const Piece& p = pieces[i];
                    for (const Found& f : p.found) {
                        const std::int64_t before = f.game == 0 ? games.lineCount : 0;
                        write(f.line, line + f.lineNumber, games.gameNum + f.game, before + f.inGame - 1);
                    }
                    if (p.blanks == 0) {
                        games.lineCount += p.trailing;
                    } else {
                        games.gameNum += p.blanks;
                        games.lineCount = p.trailing;
                    }
                    line += p.lines;
                }
            }
            void alone(std::string_view raw) {
                std::string_view L = stripBom(trim(raw));
                if (games.blankStep(L)) return;
                if (isMatch(L)) write(L, run.inputLineCounter, games.gameNum, games.ply());
            }
        };
        HeldPieces pieces(workerThreads(), HeldPieces::wideWindow);
        Pieces program{run, games, firstTokenIsBoard, match, std::vector<Piece>(pieces.most())};
        readHeldLines(run, in, outS, pieces, program);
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
