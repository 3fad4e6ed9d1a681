// Varnosk: copies an EPD file and replaces every false en-passant target square
// by "-": one where no pawn of the side to move stands beside the pawn that has
// just made its double step, where every such capture would leave the king
// attacked along a line, or which is not on the side's target rank.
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
    "\nVarnosk.exe 1.07",
    "\nsyntax: Varnosk filename.epd",
    "\noutput: outFaux.epd, manifest-fx",
};

const FailureSet readingFailures{.missingToken = NoToken::Plain, .fileNotFound = NotFound::Short};
const FailureSet closingFailures{.missingToken = NoToken::LineFeed};

// What differs between the two sides in both tests.
struct Side {
    char targetRank;   // rank of the target square, as its digit
    int pawnRank;      // rank of the capturing pawn (and of the captured one)
    std::int32_t pawn;  // the capturing pawn
};
constexpr Side white{'6', 5, 'P'};
constexpr Side black{'3', 4, 'p'};

// The file (1..8) of t4 when it is one of "a6".."h6" ("a3".."h3"), else 0.
int targetFile(std::string_view t4, char targetRank) {
    if (t4.size() == 2 && t4[0] >= 'a' && t4[0] <= 'h' && t4[1] == targetRank) return t4[0] - 'a' + 1;
    return 0;
}

// A target on the a-file has no left candidate, one on the h-file no right one;
// the grid's border makes file 0 and 9 read as empty anyway.
bool pawnOn(const boardGrid& B, int file, int rank, std::int32_t pawn) {
    return file >= 1 && file <= 8 && B[file][rank] == pawn;
}

// The pieces that attack one king along a line.
struct Attackers {
    std::int32_t king, bishop, rook, queen;
};
constexpr Attackers againstWhite{'K', 'b', 'r', 'q'};
constexpr Attackers againstBlack{'k', 'B', 'R', 'Q'};

struct Ray {
    int df, dr;
    bool diagonal;
};
constexpr Ray rays[] = {{1, 1, true},   {1, -1, true}, {-1, -1, true}, {-1, 1, true},
                        {0, 1, false},  {0, -1, false}, {1, 0, false},  {-1, 0, false}};

// Each ray runs from the king over empty cells; only the first piece on it counts.
bool attackedAlongLine(const boardGrid& B, int kc, int kr, const Attackers& a) {
    for (const Ray& ray : rays) {
        int f = kc + ray.df;
        int r = kr + ray.dr;
        while (f >= 1 && f <= 8 && r >= 1 && r <= 8 && B[f][r] == 0) {
            f += ray.df;
            r += ray.dr;
        }
        if (f < 1 || f > 8 || r < 1 || r > 8) continue;
        std::int32_t piece = B[f][r];
        if (piece == a.queen || piece == (ray.diagonal ? a.bishop : a.rook)) return true;
    }
    return false;
}

// True when the capture from [p_c][p_r] to [ep_c][ep_r] is illegal: the king is
// attacked along a line before it, or after it on B, which is left showing the
// capture. With several kings the last one in file-then-rank order counts; a
// board without a king of the mover has none to expose, so the capture stands.
bool lineTest(int ep_c, int ep_r, int p_c, int p_r, int capturedRank, boardGrid& B, const Attackers& a) {
    int K_c = 0, K_r = 0;
    for (int f = 1; f <= 8; ++f)
        for (int r = 1; r <= 8; ++r)
            if (B[f][r] == a.king) {
                K_c = f;
                K_r = r;
            }
    if (K_c == 0) return false;
    if (attackedAlongLine(B, K_c, K_r, a)) return true;
    B[ep_c][ep_r] = B[p_c][p_r];
    B[p_c][p_r] = 0;
    B[ep_c][capturedRank] = 0;
    return attackedAlongLine(B, K_c, K_r, a);
}

// Named for the question they answer in the test: true means the capture is illegal.
bool isLegal_w(int ep_c, int ep_r, int p_c, int p_r, boardGrid& B) {
    return lineTest(ep_c, ep_r, p_c, p_r, ep_r - 1, B, againstWhite);
}

bool isLegal_b(int ep_c, int ep_r, int p_c, int p_r, boardGrid& B) {
    return lineTest(ep_c, ep_r, p_c, p_r, ep_r + 1, B, againstBlack);
}

