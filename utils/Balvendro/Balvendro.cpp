// Balvendro: selects the records in which the black king stands on a lower rank
// than the white king, that is, the kings have passed each other.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "epd.hpp"
#include "run.hpp"
#include "scan.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nBalvendro 1.00",
    "\nsyntax: Balvendro filename.epd",
    "\nexample: Balvendro alpha.epd",
    "\noutput: outG.epd, excludeG.epd",
};

const FailureSet failures{.missingToken = NoToken::Silent, .fileNotFound = NotFound::Long};

// The rank of the last king letter of the placement, 0 when it has none: 8, one lower for
// each "/" before it, and 1 for every rank after the seventh "/". Only the last one counts,
// so the field is searched from its end, and the "/" before it are counted in one sweep.
int lastRankOf(std::string_view t1, char king) {
    const void* hit = memrchr(t1.data(), king, t1.size());
    if (!hit) return 0;
    const auto slashes = std::count(t1.data(), static_cast<const char*>(hit), '/');
    return slashes >= 7 ? 1 : 8 - static_cast<int>(slashes);
}

struct KingRanks {
    int white, black;
};

// Both kings' ranks as lastRankOf gives them; a placement of up to 64 bytes (nearly
// every one) from one mask of its "/" and one of each king letter.
KingRanks kingRanks(std::string_view t1) {
    if (t1.size() > 64) return {lastRankOf(t1, 'K'), lastRankOf(t1, 'k')};
    const std::uint64_t slashes = scan::maskOf<scan::bytesEqualTo<'/'>>(t1.data(), t1.size());
    auto rankOf = [slashes](std::uint64_t kings) {
        if (kings == 0) return 0;
        const unsigned last = 63 - static_cast<unsigned>(__builtin_clzll(kings));
        const std::size_t before = scan::bitCount(slashes & ((std::uint64_t{1} << last) - 1));
        return before >= 7 ? 1 : 8 - static_cast<int>(before);
    };
    return {rankOf(scan::maskOf<scan::bytesEqualTo<'K'>>(t1.data(), t1.size())),
            rankOf(scan::maskOf<scan::bytesEqualTo<'k'>>(t1.data(), t1.size()))};
}

void balvendro(Run& run) {
    run.requireArgCount({1}, usage);
    const std::string& inputName = run.arg(0);

    LineWriter& outG = run.output("outG.epd");
    LineWriter& excludeG = run.output("excludeG.epd");
    LineReader& in = run.input(inputName);
    std::int64_t numRecords = 0;
    std::int64_t keepCount = 0;

    run.phase(failures, [&] {
        run.checkOutputConflict({inputName});
        outG.create();
        excludeG.create();
        in.open();

        std::string_view fields[4];
        while (auto raw = run.readLine(in)) {
            std::string_view trimmed = trim(*raw);
            std::string_view line = run.holdCurrentLine(stripBom(trimmed));
            // Tested before the mark is stripped: a line holding only a mark is a record.
            if (trimmed.empty()) continue;
            ++numRecords;
            if (!splitPositionFields(line, fields)) continue;
            const auto [whiteKingRank, blackKingRank] = kingRanks(fields[0]);
            if (whiteKingRank == 0 || blackKingRank == 0) {
                message("\nError in king rank");
                stop(1);
            }
            if (blackKingRank < whiteKingRank) {
                outG.line(line);
                ++keepCount;
            } else {
                excludeG.line(line);
            }
        }
    });

    run.closingPhase(failures, [&] {
        outG.close();
        excludeG.close();
        in.close();
        run.summary({
            "\nNumber of records in " + inputName + " is " + decimal(numRecords),
            "\nNumber of records in outG.epd is " + decimal(keepCount),
            "\nfinished: be sure to rename/copy outG.epd and excludeG.epd",
        });
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Balvendro", balvendro); }
