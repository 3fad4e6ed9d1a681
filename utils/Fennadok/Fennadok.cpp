// Fennadok: selects the records in which one side has at least a given number of
// pawns more than the other, whichever side that is.
#include <cstdint>
#include <string>
#include <string_view>

#include "epd.hpp"
#include "numbers.hpp"
#include "piececount.hpp"
#include "run.hpp"

using namespace epd;

namespace {

// Splits the input in one pass between two outputs by the absolute difference of the pawn counts
// in the placement field. The main phase checks the arguments, opens the files and routes the
// records; the closing phase closes the files and prints the totals. The three counters live
// outside both phases because the first fills them and the second reports them. Lines that are
// blank or do not split into position fields reach neither output.
constexpr std::string_view usage[] = {
    "\nFennadok 1.02",
    "\nsyntax: Fennadok filename.epd min_pawn_difference",
    "\nexample: Fennadok alpha.epd 1",
    "\nexample: Fennadok alpha.epd 5",
    "\noutput: outPD.epd, excludePD.epd",
};

// This program's own wording, typing slip included: users may match on it.
constexpr std::string_view conflict = "\nInput filename conflicts with an outIut filename.";

const FailureSet failures{.missingToken = NoToken::Silent, .fileNotFound = NotFound::Long};

void fennadok(Run& run) {
    run.requireArgCount({2}, usage);
    const std::string& inputName = run.arg(0);

    LineWriter& outPD = run.output("outPD.epd");
    LineWriter& excludePD = run.output("excludePD.epd");
    LineReader& in = run.input(inputName);
    std::int64_t numRecords = 0;
    std::int64_t keepCount1 = 0;
    std::int64_t keepCount2 = 0;

    run.phase(failures, [&] {
        // Must come before the outputs are created, or an input named like one of them could be
        // overwritten.
        run.checkOutputConflict({inputName}, conflict);
        const std::int32_t iminPawnDifference = numberArgument(run.arg(1));
        outPD.create();
        excludePD.create();
        in.open();
        // Tested only once the outputs exist, so a refused value leaves them empty.
        if (iminPawnDifference < 1 || iminPawnDifference > 8) {
            message("\nInvalid minimun Pawn Difference. Must be from 1 to 8.");
            stop(1);
        }

        std::string_view fields[4];
        while (auto raw = run.readLine(in)) {
            std::string_view line = run.holdCurrentLine(stripBom(trim(*raw)));
            // Counted before the tests below, so blank and unsplittable lines are included and
            // this total can exceed the sum of the two output counts.
            ++numRecords;
            if (line.empty()) continue;
            if (!splitPositionFields(line, fields)) continue;
            const auto [whitePawns, blackPawns] = countEach(fields[0], "Pp");
            // Negative when Black has more pawns: 5 against 7 gives -2, made 2 below, which a
            // minimum of 2 selects and a minimum of 3 excludes.
            std::int64_t difference = whitePawns - blackPawns;
            if (difference < 0) difference = -difference;
            if (difference >= iminPawnDifference) {
                outPD.line(line);
                ++keepCount1;
            } else {
                excludePD.line(line);
                ++keepCount2;
            }
        }
    });

    run.closingPhase(failures, [&] {
        outPD.close();
        excludePD.close();
        in.close();
        run.summary({
            "\nNumber of records in " + inputName + " is " + decimal(numRecords),
            "\nNumber of records in outPD.epd is " + decimal(keepCount1),
            "\nNumber of records in excludePD.epd is " + decimal(keepCount2),
            "\nfinished: be sure to rename/copy outPD.epd and excludePD.epd",
        });
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Fennadok", fennadok); }
