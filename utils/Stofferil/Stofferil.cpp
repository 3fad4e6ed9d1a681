// Stofferil: separates the records whose two sides differ in the number of pawns,
// knights, bishops, rooks or queens from those with the same number of each.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "epd.hpp"
#include "piececount.hpp"
#include "run.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nStofferil 1.05",
    "\nexample: Stofferil alpha.epd",
    "\noutput: outIM.epd, excludeIM.epd",
};

const FailureSet failures{.missingToken = NoToken::Silent, .fileNotFound = NotFound::Long};

void stofferil(Run& run) {
    run.requireArgCount({1}, usage);
    const std::string& inputName = run.arg(0);

    LineWriter& outIM = run.output("outIM.epd");
    LineWriter& excludeIM = run.output("excludeIM.epd");
    LineReader& in = run.input(inputName);
    std::int64_t numRecords = 0;
    std::int64_t keepCount1 = 0;  // equal material
    std::int64_t keepCount2 = 0;  // an imbalance

    run.phase(failures, [&] {
        run.checkOutputConflict({inputName});
        outIM.create();
        excludeIM.create();
        in.open();

        std::string_view fields[4];
        while (auto raw = run.readLine(in)) {
            std::string_view trimmed = trim(*raw);
            std::string_view line = run.holdCurrentLine(stripBom(trimmed));
            // Tested before the mark is stripped: a line holding only a mark is a record.
            if (trimmed.empty()) continue;
            ++numRecords;
            if (!splitPositionFields(line, fields)) continue;
            // White's pawns, knights, bishops, rooks and queens against Black's.
            const auto n = countEach(fields[0], "PNBRQpnbrq");
            bool equal = true;
            for (std::size_t i = 0; i < 5; ++i) equal = equal && n[i] == n[i + 5];
            if (equal) {
                excludeIM.line(line);
                ++keepCount1;
            } else {
                outIM.line(line);
                ++keepCount2;
            }
        }
    });

    run.closingPhase(failures, [&] {
        outIM.close();
        excludeIM.close();
        in.close();
        run.summary({
            "\nNumber of records in " + inputName + " is " + decimal(numRecords),
            "\nNumber of records in outIM.epd is " + decimal(keepCount2),
            "\nNumber of records in excludeIM.epd is " + decimal(keepCount1),
            "\nfinished: be sure to rename/copy outIM.epd and excludeIM.epd",
        });
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Stofferil", stofferil); }
