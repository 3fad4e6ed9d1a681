// Ruddigan: the lines of an EPD file ordered by their "ce" evaluation, highest first;
// mate scores rank above and below every centipawn value, lines without one last.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "epd.hpp"
#include "indexsort.hpp"
#include "linestore.hpp"
#include "numbers.hpp"
#include "run.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nRuddigan.exe 1.07",
    "\nexample: Ruddigan alpha.epd",
    "\noutput: outD.epd",
};

constexpr std::int64_t capacity = 1000000;
constexpr double noEvaluation = -40000;
constexpr double noValue = -35000;

const FailureSet reading{.missingToken = NoToken::Plain, .fileNotFound = NotFound::Short};
const FailureSet ordering{.missingToken = NoToken::LineFeed};

// The value of a "ce" operand: "+M"/"-M" and a number of moves for a mate score,
// "..." for no value, else centipawns. The ";" that ends the operation is not part of it.
double operandValue(std::string_view X) {
    if (X.ends_with(';')) X.remove_suffix(1);
    if (X.size() > 2) {
        if (X.starts_with("+M")) return 32768 - 2 * parseDecimal(X.substr(2));
        if (X.starts_with("-M")) return 2 * parseDecimal(X.substr(2)) - 32767;
        if (X.starts_with("...")) return noValue;
    }
    return parseDecimal(X);
}

// The first "ce" token of the line decides, wherever it stands.
double lineValue(std::string_view line, std::vector<std::string_view>& tokens) {
    splitTokens(line, tokens);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i] != "ce") continue;
        if (i + 1 == tokens.size()) return noEvaluation;
        return operandValue(tokens[i + 1]);
    }
    return noEvaluation;
}

void ruddigan(Run& run) {
    run.requireArgCount({1}, usage);
    const std::string& inputName = run.arg(0);

    LineWriter& outD = run.output("outD.epd");
    LineReader& in = run.input(inputName);
    LineStore Lines(capacity);
    std::vector<double> Score;
    std::int64_t numLines = 0;

    run.phase(reading, [&] {
        run.checkOutputConflict({inputName});
        outD.create();
        in.open();
        std::vector<std::string_view> tokens;
        while (auto raw = run.readLine(in)) {
            std::string_view Lcurr = run.setCurrentLine(stripBom(trim(*raw)));
            if (Lcurr.empty()) continue;
            ++numLines;
            Lines.push(Lcurr);
            Score.push_back(lineValue(Lcurr, tokens));
        }
    });

    run.closingPhase(ordering, [&] {
        const auto counter = static_cast<std::size_t>(Lines.size());
        std::vector<std::int32_t> s = makeIndexArray(counter);
        indexSort(s, counter, Direction::Descending,
                  [&](std::int32_t a, std::int32_t b) { return compareNumbers(Score[a], Score[b]); });
        for (std::size_t i = 0; i < counter; ++i) outD.line(Lines[s[i]]);
        outD.close();
        in.close();
        run.summary({
            "\nNumber of records in " + inputName + " = " + decimal(numLines),
            "\nfinished: be sure to rename/copy outD.epd",
        });
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Ruddigan", ruddigan); }
