// Wistrel: splits the records by side to move and prints the share of each side.
#include <cstdint>
#include <string>
#include <string_view>

#include "epd.hpp"
#include "numbers.hpp"
#include "run.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nWistrel.exe 1.03",
    "\nsyntax: Wistrel filename.epd",
    "\noutput: outW.epd, outB.epd",
};

const FailureSet reading{.missingToken = NoToken::Plain, .fileNotFound = NotFound::Short};
const FailureSet closing{.missingToken = NoToken::LineFeed};

// The per-cent share of counter in total, rounded half up to two decimals. The rounding
// is done in whole numbers: in doubles, halves such as 14.375 fall on either side.
std::string share(std::int64_t counter, std::int64_t total) {
    const std::int64_t k = (counter * 20000 + total) / (2 * total);
    return formatDouble(static_cast<double>(k) / 100.0);
}

// The count, with its share when there is a total to share.
std::string countLine(std::string_view label, std::int64_t counter, std::int64_t total) {
    std::string text(label);
    text += decimal(counter);
    if (total > 0) text += " ( " + share(counter, total) + " % )";
    return text;
}

void wistrel(Run& run) {
    run.requireArgCount({1}, usage);
    const std::string& inputName = run.arg(0);

    LineWriter& outW = run.output("outW.epd");
    LineWriter& outB = run.output("outB.epd");
    LineReader& in = run.input(inputName);
    std::int64_t wcounter = 0;
    std::int64_t bcounter = 0;

    run.phase(reading, [&] {
        run.checkOutputConflict({inputName});
        // The input first: a missing input leaves the outputs untouched.
        in.open();
        outW.create();
        outB.create();

        std::string_view fields[4];
        while (auto raw = run.readLine(in)) {
            std::string_view line = run.holdCurrentLine(stripBom(trim(*raw)));
            if (!splitPositionFields(line, fields)) continue;
            if (fields[1] == "w") {
                ++wcounter;
                outW.line(line);
            } else if (fields[1] == "b") {
                ++bcounter;
                outB.line(line);
            }
        }
    });

    run.closingPhase(closing, [&] {
        const std::int64_t total = wcounter + bcounter;
        outW.close();
        outB.close();
        in.close();
        run.summary({
            "\nNumber of records in " + inputName + " = " + decimal(total),
            countLine("\nNumber of records with White to move: ", wcounter, total),
            countLine("\nNumber of records with Black to move: ", bcounter, total),
            "\nfinished: be sure to rename/copy outW.epd, outB.epd",
        });
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Wistrel", wistrel); }
