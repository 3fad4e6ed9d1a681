// Kelthorn: sorts the records whose material, kings aside, cannot mate (bare kings, a
// lone bishop, a lone knight, two knights against a bare king) into one file per class,
// with the game number of each in a list per class.
#include <array>
#include <cstdint>
#include <string_view>

#include "epd.hpp"
#include "gamenumbers.hpp"
#include "piececount.hpp"
#include "run.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nKelthorn 1.01",
    "\nsyntax: Kelthorn filename.epd",
    "\nexample: Kelthorn alpha.epd",
    "\noutput: outUT.epd, outU0.epd, outU1.epd, outU2.epd, outU3.epd,",
    "    numsT, nums0, nums1, nums2, nums3",
};

const FailureSet failures{.missingToken = NoToken::Silent, .fileNotFound = NotFound::Long};

// The seven signatures of insufficient material: every count 0 but at most one, and
// the class each belongs to.
struct Signature {
    PieceCounts counts;
    int classIndex;
};
constexpr Signature signature(char letter, int count, int classIndex) {
    Signature row{{}, classIndex};
    if (letter) row.counts[piecePlaces[static_cast<unsigned char>(letter)]] = count;
    return row;
}
constexpr std::array<Signature, 7> M = {
    signature(0, 0, 0),                         // bare kings
    signature('B', 1, 1), signature('b', 1, 1),  // a lone bishop
    signature('N', 1, 2), signature('n', 1, 2),  // a lone knight
    signature('N', 2, 3), signature('n', 2, 3),  // two knights of one side
};

// A pawn, queen or rook stands in no signature.
constexpr std::array<bool, pieceKinds + 1> inNoSignature = [] {
    std::array<bool, pieceKinds + 1> places{};
    for (unsigned char ch : std::string_view("PpQRqr")) places[piecePlaces[ch]] = true;
    return places;
}();

// Counts the piece letters of the line's first token (the placement) into n; false as
// soon as one rules out every signature, since most records hold a pawn or a rook among
// their first few bytes.
bool countMayMatch(std::string_view line, PieceCounts& n) {
    std::size_t i = 0;
    while (i < line.size() && isTokenSeparator(byteAt(line, i))) ++i;
    for (; i < line.size() && !isTokenSeparator(byteAt(line, i)); ++i) {
        const int place = piecePlaces[byteAt(line, i)];
        if (inNoSignature[place]) return false;
        ++n[place];
    }
    return true;
}

bool matches(const Signature& row, const PieceCounts& n) {
    for (int i = 0; i < pieceKinds; ++i)
        if (row.counts[i] != n[i]) return false;
    return true;
}

void kelthorn(Run& run) {
    run.requireArgCount({1}, usage);
    const std::string& inputName = run.arg(0);

    std::array<LineWriter*, 4> classFile{&run.output("outU0.epd"), &run.output("outU1.epd"),
                                         &run.output("outU2.epd"), &run.output("outU3.epd")};
    LineWriter& outUT = run.output("outUT.epd");
    std::array<LineWriter*, 4> classList{&run.output("nums0"), &run.output("nums1"), &run.output("nums2"),
                                         &run.output("nums3")};
    LineWriter& numsT = run.output("numsT");
    LineReader& in = run.input(inputName);

    GameNumbers games;
    std::int64_t numRecords = 0;
    std::array<std::int64_t, 4> keepCount{};
    std::int64_t keepCountT = 0;

    run.phase(failures, [&] {
        run.checkOutputConflict({inputName});
        for (LineWriter* out : classFile) out->create();
        outUT.create();
        for (LineWriter* list : classList) list->create();
        numsT.create();
        in.open();
    });

    run.phase(failures, [&] {
        PieceCounts n{};
        while (auto raw = run.readLine(in)) {
            n.fill(0);
            std::string_view trimmed = trim(*raw);
            // Tested before the mark is stripped: a line of a mark alone is a record, not a game's end.
            if (games.blankStep(trimmed)) continue;
            ++numRecords;
            // Not kept as the current line: no failure that this loop can raise shows it.
            std::string_view line = stripBom(trimmed);
            // A placement that rules out every signature leaves the record unclassed whatever
            // its token count, so the count of tokens is taken only for a record that may match.
            if (!countMayMatch(line, n)) continue;
            if (countTokens(line, 4) < 4) continue;
            for (const Signature& row : M) {
                if (!matches(row, n)) continue;
                classFile[row.classIndex]->line(line);
                writeGameNumber(*classList[row.classIndex], games.gameNum);
                ++keepCount[row.classIndex];
                outUT.line(line);
                writeGameNumber(numsT, games.gameNum);
                ++keepCountT;
                break;
            }
        }
    });

    run.closingPhase(failures, [&] {
        for (LineWriter* out : classFile) out->close();
        outUT.close();
        for (LineWriter* list : classList) list->close();
        numsT.close();
        in.close();
        run.summary({
            "\nNumber of records in " + inputName + " is " + decimal(numRecords),
            "\nNumber of output records in outUT.epd is " + decimal(keepCountT),
            "\nNumber of output records in outU0.epd is " + decimal(keepCount[0]),
            "\nNumber of output records in outU1.epd is " + decimal(keepCount[1]),
            "\nNumber of output records in outU2.epd is " + decimal(keepCount[2]),
            "\nNumber of output records in outU3.epd is " + decimal(keepCount[3]),
            "\nfinished: be sure to rename/copy outUT.epd, outU0.epd, outU1.epd, ",
            "   outU2.epd, outU3.epd, numsT, nums0, nums1, nums2, nums3.",
        });
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Kelthorn", kelthorn); }
