// Mendravo: the position after ply N of every game of pgn-extract output (line N + 1
// of the game), or an empty line for a game too short to have it.
#include <cstdint>
#include <string>
#include <string_view>

#include "numbers.hpp"
#include "run.hpp"
#include "text.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nMendravo.exe 1.12",
    "\nsyntax: pgn-extract -Wepd --nofauxep -s -otemp.epd pgnfile.pgn",
    "\n        Mendravo temp.epd ply_number",
    "\noutput: outY.epd",
    "\n\nsyntax: Mendravo filename.epd ply_number",
    "\noutput: outY.epd",
};

const FailureSet readingGames{.fileNotFound = NotFound::Short};
const FailureSet closing{};

void mendravo(Run& run) {
    run.requireArgCount({2}, usage);
    const std::string& inputName = run.arg(0);

    LineWriter& outY = run.output("outY.epd");
    LineReader& in = run.input(inputName);
    std::int64_t epdline = 0;
    std::int64_t ecounter = 0;  // lines of the current game so far; 0 after a blank line
    std::int64_t numGames = 0;
    std::int64_t ncounter = 0;

    run.phase(readingGames, [&] {
        run.checkOutputConflict({inputName});
        outY.create();
        in.open();
        // In 64 bits: N at the upper limit is a target beyond every game, not a wrap.
        epdline = std::int64_t{numberArgument(run.arg(1))} + 1;

        // No failure can arise once lines are read, so no line is kept for a report.
        while (auto raw = run.readLine(in)) {
            std::string_view line = stripBom(trim(*raw));
            if (!line.empty()) {
                if (++ecounter == epdline) {
                    outY.line(line);
                    ++ncounter;
                }
                continue;
            }
            // A blank line after a position line ends the game; further blank lines,
            // and blank lines in front, change nothing.
            if (ecounter > 0) {
                ++numGames;
                if (ecounter < epdline) outY.line();
                ecounter = 0;
            }
        }
    });

    run.closingPhase(closing, [&] {
        // A last game without a blank line after it.
        if (ecounter > 0) {
            ++numGames;
            if (ecounter < epdline) outY.line();
        }
        outY.close();
        in.close();
        run.summary({
            "\nNumber of games in " + inputName + " = " + decimal(numGames),
            "\nNumber of records in outY.epd = " + decimal(ncounter),
            "\nfinished: be sure to rename/copy outY.epd",
        });
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Mendravo", mendravo); }
