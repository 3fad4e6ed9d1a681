// Brennock: sets the castling availability of every record to the rights that
// the placement allows (king and rook on their home squares), and lists the
// records whose castling field changed.
#include <array>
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

// The four rights as bits, in the order their letters stand in a field.
constexpr unsigned rightK = 8, rightQ = 4, rightk = 2, rightq = 1;

// The sixteen standard forms, each at the bits of the rights it holds.
constexpr std::string_view standardForms[16] = {"-",  "q",   "k",   "kq",  "Q",   "Qq",  "Qk",   "Qkq",
                                                "K",  "Kq",  "Kk",  "Kkq", "KQ",  "KQq", "KQk",  "KQkq"};

// The bit of each castling letter, 0 for any other byte.
constexpr auto rightOf = [] {
    std::array<unsigned char, 256> bits{};
    bits['K'] = rightK;
    bits['Q'] = rightQ;
    bits['k'] = rightk;
    bits['q'] = rightq;
    return bits;
}();

// The rights of a field in a standard form ("-", or a non-empty selection of K, Q, k,
// q in that order); -1 for any other field.
int standardRights(std::string_view t3) {
    if (t3 == "-") return 0;
    if (t3.empty()) return -1;
    unsigned rights = 0, last = 16;  // the bit of the letter before: each must be lower
    for (char c : t3) {
        const unsigned bit = rightOf[static_cast<unsigned char>(c)];
        if (bit == 0 || bit >= last) return -1;
        rights |= bit;
        last = bit;
    }
    return static_cast<int>(rights);
}

// The kings' and rooks' home squares: a8, e8, h8 for Black, a1, e1, h1 for White.
constexpr EdgeRankPattern homes{.eighth = {'r', 0, 0, 0, 'k', 0, 0, 'r'}, .first = {'R', 0, 0, 0, 'K', 0, 0, 'R'}};
constexpr std::uint16_t a8 = 1u << 0, e8 = 1u << 4, h8 = 1u << 7, a1 = 1u << 8, e1 = 1u << 12, h1 = 1u << 15;

// The rights the placement allows: a king and its rook on their home squares.
unsigned allowedRights(std::uint16_t home) {
    auto both = [home](std::uint16_t king, std::uint16_t rook) { return (home & king) != 0 && (home & rook) != 0; };
    return (both(e1, h1) ? rightK : 0) | (both(e1, a1) ? rightQ : 0) | (both(e8, h8) ? rightk : 0) |
           (both(e8, a8) ? rightq : 0);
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
        std::string key, TN, R;

        while (auto raw = run.readLine(in)) {
            std::string_view Lcurr = run.holdCurrentLine(stripBom(trim(*raw)), in);
            if (Lcurr.empty()) {
                outCP.line();
                continue;
            }
            ++numin;
            bool rebuilt;
            if (!record.split(Lcurr, rebuilt)) {
                // No fields to rebuild: the line is kept as it came.
                outCP.line(Lcurr);
                ++numout;
                continue;
            }
            // Six cells of the grid decide, the kings' and the rooks' home squares, read
            // straight from the placement: [5][8], [1][8], [8][8] of Black and [5][1],
            // [1][1], [8][1] of White. The placement is read in place, in the line.
            const std::string_view fromT1 = Lcurr.substr(static_cast<std::size_t>(record.T1.data() - Lcurr.data()));
            const std::uint16_t home = edgeRankMatches(fromT1, record.T1.size(), homes);
            const unsigned allowed = allowedRights(home);
            const int rights = standardRights(record.T3);
            const bool change = rights >= 0 && static_cast<unsigned>(rights) != allowed;

            ++numout;
            if (!change) {
                // The rebuild of an unchanged record is the line itself when its tokens
                // already stand with single blanks, as they nearly always do.
                if (rebuilt) outCP.line(Lcurr);
                else outCP.line(record.key(key), record.operations(TN));
                continue;
            }
            R.clear();
            appendPositionKey(R, record.T1, record.T2, standardForms[allowed], record.T4);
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
