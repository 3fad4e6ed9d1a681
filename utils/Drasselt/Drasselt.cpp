// Drasselt: every third and later occurrence of a position within one game of
// pgn-extract output, as entries of manifest-3f (and of manifest-5f from the fifth on)
// with the game's number in numbers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "epd.hpp"
#include "gamekeytable.hpp"
#include "gamenumbers.hpp"
#include "heldpieces.hpp"
#include "parallelsort.hpp"
#include "run.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nDrasselt.exe 1.05",
    "\nsyntax: pgn-extract -Wepd --nofauxep -s -otemp.epd filename.pgn",
    "\n        Drasselt temp.epd",
    "\n        Vostrigan numbers filename.pgn",
    "\noutput: manifest-3f, manifest-5f, numbers, outZ.pgn",
};

constexpr std::int64_t gameCapacity = 500000;
constexpr std::int64_t positionCapacity = 3000;

// A file that cannot be opened or created is left unhandled in every phase; the
// first pass reports a full game-length array without the current line.
const FailureSet firstPass{.missingToken = NoToken::LineFeed, .arrayIndex = {.currentLine = false}};
const FailureSet laterPhases{.missingToken = NoToken::LineFeed};

void writeEntry(LineWriter& manifest, std::int64_t game, std::int64_t line, std::string_view key,
                std::int64_t occurrences) {
    manifest.text("\ngame = ");
    manifest.number(game);
    manifest.text(" : lastline = ");
    manifest.number(line);
    manifest.line();
    manifest.line(key);
    manifest.text("number of occurrences = ");
    manifest.number(occurrences);
    manifest.line("\n");
}

// One position of a game, in table with its counts in occurrences: occurred(c) for its
// third and later occurrences. A line of three tokens or fewer only counts toward the
// game's length. run, where there is one, is shown the key when the table is full.
template <class Occurred>
void takePosition(GameKeyTable& table, std::vector<std::int64_t>& occurrences, std::string& scratch,
                  std::string_view Lcurr, Run* run, Occurred occurred) {
    const std::string_view line = stripBom(Lcurr);
    auto key = positionKeyOf(line, scratch);
    if (!key) return;
    // The key is the current line of the one report this can give, a full table.
    if (run && table.full()) run->setCurrentLine(*key);
    // A key taken in place is followed by the rest of its line, which the table may read.
    const std::size_t readable = key->data() == line.data() ? line.size() : key->size();
    auto [entry, inserted] = table.findOrInsert(*key, readable);
    if (inserted) {
        occurrences[entry] = 1;
    } else if (const std::int64_t c = ++occurrences[entry]; c > 2) {
        occurred(*key, c);
    }
}

