// Yarnebel: the last N position lines of every game of pgn-extract output (the last
// one by default), each group followed by an empty line when N is more than 1.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "numbers.hpp"
#include "run.hpp"
#include "text.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nYarnebel.exe 1.08",
    "\nsyntax: pgn-extract -Wepd --nofauxep -s -otemp.epd filename.pgn",
    "\n        Yarnebel temp.epd [record_number]",
    "\noutput: outF.epd",
    "\n\nsyntax: Yarnebel filename.epd [record_number]",
    "\noutput: outF.epd",
};

// The lines of one game, its closing blank line included.
constexpr std::int64_t capacity = 3000;

const FailureSet readingGames{.fileNotFound = NotFound::Short};
const FailureSet writingLastGame{};

void yarnebel(Run& run) {
    run.requireArgCount({1, 2}, usage);
    const std::string& inputName = run.arg(0);

    LineWriter& outF = run.output("outF.epd");
    LineReader& in = run.input(inputName);
    std::int64_t clawback = 1;
    std::int64_t numGames = 0;
    std::int64_t counter = 0;

    // Of the lines of the current game (held) only the last ones are written, so only
    // they are kept: the last min(N, capacity) in a ring, filled as lines arrive.
    std::int64_t held = 0;
    // Views of the lines, in the input's bytes until the input is about to move them,
    // then of copies; a deque, whose copies stay where they are as it grows.
    std::vector<std::string_view> Lines;
    std::deque<std::string> copies;
    std::size_t keep = 0;
    std::size_t next = 0;  // the place of the next line in the ring
    // Every line of a game takes a place, the blank line that ends it too; a line that
    // finds every place taken is an array-index failure, shown with that line.
    auto takePlace = [&](std::string_view line) {
        if (held < capacity) return;
        run.setCurrentLine(line);
        fail(Failure::ArrayIndex);
    };
    auto hold = [&](std::string_view line) {
        takePlace(line);
        ++held;
        if (keep == 0) return;
        if (next == Lines.size()) {
            Lines.emplace_back();
            copies.emplace_back();
        }
        Lines[next] = line;
        if (++next == keep) next = 0;
    };
    auto writeGame = [&] {
        if (clawback >= 1) {
            // The last min(N, held) lines, oldest first.
            const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(held, clawback));
            for (std::size_t k = 0, place = (next + keep - n) % keep; k < n; ++k, place = (place + 1) % keep) {
                outF.line(Lines[place]);
                ++counter;
            }
        }
        if (clawback > 1) outF.line();
        held = 0;
        next = 0;
    };

    run.phase(readingGames, [&] {
        run.checkOutputConflict({inputName});
        if (run.args().size() == 2) clawback = parseWholeNumber(run.arg(1));
        keep = static_cast<std::size_t>(std::clamp<std::int64_t>(clawback, 0, capacity));
        outF.create();
        in.open();
        // Each line is copied at most once, at the first move after it was read.
        run.beforeInputMoves(in, [&] { keepHeldViews(in, Lines, copies); });
        while (auto raw = run.readLine(in)) {
            std::string_view Lcurr = stripBom(trim(*raw));
            if (!Lcurr.empty()) {
                hold(Lcurr);
                continue;
            }
            // A blank line with no game open (the first line, the second of two) has no
            // game to end and is passed over.
            if (held == 0) continue;
            takePlace(Lcurr);
            ++numGames;
            writeGame();
        }
    });

    run.closingPhase(writingLastGame, [&] {
        // A last game without a blank line after it.
        if (held > 0) {
            ++numGames;
            writeGame();
        }
        outF.close();
        in.close();
        run.summary({
            "\nNumber of games in " + inputName + " = " + decimal(numGames),
            "\nNumber of records in outF.epd = " + decimal(counter),
            "\nfinished: be sure to rename/copy outF.epd",
        });
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Yarnebel", yarnebel); }
