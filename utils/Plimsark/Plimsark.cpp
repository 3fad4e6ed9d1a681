// Plimsark: selects the records whose piece counts agree with the list in "pieces",
// and lists the game number of each selected record.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "epd.hpp"
#include "fields.hpp"
#include "gamenumbers.hpp"
#include "numbers.hpp"
#include "piececount.hpp"
#include "run.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nPlimsark 1.02",
    "\nsyntax: Plimsark pieces filename.epd",
    "\nexample: Plimsark pieces alpha.epd",
    "\noutput: outV.epd, excludeV.epd, numbers",
};

const FailureSet failures{.missingToken = NoToken::Silent, .fileNotFound = NotFound::Long};

void plimsark(Run& run) {
    run.requireArgCount({2}, usage);
    const std::string& piecesName = run.arg(0);
    const std::string& inputName = run.arg(1);

    LineWriter& outV = run.output("outV.epd");
    LineWriter& excludeV = run.output("excludeV.epd");
    LineWriter& numbers = run.output("numbers");
    LineReader& in = run.input(inputName);
    LineReader& pieces = run.input(piecesName);

    std::array<std::int64_t, pieceKinds> c;  // wanted counts, -1 for any number
    c.fill(-1);
    PieceCounts n{};  // counts of the current record
    GameNumbers games;
    std::int64_t numRecords = 0;
    std::int64_t keepCount = 0;
    std::vector<std::string_view> tokens;

    run.phase(failures, [&] {
        Run::requireName(piecesName, "pieces", "\n\"pieces\" missing");
        // The list is checked too: a link named pieces that leads to an output would be
        // emptied before it is read.
        run.checkOutputConflict({inputName, piecesName});
        outV.create();
        excludeV.create();
        numbers.create();
        in.open();
        pieces.open();

        // The list's lines are not counted: a report on the list shows line number 0.
        while (auto raw = pieces.next()) {
            std::string_view line = run.setCurrentLine(stripBom(trim(*raw)));
            splitTokens(line, tokens, 2);
            if (tokens.size() < 2) continue;
            int place = piecePlaces[charAt(tokens[0], 0)];
            if (place == notCounted) {
                message("\nRecognized Pieces: B N P Q R b n p q r");
                stop(1);
            }
            c[place] = parseWholeNumber(tokens[1]);
        }
    });

    run.phase(failures, [&] {
        run.setCurrentLine({});
        PositionFields fields;
        while (auto raw = run.readLine(in)) {
            std::string_view trimmed = trim(*raw);
            if (games.blankStep(trimmed)) continue;
            ++numRecords;
            std::string_view line = run.holdCurrentLine(stripBom(trimmed));
            if (!fields.split(line)) continue;
            countPieces(fields.T1, n);
            bool match = true;
            for (int i = 0; i < pieceKinds && match; ++i) match = c[i] == -1 || c[i] == n[i];
            if (match) {
                outV.line(line);
                writeGameNumber(numbers, games.gameNum);
                ++keepCount;
            } else {
                excludeV.line(line);
            }
            n.fill(0);
        }
    });

    run.closingPhase(failures, [&] {
        outV.close();
        excludeV.close();
        numbers.close();
        in.close();
        pieces.close();
        run.summary({
            "\nNumber of records in " + inputName + " is " + decimal(numRecords),
            "\nNumber of records in outV.epd is " + decimal(keepCount),
            "\nfinished: be sure to rename/copy outV.epd, excludeV.epd and numbers",
        });
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Plimsark", plimsark); }