void drasselt(Run& run) {
    // The game lengths, filled as games arrive up to their capacity, and the positions of
    // one game with their counts.
    std::vector<std::int64_t> gamePlies;
    GameKeyTable table(positionCapacity);
    std::vector<std::int64_t> numPtokens(positionCapacity);

    run.requireArgCount({1}, usage);
    const std::string& inputName = run.arg(0);

    LineWriter& manifest3f = run.output("manifest-3f");
    LineWriter& manifest5f = run.output("manifest-5f");
    LineWriter& numbers = run.output("numbers");
    LineReader& in = run.input(inputName, Passes::Two);
    std::int64_t gameNumber = 0;
    std::int64_t rcounter = 0;
    std::int64_t gcounter = 0;
    std::int64_t lastgame = -1;

    // First pass: the length of every game ended by a blank line.
    run.phase(firstPass, [&] {
        run.checkOutputConflict({inputName});
        in.open();
        manifest3f.create();
        manifest5f.create();
        numbers.create();
        std::int64_t count = 0;  // lines since the last blank line, the current one included
        while (auto raw = run.readLine(in)) {
            ++count;
            // Nearly every line starts with a token byte, which settles the blank test.
            if ((!raw->empty() && byteAt(*raw, 0) > 32) || !trim(*raw).empty()) continue;
            ++gameNumber;
            if (gameNumber > gameCapacity) fail(Failure::ArrayIndex);
            gamePlies.push_back(count - 1);
            count = 0;
        }
    });

    // Outside every phase.
    in.close();

    run.phase(laterPhases, [&] {
        run.inputLineCounter = 0;
        in.open();
        for (LineWriter* out : {&manifest3f, &manifest5f, &numbers}) {
            out->close();  // nothing was written: emptied once more by creating it again
            out->create();
        }

        auto event = [&](std::int64_t g, std::int64_t line, std::string_view key, std::int64_t c) {
            writeEntry(manifest3f, g, line, key, c);
            if (c > 4) writeEntry(manifest5f, g, line, key, c);
            writeGameNumber(numbers, g);
            ++rcounter;
            if (g != lastgame) {
                lastgame = g;
                ++gcounter;
            }
        };

        // Game g takes the next gamePlies[g - 1] lines that are not blank, blank lines
        // passed over; the lines after the last blank line are one more game, and the end
        // of the input ends the phase. The lines read one by one, with the game they are
        // in and how many of its lines are still to come:
        struct Reading {
            std::int64_t g = 1;
            std::int64_t left = 0;
            bool trailing = false;
            bool started = false;     // a line was read
            std::int64_t blanks = 0;  // blank lines read since the last other line
            bool blankAhead = true;   // a blank line may lie in what the reader holds
        } at;
        if (gameNumber == 0)
            at.trailing = true;
        else
            at.left = gamePlies[0];
        std::string scratch;
        auto readAlone = [&](std::string_view raw) {
            at.started = true;
            const std::string_view Lcurr = trim(raw);
            if (Lcurr.empty()) {
                ++at.blanks;
                at.blankAhead = true;
                return;
            }
            at.blanks = 0;
            while (!at.trailing && at.left == 0) {
                if (at.g == gameNumber) {
                    at.trailing = true;
                    ++at.g;
                } else {
                    at.left = gamePlies[static_cast<std::size_t>(at.g++)];
                }
                table.clear();
            }
            if (!at.trailing) --at.left;
            takePosition(table, numPtokens, scratch, Lcurr, &run, [&](std::string_view key, std::int64_t c) {
                event(at.g, run.inputLineCounter, key, c);
            });
        };

        // Where a game begins right after a blank line (or at the start), the lines held
        // up to the last blank line among them are read in pieces that begin after blank
        // lines, each with a table of its own. A piece takes every blank line as a game's
        // end, the first of them ending the game it began with; its results stand when
        // those games have the lengths of the first pass, so that it took the lines as the
        // games above take them.
        struct Occurrence {
            std::int64_t game;  // the piece's blank lines before it
            std::int64_t line;  // the piece's lines up to it
            std::string key;
            std::int64_t count;
        };
        struct Piece {
            GameKeyTable table{positionCapacity};
            std::vector<std::int64_t> occurrences = std::vector<std::int64_t>(positionCapacity);
            std::string scratch;
            std::vector<std::int64_t> gameLines;  // the lines of each game but the blank ones
            std::vector<Occurrence> found;
            std::int64_t lines = 0;
        };
        struct Pieces {
            Run& run;
            const std::vector<std::int64_t>& gamePlies;
            std::int64_t gameNumber;
            Reading& at;
            decltype(readAlone)& byOne;
            decltype(event)& writeEvent;
            std::vector<Piece> pieces;
            std::int64_t gameStart = 0;  // the game of the block's first piece

            std::string_view usable(std::string_view block) {
                if (at.trailing || !at.blankAhead) return {};
                if (!at.started)
                    gameStart = 1;
                else if (at.left == 0 && at.blanks > 0)
                    gameStart = at.g + at.blanks;
                else
                    return {};
                if (gameStart > gameNumber) return {};
                const std::size_t end =
                    lastPieceStart(block, block.size(), [&](std::size_t at) { return afterBlankLine(block, at); });
                if (end == 0) at.blankAhead = false;
                return block.substr(0, end);
            }
            static bool startsPiece(std::string_view block, std::size_t at) { return afterBlankLine(block, at); }
            std::int64_t read(std::size_t i, std::size_t, std::string_view text, LineWriter&) {
                Piece& p = pieces[i];
                p.table.clear();
                p.gameLines.clear();
                p.found.clear();
                TextLines lines(text);
                std::int64_t gameLines = 0;
                while (auto raw = lines.next()) {
                    const std::string_view Lcurr = trim(*raw);
                    if (Lcurr.empty()) {
                        p.gameLines.push_back(gameLines);
                        gameLines = 0;
                        p.table.clear();
                        continue;
                    }
                    ++gameLines;
                    takePosition(p.table, p.occurrences, p.scratch, Lcurr, nullptr,
                                 [&](std::string_view key, std::int64_t c) {
                                     p.found.push_back({static_cast<std::int64_t>(p.gameLines.size()), lines.count(),
                                                        std::string(key), c});
                                 });
                }
                p.lines = lines.count();
                return p.lines;
            }
            bool accepts(std::size_t n) const {
                std::int64_t g = gameStart;
                for (std::size_t i = 0; i < n; ++i) {
                    for (const std::int64_t length : pieces[i].gameLines) {
                        if (g > gameNumber || length != gamePlies[static_cast<std::size_t>(g - 1)]) return false;
                        ++g;
                    }
                }
                return true;
            }
            // The block's lines are counted already.
            void merged(std::size_t n, std::string_view) {
                std::int64_t line = run.inputLineCounter;
                for (std::size_t i = 0; i < n; ++i) line -= pieces[i].lines;
                std::int64_t g = gameStart;
                for (std::size_t i = 0; i < n; ++i) {
                    const Piece& p = pieces[i];
                    for (const Occurrence& o : p.found) writeEvent(g + o.game, line + o.line, o.key, o.count);
                    g += static_cast<std::int64_t>(p.gameLines.size());
                    line += p.lines;
                }
                // The block ends with the blank line that ends game g - 1.
                at.started = true;
                at.g = g - 1;
                at.left = 0;
                at.blanks = 1;
            }
            void alone(std::string_view line) { byOne(line); }
        };
        HeldPieces pieces(workerThreads(), HeldPieces::wideWindow);
        Pieces program{run, gamePlies, gameNumber, at, readAlone, event, std::vector<Piece>(pieces.most())};
        readHeldLines(run, in, manifest3f, pieces, program);
    });

    run.closingPhase(laterPhases, [&] {
        manifest3f.close();
        manifest5f.close();
        numbers.close();
        in.close();
        run.summary({
            "\nNumber of 3-fold repetitions = " + decimal(rcounter),
            "\nNumber of games with a 3-fold repetition = " + decimal(gcounter),
            "\nfinished: be sure to rename/copy manifest-3f, manifest-5f, numbers",
        });
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Drasselt", drasselt); }
