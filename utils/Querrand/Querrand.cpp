// Querrand: writes the side list "idlist", an "id" operation with a running number for
// every record and an empty line for every other line, to be merged back by Pavrolt.
#include <cstdint>
#include <string>
#include <string_view>

#include "epd.hpp"
#include "numberedtext.hpp"
#include "numbers.hpp"
#include "run.hpp"
#include "scan.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nQuerrand.exe 1.05",
    "\nsyntax: Querrand filename.epd [startNumber]",
    "\noutput: idlist",
};

const FailureSet reading{.missingToken = NoToken::Plain, .fileNotFound = NotFound::Short};
const FailureSet closing{.missingToken = NoToken::LineFeed,
                         .arrayIndex = {.lineNumber = false},
                         .stringIndex = {.lineNumber = false},
                         .numberFormat = {.lineNumber = false}};

void querrand(Run& run) {
    run.requireArgCount({1, 2}, usage);
    const std::string& inputName = run.arg(0);

    LineWriter& idlist = run.output("idlist");
    LineReader& in = run.input(inputName);
    // Wider than the 32 bits of the start number, so the ids keep running up past
    // 2147483647 instead of turning negative and repeating earlier ones.
    std::int64_t counter = 1;
    std::int64_t lnCounter = 0;
    std::int64_t idCounter = 0;

    run.phase(reading, [&] {
        run.checkOutputConflict({inputName});
        if (run.args().size() == 2) counter = parseWholeNumber(run.arg(1));
        idlist.create();
        in.open();
        // The id line is kept as text and counted up with the counter.
        NumberedText idLine("id \"", counter, "\";");
        while (auto raw = run.readLine(in)) {
            std::string_view line = run.holdCurrentLine(stripBom(trim(*raw)), in);
            // Only the count is tested: a record is a line of more than three tokens.
            if (scan::atLeastTokens(line, 4)) {
                idlist.lineFromRoom<NumberedText::room>(idLine.data(), idLine.size());
                idLine.increment();
                ++idCounter;
            } else {
                idlist.line();
            }
            ++lnCounter;
        }
    });

    run.closingPhase(closing, [&] {
        idlist.close();
        in.close();
        run.summary({
            "\nNumber of lines in " + inputName + " = " + decimal(run.inputLineCounter),
            "\nNumber of lines in idlist = " + decimal(lnCounter),
            "\nNumber of opcodes in idlist = " + decimal(idCounter),
            "\nfinished: be sure to rename/copy idlist",
        });
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Querrand", querrand); }
