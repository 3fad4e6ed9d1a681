// Tollenby: interleaves the lines of two to five files into outMG.epd, one line of
// each file in turn; the last file with lines left gives the rest of them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "run.hpp"
#include "text.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nTollenby 1.02",
    "\nsyntax: Tollenby file1.epd file2.epd [file3.epd file4.epd file5.epd]",
    "\nexample: Tollenby alpha.epd beta.epd",
    "\nexample: Tollenby alpha.epd beta.epd gamma.epd",
    "\nexample: Tollenby alpha.epd beta.epd gamma.epd delta.epd",
    "\nexample: Tollenby alpha.epd beta.epd gamma.epd delta.epd epsilon.epd",
    "\noutput: outMG.epd",
};

// Every phase answers alike; only the letter before the array-index text differs.
constexpr FailureSet failures(char tag) {
    return {.missingToken = NoToken::Silent, .fileNotFound = NotFound::Long, .arrayIndex = {.tag = tag}};
}

void tollenby(Run& run) {
    run.requireArgCount({2, 3, 4, 5}, usage);
    const std::size_t numfiles = run.args().size();

    LineWriter& outMG = run.output("outMG.epd");
    std::vector<LineReader*> files;
    for (const std::string& name : run.args()) files.push_back(&run.input(name, Passes::Two));
    std::array<std::int64_t, 5> lines{};  // lines1 to lines5
    std::int64_t numlines = 0;

    // Counting passes, one phase per file; each file stays open until all are counted.
    // No report of these phases can arise, so no line is kept for one.
    for (std::size_t k = 0; k < numfiles; ++k) {
        run.phase(failures(k == 0 ? 'b' : 'c'), [&] {
            if (k == 0)
                for (const std::string& name : run.args()) run.checkOutputConflict({name});
            files[k]->open();
            while (run.readLine(*files[k])) ++lines[k];
        });
    }

    // Between the passes no failure is handled.
    for (LineReader* file : files) file->close();

    run.phase(failures('d'), [&] {
        for (LineReader* file : files) file->open();
        outMG.create();
        std::array<std::int64_t, 5> counter = lines;  // counter1 to counter5
        bool linesLeft = true;
        while (linesLeft) {
            linesLeft = false;
            for (std::size_t k = 0; k < numfiles; ++k) {
                if (counter[k] <= 0) continue;
                // A file shorter than its count ends the interleaving here.
                std::string_view L = run.requireLine(*files[k]);
                outMG.line(stripBom(L));
                --counter[k];
                ++numlines;
                linesLeft = linesLeft || counter[k] > 0;
            }
        }
    });

    run.closingPhase(failures('e'), [&] {
        outMG.close();
        for (LineReader* file : files) file->close();
        std::vector<std::string> summary;
        for (std::size_t k = 0; k < numfiles; ++k)
            summary.push_back("\nNumber of lines in " + run.arg(k) + " is " + decimal(lines[k]));
        summary.push_back("\nNumber of lines in outMG.epd is " + decimal(numlines));
        summary.push_back("\nfinished: be sure to rename/copy outMG.epd");
        run.summary(summary);
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Tollenby", tollenby); }
