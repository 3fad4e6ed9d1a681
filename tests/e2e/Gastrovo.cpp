// Gastrovo: every record as a PGN game from its position.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "runner.hpp"

using namespace e2e;

namespace {

const std::string usage = messages({"\nGastrovo.exe 1.09", "\nsyntax: Gastrovo filename.epd", "\noutput: outEPD.pgn"});
const std::string bom = "\xEF\xBB\xBF";
const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
const std::string afterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3";

std::string summary(const std::string& input, int records, int games) {
    return messages({"\nNumber of records in " + input + " = " + std::to_string(records),
                     "\nNumber of games in outEPD.pgn = " + std::to_string(games),
                     "\nfinished: be sure to rename/copy outEPD.pgn"});
}

// One game as written: the seven tags, SetUp and FEN, an optional ID tag, an empty line,
// the movetext lines and an empty line.
std::string game(int round, const std::string& fen, const std::vector<std::string>& movetext,
                 const std::string& id = "") {
    std::string g = lines({"[Event \"?\"]", "[Site \"?\"]", "[Date \"????.??.??\"]",
                           "[Round \"" + std::to_string(round) + "\"]", "[White \"?\"]", "[Black \"?\"]",
                           "[Result \"*\"]", "[SetUp \"1\"]", "[FEN \"" + fen + "\"]"});
    if (!id.empty()) g += "[ID " + id + "]\r\n";
    g += "\r\n";
    for (const std::string& l : movetext) g += l + "\r\n";
    return g + "\r\n";
}

Case convert(std::string name, const std::string& input, int records, int games, const std::string& pgn) {
    return {.name = std::move(name), .program = "Gastrovo", .args = {"f.epd"}, .inputs = {{"f.epd", input}},
            .console = summary("f.epd", records, games), .outputs = {{"outEPD.pgn", pgn}}};
}

std::vector<Case> GastrovoCases() {
    const std::string fen = start + " 0 1";
    const std::string blackFen = afterE4 + " 0 1";
    return {
        {.name = "no_arguments_prints_usage", .program = "Gastrovo", .console = usage, .status = 1,
         .absent = {"outEPD.pgn"}},
        {.name = "two_arguments_print_usage", .program = "Gastrovo", .args = {"a.epd", "b.epd"},
         .inputs = {{"a.epd", start + "\r\n"}}, .console = usage, .status = 1, .absent = {"outEPD.pgn"}},
        {.name = "input_named_like_the_output", .program = "Gastrovo", .args = {"outepd.PGN"},
         .inputs = {{"outepd.PGN", start + "\r\n"}, {"outEPD.pgn", "keep\r\n"}},
         .console = messages({"\nInput filename conflicts with an output filename."}), .status = 1,
         .outputs = {{"outEPD.pgn", "keep\r\n"}}},
        {.name = "missing_input_leaves_an_empty_output", .program = "Gastrovo", .args = {"none.epd"},
         .console = messages({"File not found!"}), .status = 1, .outputs = {{"outEPD.pgn", ""}}},
        convert("empty_input", "", 0, 0, ""),
        convert("blank_lines_only", "\r\n \t \r\n\n", 0, 0, ""),
        convert("white_to_move_principal_variation", start + " pv e4 e5 Nf3;\r\n", 1, 1,
                game(1, fen, {"1. e4 e5 2. Nf3 *"})),
        convert("black_to_move_principal_variation", afterE4 + " pv e5 Nf3 Nc6;\r\n", 1, 1,
                game(1, blackFen, {"1... e5 2. Nf3 Nc6 *"})),
        // The variation wins over the best move wherever the two stand; it ends at the
        // first token that ends with ";".
        convert("variation_before_best_move",
                start + " bm d4; ce 20; pv e4 e5;\r\n" + start + " pv c4 e5; bm d4;\r\n", 2, 2,
                game(1, fen, {"1. e4 e5 *"}) + game(2, fen, {"1. c4 e5 *"})),
        convert("best_move_only", start + " bm Nf3;\r\n" + start + " bm Nf3 Nc3;\r\n" + start + " ce 3; bm\r\n", 3, 3,
                game(1, fen, {"1. Nf3 *"}) + game(2, fen, {"1. Nf3 *"}) + game(3, fen, {"*"})),
        // A best move that is only the ";" ending the operation is an empty move, still
        // numbered (only a variation drops its empty moves).
        convert("best_move_that_is_a_lone_semicolon", start + " bm ; ce 5;\r\n", 1, 1, game(1, fen, {"1.  *"})),
        convert("variation_without_final_semicolon", start + " pv e4 e5 Nf3\r\n", 1, 1,
                game(1, fen, {"1. e4 e5 2. Nf3 *"})),
        convert("lone_semicolon_is_dropped", start + " pv e4 ; id \"x\";\r\n", 1, 1,
                game(1, fen, {"1. e4 *"}, "\"x\"")),
        // A "pv" at the end of the line gives no moves, and the best move is not used.
        convert("pv_as_last_token", start + " bm Nf3; pv\r\n", 1, 1, game(1, fen, {"*"})),
        convert("no_moves", start + " ce 12;\r\n", 1, 1, game(1, fen, {"*"})),
        convert("twelve_plies_white",
                start + " pv a1 a2 a3 a4 a5 a6 a7 a8 a9 a10 a11 a12;\r\n" + start +
                    " pv a1 a2 a3 a4 a5 a6 a7 a8 a9 a10 a11 a12 a13;\r\n",
                2, 2,
                game(1, fen, {"1. a1 a2 2. a3 a4 3. a5 a6 4. a7 a8 5. a9 a10 6. a11 a12 ", "*"}) +
                    game(2, fen, {"1. a1 a2 2. a3 a4 3. a5 a6 4. a7 a8 5. a9 a10 6. a11 a12 ", "7. a13 *"})),
        convert("eleven_plies_open_a_black_game",
                afterE4 + " pv b1 b2 b3 b4 b5 b6 b7 b8 b9 b10 b11;\r\n" + afterE4 +
                    " pv b1 b2 b3 b4 b5 b6 b7 b8 b9 b10 b11 b12;\r\n",
                2, 2,
                game(1, blackFen, {"1... b1 2. b2 b3 3. b4 b5 4. b6 b7 5. b8 b9 6. b10 b11 ", "*"}) +
                    game(2, blackFen, {"1... b1 2. b2 b3 3. b4 b5 4. b6 b7 5. b8 b9 6. b10 b11 ", "7. b12 *"})),
        convert("long_variation_takes_three_lines",
                start + " pv c1 c2 c3 c4 c5 c6 c7 c8 c9 c10 c11 c12 c13 c14 c15 c16 c17 c18 c19 c20 c21 c22 c23 c24 "
                        "c25;\r\n",
                1, 1,
                game(1, fen,
                     {"1. c1 c2 2. c3 c4 3. c5 c6 4. c7 c8 5. c9 c10 6. c11 c12 ",
                      "7. c13 c14 8. c15 c16 9. c17 c18 10. c19 c20 11. c21 c22 12. c23 c24 ", "13. c25 *"})),
        // The tag keeps the operand's quotes and single blanks; the closing ";" goes only
        // when it is there.
        convert("id_tags",
                start + " id \"abc\";\r\n" + start + " id  \"my \t id\"; bm e4;\r\n" + start + " bm e4; id \"end\"\r\n" +
                    start + " id \"x\" ;\r\n" + start + " id\r\n",
                5, 5,
                game(1, fen, {"*"}, "\"abc\"") + game(2, fen, {"1. e4 *"}, "\"my id\"") +
                    game(3, fen, {"1. e4 *"}, "\"end\"") + game(4, fen, {"*"}, "\"x\" ") + game(5, fen, {"*"})),
        // Fields are rejoined with single blanks; a side other than "b" is White's.
        convert("fields_rejoined_and_side_letters",
                "  " + std::string("8/8/8/8/8/8/8/K6k\tB  -   -  pv Ka2 Kg1;") + "  \r\n", 1, 1,
                game(1, "8/8/8/8/8/8/8/K6k B - - 0 1", {"1. Ka2 Kg1 *"})),
        // Short lines still give games, with the round of the last record before them.
        convert("short_lines_give_games",
                "pv e4;\r\n" + start + " bm d4;\r\n" + "x bm c4;\r\n" + bom + "\r\n", 1, 4,
                game(0, "0 1", {"1. e4 *"}) + game(1, fen, {"1. d4 *"}) + game(1, "0 1", {"1. c4 *"}) +
                    game(1, "0 1", {"*"})),
        convert("byte_order_mark_before_a_record", bom + afterE4 + " bm e5;\r\n", 1, 1,
                game(1, blackFen, {"1... e5 *"})),
        convert("carriage_return_endings_and_unended_last_line", start + " bm e4;\r\r" + afterE4 + " bm c5;", 2, 2,
                game(1, fen, {"1. e4 *"}) + game(2, blackFen, {"1... c5 *"})),
        convert("high_bytes_pass_through", start + " bm \xE9\xFF; id \"\xC3\xA9\";\r\n", 1, 1,
                game(1, fen, {"1. \xE9\xFF *"}, "\"\xC3\xA9\"")),
        {.name = "full_disk_is_reported_not_summarised", .program = "Gastrovo", .args = {"a.epd"},
         .inputs = {{"a.epd", start + " bm e4;\r\n"}}, .console = "", .status = 1, .stderrHas = "outEPD.pgn",
         .setup = [](const std::string& dir) { std::filesystem::create_symlink("/dev/full", dir + "/outEPD.pgn"); }},
    };
}

// The games made from real positions of real games (pgn-extract's EPD output, with
// their continuations in the game as "pv" and "bm") must read back without an error,
// all of them, and reach the positions that the games themselves reached.
TEST(GastrovoPgnExtract, GamesReadBackWithoutErrors) {
    const std::string tool = pgnExtract();
    if (tool.empty()) GTEST_SKIP() << "pgn-extract is not installed";

    char pattern[] = "/tmp/epd-gastrovo-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string records = fixture("analysed-positions.epd");
    ASSERT_FALSE(records.empty());
    writeFile(dir + "/analysed.epd", records);

    std::string out, err;
    ASSERT_EQ(runProgram(dir, "Gastrovo", {"analysed.epd"}, out, err), 0) << out << err;
    ASSERT_EQ(out, summary("analysed.epd", 7, 7));

    const std::string command = "cd '" + dir + "' && '" + tool +
                                "' -s -Wepd --nofauxep -l check.log -o check.epd outEPD.pgn >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Every game carries the result "*"; where its moves end in mate pgn-extract notes the
    // mismatch in a three-line warning. Anything else in its log is a fault.
    std::string complaints;
    {
        std::stringstream log(readFile(dir + "/check.log"));
        int skip = 0;
        for (std::string line; std::getline(log, line);) {
            if (line.starts_with("Warning: Result of * is inconsistent with checkmate")) skip = 3;
            if (skip > 0) {
                --skip;
                continue;
            }
            complaints += line + "\n";
        }
    }
    EXPECT_EQ(complaints, "") << "pgn-extract reported errors";

    // pgn-extract writes every position of a game and a blank line after it: the last
    // position of each game is the one its moves lead to.
    std::vector<std::string> finals;
    std::stringstream epd(readFile(dir + "/check.epd"));
    std::string line, last;
    while (std::getline(epd, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) {
            if (!last.empty()) finals.push_back(last);
            last.clear();
            continue;
        }
        std::stringstream fields(line);
        std::string f[4];
        fields >> f[0] >> f[1] >> f[2] >> f[3];
        last = f[0] + " " + f[1] + " " + f[2] + " " + f[3];
    }
    if (!last.empty()) finals.push_back(last);

    const std::vector<std::string> expected = {
        "rn1qkb1r/ppp2ppp/5n2/4p3/2B1P3/5Q2/PPP2PPP/RNB1K2R w KQkq -",  // Opera Game after 6...Nf6
        "rn1qkb1r/ppp2ppp/5n2/4p3/2B1P3/1Q6/PPP2PPP/RNB1K2R b KQkq -",  // after 7.Qb3
        "1n1Rkb1r/p4ppp/4q3/4p1B1/4P3/8/PPP2PPP/2K5 b k -",              // 17.Rd8#
        "1r3kr1/pbpBBp1p/1b3P2/8/8/2P2q2/P4PPP/3R2K1 b - -",            // Evergreen, 24.Bxe7#
        "rnbQkb1r/pp3ppp/2p5/4q3/4n3/8/PPPB1PPP/2KR1BNR b kq -",        // Reti-Tartakower, 9.Qd8+
        "rnbk1b1r/pp3ppp/2p5/4q3/4n3/8/PPPB1PPP/2KR1BNR w - -",         // 9...Kxd8
        "rnbB1b1r/ppk2ppp/2p5/4q3/4n3/8/PPP2PPP/2KR1BNR b - -",         // 11.Bd8#, no moves
    };
    EXPECT_EQ(finals, expected);

    if (!HasFailure()) std::filesystem::remove_all(dir);
}

}  // namespace

E2E_CASES(Gastrovo);