void varnosk(Run& run) {
    run.requireArgCount({1}, usage);
    const std::string& inputName = run.arg(0);

    LineWriter& outFaux = run.output("outFaux.epd");
    LineWriter& manifest = run.output("manifest-fx");
    LineReader& in = run.input(inputName);
    std::int64_t numin = 0, numout = 0, epin = 0, removeCounter = 0, epout = 0;

    run.phase(readingFailures, [&] {
        run.checkOutputConflict({inputName});
        in.open();
        outFaux.create();
        manifest.create();

        PositionFields record;
        squareArray A{};
        boardGrid B{};
        std::string Lcurr_new, TN;

        auto writeRemoval = [&](std::string_view Lcurr, bool newFirst) {
            outFaux.line(Lcurr_new);
            ++numout;
            manifest.text("\nInput Line Number: ");
            manifest.number(run.inputLineCounter);
            manifest.line();
            manifest.line(newFirst ? std::string_view(Lcurr_new) : Lcurr);
            manifest.line(newFirst ? Lcurr : std::string_view(Lcurr_new));
            manifest.line();
            ++removeCounter;
        };

        while (auto raw = run.readLine(in)) {
            std::string_view Lcurr = run.holdCurrentLine(stripBom(trim(*raw)));
            if (Lcurr.empty()) {
                outFaux.line();
                continue;
            }
            ++numin;
            bool change = false;
            bool change2 = false;
            // Most records have no target square and are copied as read: their
            // operations need not be split. A line of one to three tokens leaves
            // the en-passant field empty.
            record.split(Lcurr);
            if (charAt(record.T4, 0) == '-') {
                outFaux.line(Lcurr);
                ++numout;
                continue;
            }
            ++epin;
            fillSquareArray(A, record.T1);
            Lcurr_new.clear();
            Lcurr_new.append(record.T1).append(1, ' ').append(record.T2).append(1, ' ').append(record.T3);
            Lcurr_new.append(" - ").append(record.operations(TN));

            unsigned char mover = charAt(record.T2, 0);
            bool isWhite = mover == 'w';
            if (!isWhite && mover != 'b') {
                // A side to move that is neither colour gives no capture to judge:
                // the record is kept as it is.
                outFaux.line(Lcurr);
                ++numout;
                ++epout;
                continue;
            }
            const Side& side = isWhite ? white : black;
            int c = targetFile(record.T4, side.targetRank);

            B = createArray(A);
            if (c != 0 && !pawnOn(B, c - 1, side.pawnRank, side.pawn) && !pawnOn(B, c + 1, side.pawnRank, side.pawn))
                change = true;
            if (change) {
                writeRemoval(Lcurr, false);
                continue;
            }

            change2 = true;
            if (c != 0) {
                auto isLegal = isWhite ? isLegal_w : isLegal_b;
                int epRank = side.targetRank - '0';
                if (pawnOn(B, c - 1, side.pawnRank, side.pawn)) change2 = isLegal(c, epRank, c - 1, side.pawnRank, B);
                // The left capture leaves the right candidate's cell as it was.
                if (change2 && pawnOn(B, c + 1, side.pawnRank, side.pawn)) {
                    B = createArray(A);
                    change2 = isLegal(c, epRank, c + 1, side.pawnRank, B);
                }
            }
            if (change2) {
                writeRemoval(Lcurr, !isWhite);
            } else {
                outFaux.line(Lcurr);
                ++numout;
                ++epout;
            }
        }
    });

    run.closingPhase(closingFailures, [&] {
        outFaux.close();
        manifest.close();
        in.close();
        run.summary({
            "\nNumber of records in " + inputName + " = " + decimal(numin),
            "\nNumber of records in outFaux.epd = " + decimal(numout),
            "\nNumber of input \"En Passant\" target squares = " + decimal(epin),
            "\nNumber of false \"En Passant\" target squares removed = " + decimal(removeCounter),
            "\nNumber of output \"En Passant\" target squares = " + decimal(epout),
            "\nfinished: be sure to rename/copy outFaux.epd, manifest-fx",
        });
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Varnosk", varnosk); }
