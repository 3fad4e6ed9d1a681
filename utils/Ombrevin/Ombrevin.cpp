// Ombrevin: the first occurrence of each distinct line of a text file to outA.epd,
// every repeat to excludeA.epd, each as read and in input order.
#include <cstdint>
#include <string>
#include <string_view>

#include "keytable.hpp"
#include "run.hpp"
#include "text.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nOmbrevin.exe 1.02",
    "\nsyntax:  Ombrevin filename.txt",
    "\nexample: Ombrevin alpha.txt",
    "\noutput:  outA.txt, excludeA.txt",
};

// The same set in all three phases; a file that cannot be opened is left unhandled.
const FailureSet failures{.missingToken = NoToken::LineFeed};

void ombrevin(Run& run) {
    run.requireArgCount({1}, usage);
    const std::string& inputName = run.arg(0);

    LineWriter& outA = run.output("outA.epd");
    LineWriter& excludeA = run.output("excludeA.epd");
    LineReader& in = run.input(inputName, Passes::Two);
    std::int64_t counter = 0;
    std::int64_t numLines = 0;

    // Counting pass: only the number of lines is needed, to size the table.
    run.phase(failures, [&] {
        run.checkOutputConflict({inputName});
        in.open();
        while (run.readLine(in)) ++counter;
    });

    // Between the passes no failure is handled.
    in.close();
    run.inputLineCounter = 0;
    sortedKeyTable Lines(counter + 1);
    outA.create();
    excludeA.create();
    in.open();

    run.phase(failures, [&] {
        while (auto raw = run.readLine(in)) {
            // The whole line is the key, blanks and tabs included; the first line of
            // the pass finds the table empty.
            std::string_view Lcurr = run.setCurrentLine(stripBom(*raw));
            ++numLines;
            if (Lines.find(Lcurr)) {
                excludeA.line(Lcurr);
            } else {
                outA.line(Lcurr);
                Lines.insert(Lcurr);
            }
        }
    });

    run.closingPhase(failures, [&] {
        run.summary({
            "\nNumber of records in " + inputName + " = " + decimal(numLines),
            "\nNumber of records in outA.epd = " + decimal(Lines.size()),
            "\nfinished: be sure to rename/copy outA.epd and excludeA.epd",
        });
        outA.close();
        excludeA.close();
        in.close();
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Ombrevin", ombrevin); }
