// Zoffel: writes the colour-reversed position of every record, and each record
// beside its reversal sorted by side to move.
#include <array>
#include <string>
#include <string_view>

#include "epd.hpp"
#include "run.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nZoffel 1.02",
    "\nsyntax: Zoffel filename.epd",
    "\nexample: Zoffel alpha.epd",
    "\noutput: outZ.epd, outZB.epd, outZW",
};

const FailureSet failures{.missingToken = NoToken::Silent, .fileNotFound = NotFound::Long};

constexpr char swapCase(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    return c;
}

// Only the twelve piece letters change colour; any other byte of a placement is no
// piece of either side and is copied as it is.
constexpr std::array<char, 256> pieceImage = [] {
    std::array<char, 256> image{};
    for (int c = 0; c < 256; ++c) image[c] = static_cast<char>(c);
    for (char c : std::string_view("PNBRQKpnbrqk")) image[static_cast<unsigned char>(c)] = swapCase(c);
    return image;
}();

// The rights of each colour pass to the other, written in the order K, Q, k, q.
struct CastlingImage {
    std::string_view field, image;
};
constexpr std::array<CastlingImage, 16> castlingTable = {{
    {"-", "-"},       {"KQkq", "KQkq"}, {"K", "k"},     {"k", "K"},     {"Q", "q"},     {"q", "Q"},
    {"KQ", "kq"},     {"kq", "KQ"},     {"Kk", "Kk"},   {"Qq", "Qq"},   {"Kq", "Qk"},   {"Qk", "Kq"},
    {"KQk", "Kkq"},   {"Kkq", "KQk"},   {"KQq", "Qkq"}, {"Qkq", "KQq"},
}};

void appendCastling(std::string& y, std::string_view t3) {
    for (const CastlingImage& entry : castlingTable) {
        if (entry.field == t3) {
            y += entry.image;
            return;
        }
    }
    // Not a standard form: the letters still change colour, in the order given.
    for (char c : t3) y += swapCase(c);
}

// The placement with every piece letter in the other colour and its eight ranks in reverse order.
void appendReversedPlacement(std::string& y, std::string_view t1, std::string& swapped) {
    // One pass: the letters change colour and the first seven "/" mark the cuts.
    swapped.resize(t1.size());
    std::array<std::size_t, 8> cut{};  // where each of the eight parts begins
    int cuts = 0;
    for (std::size_t i = 0; i < t1.size(); ++i) {
        char c = t1[i];
        swapped[i] = pieceImage[static_cast<unsigned char>(c)];
        if (c == '/' && cuts < 7) cut[++cuts] = i + 1;
    }
    if (cuts < 7) fail(Failure::StringIndex);
    std::string_view parts(swapped);
    y.append(parts.substr(cut[7]));
    for (int i = 6; i >= 0; --i) {
        y += '/';
        y.append(parts.substr(cut[i], cut[i + 1] - 1 - cut[i]));
    }
}

void appendEnPassant(std::string& y, std::string_view t4) {
    if (charAt(t4, 0) == '-') {
        y += '-';
        return;
    }
    unsigned char rank = charAt(t4, 1);
    y += t4[0];
    if (rank == '3') y += '6';
    else if (rank == '6') y += '3';
    else if (rank >= '1' && rank <= '8') y += static_cast<char>('1' + ('8' - rank));
    else y += static_cast<char>(rank);
}

void zoffel(Run& run) {
    run.requireArgCount({1}, usage);
    const std::string& inputName = run.arg(0);

    LineWriter& outZ = run.output("outZ.epd");
    LineWriter& outZB = run.output("outZB.epd");
    LineWriter& outZW = run.output("outZW.epd");
    LineReader& in = run.input(inputName);
    std::int64_t numRecords = 0;
    std::int64_t keepCount = 0;

    run.phase(failures, [&] {
        run.checkOutputConflict({inputName});
        outZ.create();
        outZB.create();
        outZW.create();
        in.open();

        std::string_view T[4];
        auto& [T1, T2, T3, T4] = T;
        std::string origEpd, y, swapped;
        while (auto raw = run.readLine(in)) {
            ++numRecords;
            std::string_view line = run.setCurrentLine(stripBom(trim(*raw)));
            if (line.empty()) continue;
            // The operations are dropped, so only the position fields are split off; a line
            // of three tokens or fewer leaves all four empty.
            splitPositionFields(line, T);
            std::string_view origMover = T2;
            origEpd.clear();
            appendPositionKey(origEpd, T1, T2, T3, T4);

            y.clear();
            appendReversedPlacement(y, T1, swapped);
            y += charAt(T2, 0) == 'w' ? " b " : " w ";
            appendCastling(y, T3);
            y += ' ';
            appendEnPassant(y, T4);

            outZ.line(y);
            if (origMover == "b") {
                outZB.line(origEpd);
                outZW.line(y);
            } else if (origMover == "w") {
                outZB.line(y);
                outZW.line(origEpd);
            }
            ++keepCount;
        }
    });

    run.closingPhase(failures, [&] {
        outZ.close();
        outZB.close();
        outZW.close();
        in.close();
        run.summary({
            "\nNumber of records in " + inputName + " is " + decimal(numRecords),
            "\nNumber of records in outZ.epd is " + decimal(keepCount),
            "\nfinished: be sure to rename/copy outZ.epd, outZB.epd, outZW.epd",
        });
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Zoffel", zoffel); }
