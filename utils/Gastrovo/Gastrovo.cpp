// Gastrovo: every record of an EPD file as a PGN game that starts from its position
// and plays its principal variation, or else its best move; its "id" is the ID tag.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "epd.hpp"
#include "run.hpp"
#include "scan.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nGastrovo.exe 1.09",
    "\nsyntax: Gastrovo filename.epd",
    "\noutput: outEPD.pgn",
};

const FailureSet converting{.fileNotFound = NotFound::Short};

// The tags of every game, around its Round number and up to its FEN text.
constexpr std::string_view tagsBeforeRound =
    "[Event \"?\"]\r\n[Site \"?\"]\r\n[Date \"????.??.??\"]\r\n[Round \"";
constexpr std::string_view tagsAfterRound =
    "\"]\r\n[White \"?\"]\r\n[Black \"?\"]\r\n[Result \"*\"]\r\n[SetUp \"1\"]\r\n[FEN \"";

// The operations a game is made of. Each is named by the first token of the line equal
// to its opcode (the whole line is searched, the position fields included); a token may
// be an operand of one operation and the opcode of another.
struct Operations {
    std::vector<std::string_view> moves;  // of "pv", each less a final ";", empty ones dropped
    std::string_view bmMove;              // the token after the first "bm", less a final ";"
    std::vector<std::string_view> id;     // the operand tokens of "id", as written
    bool pv = false, hasBmMove = false;

    void read(std::string_view line) {
        moves.clear();
        id.clear();
        pv = hasBmMove = false;
        // Where each opcode ends: the opcodes are the only tokens of two bytes looked at.
        const char *pvEnd = nullptr, *bmEnd = nullptr, *idEnd = nullptr;
        scan::tokensOfLength(line, 2, [&](std::string_view token) {
            const char* after = token.data() + token.size();
            if (!pvEnd && token == "pv") pvEnd = after;
            else if (!bmEnd && token == "bm") bmEnd = after;
            else if (!idEnd && token == "id") idEnd = after;
            return !(pvEnd && bmEnd && idEnd);
        });
        const char* lineEnd = line.data() + line.size();
        // The operands: the tokens after the opcode, up to and including the first that
        // ends with ";", or to the end of the line.
        auto operands = [&](const char* from, auto take) {
            scan::Tokens tokens(std::string_view(from, static_cast<std::size_t>(lineEnd - from)));
            for (std::string_view token; tokens.next(token);) {
                const bool last = token.ends_with(';');
                take(token, last);
                if (last) break;
            }
        };
        if (pvEnd) {
            pv = true;
            operands(pvEnd, [&](std::string_view token, bool last) {
                if (last) token.remove_suffix(1);
                if (!token.empty()) moves.push_back(token);
            });
        } else if (bmEnd) {
            scan::Tokens tokens(std::string_view(bmEnd, static_cast<std::size_t>(lineEnd - bmEnd)));
            if ((hasBmMove = tokens.next(bmMove)) && bmMove.ends_with(';')) bmMove.remove_suffix(1);
        }
        if (idEnd) operands(idEnd, [&](std::string_view token, bool) { id.push_back(token); });
    }
};

void gastrovo(Run& run) {
    run.requireArgCount({1}, usage);
    const std::string& inputName = run.arg(0);

    LineWriter& out = run.output("outEPD.pgn");
    LineReader& in = run.input(inputName);
    std::int64_t rcounter = 0;
    std::int64_t gcounter = 0;

    run.phase(converting, [&] {
        run.checkOutputConflict({inputName});
        out.create();
        in.open();

        Operations operations;
        std::string Gtokens;
        while (auto raw = run.readLine(in)) {
            std::string_view Lcurr = trim(*raw);
            if (Lcurr.empty()) continue;
            Lcurr = stripBom(Lcurr);
            std::string_view T[4];
            const bool fields = scan::fourTokens(Lcurr, T) != nullptr;
            if (!fields) {
                for (std::string_view& t : T) t = {};
            } else {
                ++rcounter;
            }
            operations.read(Lcurr);
            const bool flagColor = T[1] == "b";

            std::span<const std::string_view> moveList(operations.moves);
            if (!operations.pv && operations.hasBmMove) moveList = std::span(&operations.bmMove, 1);

            out.text(tagsBeforeRound, rcounter, tagsAfterRound);
            // Halfmove clock 0, move 1; without position fields only "0 1" is left. The
            // text is trimmed, which matters only when the placement begins with a byte
            // of code 32 or below that is no separator.
            if (!fields) {
                out.line("0 1\"]");
            } else if (byteAt(T[0], 0) > 32) {
                out.line(T[0], ' ', T[1], ' ', T[2], ' ', T[3], " 0 1\"]");
            } else {
                Gtokens.clear();
                appendPositionKey(Gtokens, T[0], T[1], T[2], T[3]);
                Gtokens += " 0 1";
                out.line(trim(Gtokens), "\"]");
            }
            // The tag holds the operand as written, quotes included, without the ";"
            // that ends the operation (when the operation has one).
            if (!operations.id.empty()) {
                out.text("[ID ");
                for (std::size_t i = 0; i < operations.id.size(); ++i) {
                    std::string_view token = operations.id[i];
                    if (i + 1 == operations.id.size() && token.ends_with(';')) token.remove_suffix(1);
                    if (i > 0) out.text(' ');
                    out.text(token);
                }
                out.line("]");
            }
            out.line();

            // Twelve plies to a movetext line; Black to move opens with "1..." and
            // so fills its first line with eleven.
            std::int64_t moveNumber = 1;
            std::int64_t plyCounter = 0;
            for (std::size_t i = 0; i < moveList.size(); ++i) {
                if (i == 0) {
                    if (flagColor) {
                        out.text("1... ");
                        plyCounter = 1;
                    } else {
                        out.text("1. ");
                    }
                    moveNumber = 2;
                } else if (plyCounter % 2 == 0) {
                    out.text(moveNumber, ". ");
                    ++moveNumber;
                }
                out.text(moveList[i], ' ');
                ++plyCounter;
                if (plyCounter % 12 == 0) out.line();
            }
            out.line("*");
            out.line();
            ++gcounter;
        }
    });

    out.close();
    in.close();
    run.summary({
        "\nNumber of records in " + inputName + " = " + decimal(rcounter),
        "\nNumber of games in outEPD.pgn = " + decimal(gcounter),
        "\nfinished: be sure to rename/copy outEPD.pgn",
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Gastrovo", gastrovo); }
