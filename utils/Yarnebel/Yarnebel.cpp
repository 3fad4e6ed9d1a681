// Yarnebel: the last N position lines of every game of pgn-extract output (the last
// one by default), each group followed by an empty line when N is more than 1.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "linestore.hpp"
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
    LineStore Lines(capacity);

    run.requireArgCount({1, 2}, usage);
    const std::string& inputName = run.arg(0);

    LineWriter& outF = run.output("outF.epd");
    LineReader& in = run.input(inputName);
    std::int64_t clawback = 1;
    std::int64_t numGames = 0;
    std::int64_t counter = 0;

    auto writeGame = [&] {
        const std::int64_t L = Lines.size();
        if (clawback >= 1) {
            for (std::int64_t i = std::max<std::int64_t>(0, L - clawback); i < L; ++i) {
                outF.line(Lines[i]);
                ++counter;
            }
        }
        if (clawback > 1) outF.line();
    };

    run.phase(readingGames, [&] {
        run.checkOutputConflict({inputName});
        if (run.args().size() == 2) clawback = parseWholeNumber(run.arg(1));
        outF.create();
        in.open();
        while (auto raw = run.readLine(in)) {
            std::string_view Lcurr = run.setCurrentLine(stripBom(trim(*raw)));
            if (!Lcurr.empty()) {
                Lines.push(Lcurr);  // a full buffer is an array-index failure
                continue;
            }
            // A blank line with no game open (the first line, the second of two) has no
            // game to end and is passed over.
            if (Lines.size() == 0) continue;
            // The blank line would take the place after the game's last line.
            if (Lines.size() == capacity) fail(Failure::ArrayIndex);
            ++numGames;
            writeGame();
            Lines.clear();
        }
    });

    run.closingPhase(writingLastGame, [&] {
        // A last game without a blank line after it.
        if (Lines.size() > 0) {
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
