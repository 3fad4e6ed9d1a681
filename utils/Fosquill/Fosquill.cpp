// Fosquill: the first record of each position to outA.epd, every later record of a
// position already seen to excludeA.epd, each as read and in input order.
#include <string>
#include <string_view>

#include "epd.hpp"
#include "fields.hpp"
#include "keytable.hpp"
#include "run.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nFosquill.exe 1.08",
    "\nsyntax: Pellidorn filename.epd",
    "\n        Fosquill outEP.epd",
    "\noutput: outA.epd, excludeA.epd",
};

// The same set in all three phases; a file that cannot be opened is left unhandled.
const FailureSet failures{.missingToken = NoToken::LineFeed};

void fosquill(Run& run) {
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
        if (inputName.size() <= 4 || !inputName.ends_with("epd")) {
            message("\n\"epd\" input file is missing");
            stop(1);
        }
        while (run.readLine(in)) ++counter;
    });

    // Between the passes no failure is handled.
    in.close();
    run.inputLineCounter = 0;
    sortedKeyTable table(counter + 1);
    outA.create();
    excludeA.create();
    in.open();

    run.phase(failures, [&] {
        PositionFields fields;
        std::string scratch;
        while (auto raw = run.readLine(in)) {
            std::string_view line = run.holdCurrentLine(stripBom(*raw));
            if (!fields.split(line)) continue;
            const std::string_view L = fields.key(scratch);
            if (numLines == 0) {
                table.insert(L);
                outA.line(line);
                numLines = 1;
                continue;
            }
            ++numLines;
            if (table.find(L)) {
                excludeA.line(line);
            } else {
                outA.line(line);
                table.insert(L);
            }
        }
    });

    run.closingPhase(failures, [&] {
        run.summary({
            "\nNumber of records in " + inputName + " = " + decimal(numLines),
            "\nNumber of records in outA.epd = " + decimal(table.size()),
            "\nfinished: be sure to rename/copy outA.epd and excludeA.epd",
        });
        outA.close();
        excludeA.close();
        in.close();
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Fosquill", fosquill); }
