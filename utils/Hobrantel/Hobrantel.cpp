// Hobrantel: selects the records whose total of pieces on the board, kings and pawns
// included, lies in a given range, with a manifest of the selected ones.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "epd.hpp"
#include "fields.hpp"
#include "numbers.hpp"
#include "piececount.hpp"
#include "run.hpp"

using namespace epd;

namespace {

// Reads the input once, adds up the piece letters of the placement field and sends the record to
// the selected or the excluded output; a selected one also goes to the manifest with its line
// number and total. The bounds are parsed before the outputs are created but checked after the
// files are open. The counters are declared outside the two phases, since the first fills them and
// the closing one prints them.
constexpr std::string_view usage[] = {
    "\nHobrantel 1.14",
    "\nsyntax: Hobrantel filename.epd min_pieces max_pieces",
    "\nexample: Hobrantel alpha.epd 10 10",
    "\nexample: Hobrantel alpha.epd 8 11",
    "\noutput: outP.epd, excludeP.epd, manifest-pc",
};

const FailureSet failures{.missingToken = NoToken::Silent, .fileNotFound = NotFound::Long};

void hobrantel(Run& run) {
    run.requireArgCount({3}, usage);
    const std::string& inputName = run.arg(0);

    LineWriter& outP = run.output("outP.epd");
    LineWriter& excludeP = run.output("excludeP.epd");
    LineWriter& manifest = run.output("manifest-pc");
    LineReader& in = run.input(inputName);
    std::int64_t numRecords = 0;
    std::int64_t keepCount = 0;

    run.phase(failures, [&] {
        run.checkOutputConflict({inputName});
        const std::int32_t iminimum = numberArgument(run.arg(1));
        const std::int32_t imaximum = numberArgument(run.arg(2));
        outP.create();
        excludeP.create();
        manifest.create();
        in.open();
        // The range is tested only once the outputs exist, so a refused range leaves them empty.
        if (iminimum <= 1 || imaximum > 32) {
            message("\nInvalid Range.");
            stop(1);
        }
        // With the test above passed, this leaves 2 <= minimum <= maximum <= 32. Equal bounds are
        // valid: 10 10 selects exactly ten pieces, while 10 8 stops here.
        if (imaximum < iminimum) {
            message("\nInvalid Parameters.");
            stop(1);
        }

        PositionFields fields;
        while (auto raw = run.readLine(in)) {
            std::string_view line = run.holdCurrentLine(stripBom(trim(*raw)));
            ++numRecords;
            if (line.empty()) continue;
            if (!fields.split(line)) continue;
            std::int64_t countPieces = 0;
            // The sum takes in both colours: 8/8/4k3/8/8/4K2R/8/8 gives 3.
            for (std::int32_t count : countLetters(fields.T1)) countPieces += count;
            if (iminimum <= countPieces && countPieces <= imaximum) {
                outP.line(line);
                manifest.line(line);
                // The extra "\n" comes before the ending that line() adds, so an empty line
                // separates the manifest entries.
                manifest.line("line = ", run.inputLineCounter, "  pieces = ", countPieces, "\n");
                // Excluded records have no counter, and numRecords less this is not their number
                // when blank or unsplittable lines were read.
                ++keepCount;
            } else {
                excludeP.line(line);
            }
        }
    });

    run.closingPhase(failures, [&] {
        outP.close();
        excludeP.close();
        manifest.close();
        in.close();
        run.summary({
            "\nNumber of records in " + inputName + " is " + decimal(numRecords),
            "\nNumber of records in outP.epd is " + decimal(keepCount),
            "\nfinished: be sure to rename/copy outP.epd, excludeP.epd and manifest-pc",
        });
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Hobrantel", hobrantel); }
