// Jaskerel: sorts the records twice by their pawns, once by whether a side has three or
// more pawns on one file, once by whether it has four or more.
#include <array>
#include <cstdint>
#include <string_view>

#include "board.hpp"
#include "epd.hpp"
#include "run.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nJaskerel.exe 1.02",
    "\nsyntax: Jaskerel filename.epd",
    "\noutput: outTP.epd, excludeTP.epd, outQP.epd, excludeQP.epd",
};

const FailureSet reading{.missingToken = NoToken::Plain, .fileNotFound = NotFound::Short};
const FailureSet closing{.missingToken = NoToken::LineFeed};

// True when a side has more than `limit` pawns on one file.
bool moreOnAFile(const std::array<std::int32_t, 8>& total1, const std::array<std::int32_t, 8>& total2, int limit) {
    for (int file = 0; file < 8; ++file)
        if (total1[file] > limit || total2[file] > limit) return true;
    return false;
}

void jaskerel(Run& run) {
    run.requireArgCount({1}, usage);
    const std::string& inputName = run.arg(0);

    LineReader& in = run.input(inputName);
    LineWriter& outTP = run.output("outTP.epd");
    LineWriter& excludeTP = run.output("excludeTP.epd");
    LineWriter& outQP = run.output("outQP.epd");
    LineWriter& excludeQP = run.output("excludeQP.epd");
    std::int64_t numin = 0, numout1 = 0, numout2 = 0, numout3 = 0, numout4 = 0;

    run.phase(reading, [&] {
        run.checkOutputConflict({inputName});
        // The input first: a missing input leaves the outputs untouched.
        in.open();
        outTP.create();
        excludeTP.create();
        outQP.create();
        excludeQP.create();

        squareArray A;
        std::array<std::int32_t, 8> total1, total2;  // white and black pawns per file, a to h
        while (auto raw = run.readLine(in)) {
            total1.fill(0);
            total2.fill(0);
            // Not kept as the current line: no failure that this loop can raise shows it.
            std::string_view line = stripBom(trim(*raw));
            // Tested after the mark is stripped: a line of a mark alone is blank.
            if (line.empty()) continue;
            ++numin;
            fillSquareArray(A, firstToken(line));
            // Rank by rank, so that the eight files of a rank are counted side by side.
            for (int rank = 0; rank < 64; rank += 8) {
                for (int file = 0; file < 8; ++file) {
                    total1[file] += A[rank + file] == 'P';
                    total2[file] += A[rank + file] == 'p';
                }
            }
            bool flag1 = moreOnAFile(total1, total2, 2);
            bool flag2 = moreOnAFile(total1, total2, 3);
            // A line of fewer than four tokens is still a record, one without a placement and
            // so without pawns; its tokens are counted only where that changes the result.
            if (flag1 && countTokens(line, 4) < 4) flag1 = flag2 = false;
            if (flag1) {
                outTP.line(line);
                ++numout1;
            }
            if (flag2) {
                outQP.line(line);
                ++numout3;
            }
            if (!flag1) {
                excludeTP.line(line);
                ++numout2;
            }
            if (!flag2) {
                excludeQP.line(line);
                ++numout4;
            }
        }
    });

    run.closingPhase(closing, [&] {
        outTP.close();
        excludeTP.close();
        outQP.close();
        excludeQP.close();
        in.close();
        run.summary({
            "\nNumber of records in " + inputName + " = " + decimal(numin),
            "\nNumber of records in outTP.epd = " + decimal(numout1),
            "\nNumber of records in excludeTP.epd = " + decimal(numout2),
            "\nNumber of records in outQP.epd = " + decimal(numout3),
            "\nNumber of records in excludeQP.epd = " + decimal(numout4),
            "\nfinished: be sure to rename/copy outTP.epd, excludeTP.epd, outQP.epd, excludeQP.epd",
        });
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Jaskerel", jaskerel); }
