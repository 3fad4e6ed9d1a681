// Brennock: sets the castling availability of every record to the rights that
// the placement allows (king and rook on their home squares), and lists the
// records whose castling field changed.
#include <cstdint>
#include <string>
#include <string_view>

#include "board.hpp"
#include "epd.hpp"
#include "fields.hpp"
#include "run.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nBrennock.exe 1.05",
    "\nsyntax: Brennock filename.epd",
    "\noutput: outCP.epd, manifest-cp",
};

const FailureSet readingFailures{.missingToken = NoToken::Plain, .fileNotFound = NotFound::Short};
const FailureSet closingFailures{.missingToken = NoToken::LineFeed};

// "-", or a non-empty selection of K, Q, k, q in that order.
bool isStandardForm(std::string_view t3) {
    if (t3 == "-") return true;
    if (t3.empty()) return false;
    int last = 0;  // the place in K, Q, k, q of the letter before
    for (char c : t3) {
        const int place = c == 'K' ? 1 : c == 'Q' ? 2 : c == 'k' ? 3 : c == 'q' ? 4 : 0;
        if (place <= last) return false;
        last = place;
    }
    return true;
}

void brennock(Run& run) {
    run.requireArgCount({1}, usage);
    const std::string& inputName = run.arg(0);

    LineWriter& outCP = run.output("outCP.epd");
    LineWriter& outCP2 = run.output("outCP2.epd");
    LineWriter& manifest = run.output("manifest-cp");
    LineReader& in = run.input(inputName);
    std::int64_t numin = 0, numout = 0, numrestored = 0;

    run.phase(readingFailures, [&] {
        run.checkOutputConflict({inputName});
        in.open();
        outCP.create();
        outCP2.create();
        manifest.create();

        PositionFields record;
        std::string T3, key, TN, R;

        while (auto raw = run.readLine(in)) {
            std::string_view Lcurr = run.holdCurrentLine(stripBom(trim(*raw)));
            if (Lcurr.empty()) {
                outCP.line();
                continue;
            }
            ++numin;
            if (!record.split(Lcurr)) {
                // No fields to rebuild: the line is kept as it came.
                outCP.line(Lcurr);
                ++numout;
                continue;
            }
            // Six cells of the grid decide, the kings' and the rooks' home squares, read
            // straight from the placement: [5][8], [1][8], [8][8] of Black and [5][1],
            // [1][1], [8][1] of White.
            const EdgeRanks ranks = readEdgeRanks(record.T1);
            const bool blackKing = ranks.eighth[4] == 'k', whiteKing = ranks.first[4] == 'K';
            const bool type1 = blackKing && ranks.eighth[0] == 'r';
            const bool type2 = blackKing && ranks.eighth[7] == 'r';
            const bool type3 = whiteKing && ranks.first[0] == 'R';
            const bool type4 = whiteKing && ranks.first[7] == 'R';

            bool change = false;
            if (isStandardForm(record.T3)) {
                T3.clear();
                if (type4) T3 += 'K';
                if (type3) T3 += 'Q';
                if (type2) T3 += 'k';
                if (type1) T3 += 'q';
                if (T3.empty()) T3 += '-';
                change = T3 != record.T3;
            }

            ++numout;
            if (!change) {
                // The rebuild of an unchanged record is the line itself when its tokens
                // already stand with single blanks, as they nearly always do.
                if (record.isRebuilt()) outCP.line(Lcurr);
                else outCP.line(record.key(key), record.operations(TN));
                continue;
            }
            R.clear();
            appendPositionKey(R, record.T1, record.T2, T3, record.T4);
            R += record.operations(TN);
            outCP.line(R);
            manifest.line("Line ", run.inputLineCounter);
            manifest.line(Lcurr);
            manifest.line(R);
            manifest.line();
            outCP2.line(R);
            ++numrestored;
        }
    });

    run.closingPhase(closingFailures, [&] {
        outCP.close();
        outCP2.close();
        manifest.close();
        in.close();
        run.summary({
            "\nNumber of records in " + inputName + " = " + decimal(numin),
            "\nNumber of records in outCP.epd = " + decimal(numout),
            "\nNumber of records in outCP2.epd = " + decimal(numrestored),
            "\nfinished: be sure to rename/copy outCP.epd, outCP2.epd, manifest-cp",
        });
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Brennock", brennock); }
