// Stofferil: separates the records whose two sides differ in the number of pawns,
// knights, bishops, rooks or queens from those with the same number of each.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "epd.hpp"
#include "run.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nStofferil 1.05",
    "\nexample: Stofferil alpha.epd",
    "\noutput: outIM.epd, excludeIM.epd",
};

const FailureSet failures{.missingToken = NoToken::Silent, .fileNotFound = NotFound::Long};

constexpr int pieceKinds = 5;
constexpr int notCounted = 2 * pieceKinds;  // a spare place for every other byte keeps the count loop free of branches

// White's P N B R Q in places 0 to 4, Black's p n b r q in 5 to 9.
constexpr std::array<std::uint8_t, 256> piecePlaces = [] {
    std::array<std::uint8_t, 256> places{};
    places.fill(notCounted);
    constexpr std::string_view letters = "PNBRQpnbrq";
    for (std::size_t i = 0; i < letters.size(); ++i) places[static_cast<unsigned char>(letters[i])] = std::uint8_t(i);
    return places;
}();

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

        std::array<std::int64_t, 2 * pieceKinds + 1> n{};
        std::vector<std::string_view> tokens;
        while (auto raw = run.readLine(in)) {
            std::string_view trimmed = trim(*raw);
            std::string_view line = run.setCurrentLine(stripBom(trimmed));
            // Tested before the mark is stripped: a line holding only a mark is a record.
            if (trimmed.empty()) continue;
            ++numRecords;
            splitTokens(line, tokens, 4);
            if (tokens.size() < 4) continue;
            n.fill(0);
            for (unsigned char ch : tokens[0]) ++n[piecePlaces[ch]];
            bool equal = true;
            for (int i = 0; i < pieceKinds; ++i) equal = equal && n[i] == n[i + pieceKinds];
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
