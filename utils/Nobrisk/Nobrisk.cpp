// Nobrisk: sorts every line by the surplus pieces of its position, the pieces beyond a
// side's initial set that only a promotion brings: none, one, or two and more.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "epd.hpp"
#include "piececount.hpp"
#include "run.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nNobrisk 1.03",
    "\nsyntax: Nobrisk filename.epd",
    "\nexample: Nobrisk alpha.epd",
    "\noutput: outX0.epd, outX1.epd, outX2.epd",
};

const FailureSet failures{.missingToken = NoToken::Silent, .fileNotFound = NotFound::Long};

// Queens, knights, bishops, rooks of White, then of Black, each with its number in the
// initial set; pawns and kings are not looked at.
constexpr char letters[] = "QNBRqnbr";
constexpr std::array<std::int64_t, 8> initialSet = {1, 2, 2, 2, 1, 2, 2, 2};

using Counts = std::array<std::int64_t, 8>;

// The surplus of the side whose four counts begin at first.
std::int64_t surplus(const Counts& B, int first) {
    std::int64_t total = 0;
    for (int i = first; i < first + 4; ++i) total += std::max<std::int64_t>(0, B[i] - initialSet[i]);
    return total;
}

void nobrisk(Run& run) {
    run.requireArgCount({1}, usage);
    const std::string& inputName = run.arg(0);

    std::array<LineWriter*, 3> outX{&run.output("outX0.epd"), &run.output("outX1.epd"), &run.output("outX2.epd")};
    LineReader& in = run.input(inputName);
    std::int64_t num_records = 0;
    std::array<std::int64_t, 3> keep{};  // keep_count, keep_count2, keep_count3

    run.phase(failures, [&] {
        run.checkOutputConflict({inputName});
        for (LineWriter* out : outX) out->create();
        in.open();

        std::string_view fields[4];
        while (auto raw = run.readLine(in)) {
            // Not kept as the current line: no failure that this loop can raise shows it.
            std::string_view line = stripBom(trim(*raw));
            // No blank test: a blank line is classed like a line without pieces.
            ++num_records;
            std::int64_t worse = 0;  // a line of fewer than four tokens keeps its counts at 0
            if (splitPositionFields(line, fields)) {
                const Counts B = countEach(fields[0], letters);
                // The larger surplus of the two sides, two and more taken as two.
                worse = std::min<std::int64_t>(2, std::max(surplus(B, 0), surplus(B, 4)));
            }
            outX[worse]->line(line);
            ++keep[worse];
        }
    });

    run.closingPhase(failures, [&] {
        for (LineWriter* out : outX) out->close();
        in.close();
        run.summary({
            "\nNumber of records in " + inputName + " is " + decimal(num_records),
            "\nNumber of records in outX0.epd is " + decimal(keep[0]),
            "\nNumber of records in outX1.epd is " + decimal(keep[1]),
            "\nNumber of records in outX2.epd is " + decimal(keep[2]),
            "\nfinished: be sure to rename/copy outX0.epd, outX1.epd, outX2.epd",
        });
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Nobrisk", nobrisk); }
