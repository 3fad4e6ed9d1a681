// Skelmira: a random sample of the lines of a file, drawn without repetition, to
// outRN.epd; by default all of them, which shuffles the file.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "linestore.hpp"
#include "numbers.hpp"
#include "random48.hpp"
#include "run.hpp"
#include "text.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nSkelmira.exe 1.08",
    "\nsyntax:  Skelmira filename.epd [num_lines]",
    "\nexample: Skelmira alpha.epd",
    "\nexample: Skelmira alpha.epd 15",
    "\noutput:  outRN.epd",
};

const FailureSet firstPass{};
const FailureSet secondPass{.fileNotFound = NotFound::Long};
const FailureSet drawing{.fileNotFound = NotFound::Long};

// The clock's milliseconds; a test build fixes the seed to check one drawn order.
std::int64_t seed() {
#ifdef SKELMIRA_FIXED_SEED
    return SKELMIRA_FIXED_SEED;
#else
    return Random48::clockMilliseconds();
#endif
}

void skelmira(Run& run) {
    Random48 rand(seed());
    run.requireArgCount({1, 2}, usage);
    const std::string& inputName = run.arg(0);

    LineWriter& outRN = run.output("outRN.epd");
    LineReader& in = run.input(inputName, Passes::Two);
    std::int64_t counter = 0;
    std::int64_t number_picked = 0;

    // Counting pass: no report of it can arise, so no line is kept for one.
    run.phase(firstPass, [&] {
        run.checkOutputConflict({inputName});
        in.open();
        while (run.readLine(in)) ++counter;
    });

    // Outside every phase: a malformed count is an unhandled failure.
    in.close();
    run.inputLineCounter = 0;
    const std::int64_t inum_random_lines = run.args().size() == 2 ? numberArgument(run.arg(1)) : counter;
    if (inum_random_lines > counter) {
        message("\nRequested random lines exceeds number of lines in " + inputName);
        stop(1);
    }
    // The draw's bound is a 31-bit number.
    if (counter > std::numeric_limits<std::int32_t>::max()) throw std::length_error("input too large");

    // The drawn order depends only on the number of lines, so it is drawn before the lines
    // are read again, and only the lines drawn are kept: a small sample of a large file
    // takes little memory. Drawing writes nothing, so nothing shows of the change in order.
    DrawWithoutRepetition draw(rand, static_cast<std::int32_t>(counter));
    std::vector<std::int32_t> order;
    const std::int64_t wanted = std::max<std::int64_t>(inum_random_lines, 0);
    order.reserve(static_cast<std::size_t>(wanted));
    while (static_cast<std::int64_t>(order.size()) < wanted) order.push_back(draw.next());
    LineStore Lines(wanted + 1);  // the lines drawn, in input order

    run.phase(secondPass, [&] {
        in.open();
        // Exactly counter lines; an input that ends earlier leaves the other places empty.
        for (std::int32_t i = 0; i < counter; ++i) {
            std::string_view line = run.requireLine(in);
            if (draw.taken(i)) Lines.push(stripBom(line));
        }
    });
    in.close();

    run.closingPhase(drawing, [&] {
        outRN.create();
        // Lines are looked up a batch ahead of their writing, so that the batch's lines, far
        // apart in memory, are fetched together rather than one after another.
        std::array<std::string_view, 64> picked;
        while (number_picked < inum_random_lines) {
            const std::size_t n = static_cast<std::size_t>(
                std::min<std::int64_t>(picked.size(), inum_random_lines - number_picked));
            for (std::size_t i = 0; i < n; ++i) {
                const std::int64_t rank = draw.rankBelow(order[static_cast<std::size_t>(number_picked) + i]);
                picked[i] = rank < Lines.size() ? Lines[rank] : std::string_view{};
            }
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t at = 0; at < picked[i].size(); at += 64) __builtin_prefetch(picked[i].data() + at);
            for (std::size_t i = 0; i < n; ++i) {
                ++number_picked;
                outRN.line(picked[i]);
            }
        }
        run.summary({
            "\nNumber of lines in " + inputName + " = " + decimal(counter),
            "\nNumber of lines in outRN.epd = " + decimal(number_picked),
            "\nfinished: be sure to rename/copy outRN.epd",
        });
        outRN.close();
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Skelmira", skelmira); }
