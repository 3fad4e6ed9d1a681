// Nobrisk: sorts every line by the surplus pieces of its position, the pieces beyond a
// side's initial set that only a promotion brings: none, one, or two and more.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "epd.hpp"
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
constexpr std::string_view letters = "QNBRqnbr";
constexpr std::array<std::int64_t, 8> initialSet = {1, 2, 2, 2, 1, 2, 2, 2};

// Each letter's count is kept in a byte of its own of a 64-bit sum, so that a byte of the
// placement costs one addition (a count table bumped byte by byte stalls on the place
// that takes every pawn, king, digit and "/"). Four sums take turns, so that the
// additions do not wait on one another, and they are taken apart every 255 bytes, before
// a byte of any of them could overflow.
constexpr std::array<std::uint64_t, 256> increments = [] {
    std::array<std::uint64_t, 256> inc{};
    for (std::size_t i = 0; i < letters.size(); ++i) inc[static_cast<unsigned char>(letters[i])] = 1ULL << (8 * i);
    return inc;
}();

using Counts = std::array<std::int64_t, 8>;

void addPacked(std::uint64_t packed, Counts& B) {
    for (std::size_t i = 0; i < B.size(); ++i) B[i] += (packed >> (8 * i)) & 0xFF;
}

// Counts the eight letters of the placement into B.
void countLetters(std::string_view T1, Counts& B) {
    for (std::size_t begin = 0; begin < T1.size(); begin += 255) {
        const std::string_view part = T1.substr(begin, 255);
        std::uint64_t sum[4] = {};
        std::size_t i = 0;
        for (; i + 4 <= part.size(); i += 4)
            for (int k = 0; k < 4; ++k) sum[k] += increments[byteAt(part, i + k)];
        for (; i < part.size(); ++i) sum[0] += increments[byteAt(part, i)];
        addPacked(sum[0] + sum[1] + sum[2] + sum[3], B);
    }
}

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

        Counts B;
        while (auto raw = run.readLine(in)) {
            B.fill(0);
            // Not kept as the current line: no failure that this loop can raise shows it.
            std::string_view line = stripBom(trim(*raw));
            // No blank test: a blank line is classed like a line without pieces.
            ++num_records;
            const std::string_view T1 = firstToken(line);
            countLetters(T1, B);
            // The larger surplus of the two sides, two and more taken as two.
            std::int64_t worse = std::min<std::int64_t>(2, std::max(surplus(B, 0), surplus(B, 4)));
            // A line of fewer than four tokens keeps its counts at 0; the tokens after the
            // placement are counted only where that changes the class.
            if (worse > 0 && countTokens(restAfter(line, T1), 3) < 3) worse = 0;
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
