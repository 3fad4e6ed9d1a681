// Gastrovo: every record of an EPD file as a PGN game that starts from its position
// and plays its principal variation, or else its best move; its "id" is the ID tag.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "epd.hpp"
#include "run.hpp"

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

// The index of the first token equal to opcode, or the token count when none is.
std::size_t findOpcode(const std::vector<std::string_view>& tokens, std::string_view opcode) {
    std::size_t i = 0;
    while (i < tokens.size() && tokens[i] != opcode) ++i;
    return i;
}

// The operand tokens after tokens[op]: up to and including the first that ends the
// operation with ";", or to the end of the line.
std::size_t operandEnd(const std::vector<std::string_view>& tokens, std::size_t op) {
    std::size_t end = op + 1;
    while (end < tokens.size()) {
        if (tokens[end++].ends_with(';')) break;
    }
    return end;
}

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

        std::vector<std::string_view> tokens, moveList;
        std::string idList, Gtokens;
        while (auto raw = run.readLine(in)) {
            std::string_view Lcurr = trim(*raw);
            if (Lcurr.empty()) continue;
            Lcurr = stripBom(Lcurr);
            splitTokens(Lcurr, tokens);
            std::string_view T1, T2, T3, T4;
            if (tokens.size() > 3) {
                T1 = tokens[0];
                T2 = tokens[1];
                T3 = tokens[2];
                T4 = tokens[3];
                ++rcounter;
            }
            const bool flagColor = T2 == "b";

            moveList.clear();
            const std::size_t pv = findOpcode(tokens, "pv");
            if (pv < tokens.size()) {
                const std::size_t end = operandEnd(tokens, pv);
                for (std::size_t i = pv + 1; i < end; ++i) {
                    std::string_view move = tokens[i];
                    if (move.ends_with(';')) move.remove_suffix(1);
                    if (!move.empty()) moveList.push_back(move);
                }
            } else {
                const std::size_t bm = findOpcode(tokens, "bm");
                if (bm + 1 < tokens.size()) {
                    std::string_view move = tokens[bm + 1];
                    if (move.ends_with(';')) move.remove_suffix(1);
                    moveList.push_back(move);
                }
            }

            // The tag holds the operand as written, quotes included, without the ";"
            // that ends the operation (when the operation has one).
            idList.clear();
            const std::size_t id = findOpcode(tokens, "id");
            if (id < tokens.size()) {
                const std::size_t end = operandEnd(tokens, id);
                for (std::size_t i = id + 1; i < end; ++i) {
                    if (i > id + 1) idList += ' ';
                    idList += tokens[i];
                }
            }
            const bool hasId = id + 1 < tokens.size();
            if (idList.ends_with(';')) idList.pop_back();

            // Halfmove clock 0, move 1; without position fields only "0 1" is left.
            Gtokens.clear();
            appendPositionKey(Gtokens, T1, T2, T3, T4);
            Gtokens += " 0 1";

            out.text(tagsBeforeRound);
            out.number(rcounter);
            out.text(tagsAfterRound);
            out.line(trim(Gtokens), "\"]");
            if (hasId) out.line("[ID ", idList, "]");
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
                    out.number(moveNumber);
                    out.text(". ");
                    ++moveNumber;
                }
                out.text(moveList[i], " ");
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
