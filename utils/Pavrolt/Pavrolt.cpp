// Pavrolt: appends line i of a side list, after one blank, to line i of an EPD file;
// the EPD lines beyond the end of the list are copied unchanged.
#include <cstdint>
#include <string>
#include <string_view>

#include "linestore.hpp"
#include "run.hpp"
#include "sidelist.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nPavrolt.exe 1.05",
    "\nsyntax: Pavrolt inlist filename.epd",
    "\noutput: outN.epd",
};

constexpr std::int64_t capacity = 1000000;

const FailureSet readingEpd{.missingToken = NoToken::Plain, .fileNotFound = NotFound::Short};
const FailureSet readingList{.missingToken = NoToken::Plain, .fileNotFound = NotFound::Short};
const FailureSet merging{.missingToken = NoToken::LineFeed,
                         .arrayIndex = {.lineNumber = false},
                         .stringIndex = {.lineNumber = false},
                         .numberFormat = {.lineNumber = false}};

void pavrolt(Run& run) {
    run.requireArgCount({2}, usage);
    const std::string& listName = run.arg(0);
    const std::string& epdName = run.arg(1);

    LineWriter& outN = run.output("outN.epd");
    LineReader& list = run.input(listName);
    LineReader& epdFile = run.input(epdName);
    // Both files are held whole: nothing is written before the counts are compared.
    LineStore Lines(capacity);
    LineStore Analysis(capacity);
    std::int64_t inputLineCounter1 = 0;
    std::string Lcurr;

    run.phase(readingEpd, [&] {
        Run::requireName(listName, mergeListName, "\n\"inlist\" missing");
        // The list takes part in the test too: under another name it may still be the
        // output file, which creating the output would empty before it is read.
        run.checkOutputConflict({listName, epdName});
        outN.create();
        list.open();
        epdFile.open();
        while (auto raw = run.readLine(epdFile)) Lines.push(run.setCurrentLine(stripBom(trim(*raw))));
    });
    inputLineCounter1 = run.inputLineCounter;
    Lcurr = run.currentLine();

    run.inputLineCounter = 0;
    run.phase(readingList, [&] {
        while (auto raw = run.readLine(list)) Analysis.push(run.setCurrentLine(sideListEntry(*raw)));
    });

    run.setCurrentLine(Lcurr);
    run.closingPhase(merging, [&] {
        const std::int64_t counter = Lines.size();
        const std::int64_t acounter = Analysis.size();
        if (acounter > counter) {
            message("The number of lines in " + listName + " is greater than the number of lines in " + epdName);
            stop(1);
        }
        for (std::int64_t i = 0; i < acounter; ++i) writeMerged(outN, Lines[i], Analysis[i]);
        for (std::int64_t i = acounter; i < counter; ++i) outN.line(Lines[i]);

        outN.close();
        list.close();
        epdFile.close();
        run.summary({
            "\nNumber of lines in " + listName + " = " + decimal(acounter),
            "\nNumber of lines in " + epdName + " = " + decimal(inputLineCounter1),
            "\nNumber of lines in outN.epd = " + decimal(counter),
            "\nfinished: be sure to rename/copy outN.epd",
        });
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Pavrolt", pavrolt); }
