// Drasselt: the third and later occurrences of a position within one game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "runner.hpp"

using namespace e2e;

namespace {

const std::string usage =
    messages({"\nDrasselt.exe 1.05", "\nsyntax: pgn-extract -Wepd --nofauxep -s -otemp.epd filename.pgn",
              "\n        Drasselt temp.epd", "\n        Vostrigan numbers filename.pgn",
              "\noutput: manifest-3f, manifest-5f, numbers, outZ.pgn"});

std::string summary(int events, int games) {
    return messages({"\nNumber of 3-fold repetitions = " + std::to_string(events),
                     "\nNumber of games with a 3-fold repetition = " + std::to_string(games),
                     "\nfinished: be sure to rename/copy manifest-3f, manifest-5f, numbers"});
}

// An entry: three lines, the first beginning and the last ending with a line feed.
std::string entry(int game, int line, const std::string& key, int count) {
    return "\ngame = " + std::to_string(game) + " : lastline = " + std::to_string(line) + "\r\n" + key + "\r\n" +
           "number of occurrences = " + std::to_string(count) + "\n\r\n";
}

const std::string conflict = messages({"\nInput filename conflicts with an output filename."});
const std::string bom = "\xEF\xBB\xBF";
const std::vector<std::string> allOutputs = {"manifest-3f", "manifest-5f", "numbers"};

const std::string X = "4k3/8/8/8/8/8/8/4K3 w - -";
const std::string Y = "4k3/8/8/8/8/8/8/4K3 b - -";
const std::string Z = "4k3/8/8/8/8/8/3K4/8 b - -";

// A distinct position for each i.
std::string distinct(int i) { return "8/8/8/8/8/8/8/" + std::to_string(i) + " w - -"; }

// The records of distinct(from) to distinct(to), each followed by ops.
std::string manyLines(int from, int to, const std::string& ops = "") {
    std::string s;
    for (int i = from; i <= to; ++i) s += distinct(i) + ops + "\n";
    return s;
}

// Operations that make a record as long as pgn-extract writes them, 64 bytes and more.
const std::string ops = " c0 \"Paul Morphy-Duke Karl\"; c1 \"1-0\"; id \"0.0.1\";";

Case outputsCase(std::string name, std::string input, std::string console, std::string m3, std::string m5,
                 std::string numbers) {
    return {.name = std::move(name), .program = "Drasselt", .args = {"g.epd"}, .inputs = {{"g.epd", std::move(input)}},
            .console = std::move(console),
            .outputs = {{"manifest-3f", std::move(m3)}, {"manifest-5f", std::move(m5)}, {"numbers", std::move(numbers)}}};
}

// The positions of the fixture's games (checked against their moves):
// game 1, a Ruy Lopez in which both sides take a knight back and out again from move 6
// on; after 5...Be7 (P, lines 11, 15, 19, 23, 27), 6.Ne1 (A, lines 12, 16, 20, 24),
// 6...Ng8 (B, lines 13, 17, 21, 25) and 7.Nf3 (C, lines 14, 18, 22, 26).
const std::string P = "r1bqk2r/1pppbppp/p1n2n2/4p3/B3P3/5N2/PPPP1PPP/RNBQ1RK1 w kq -";
const std::string A = "r1bqk2r/1pppbppp/p1n2n2/4p3/B3P3/8/PPPP1PPP/RNBQNRK1 b kq -";
const std::string B = "r1bqk1nr/1pppbppp/p1n5/4p3/B3P3/8/PPPP1PPP/RNBQNRK1 w kq -";
const std::string C = "r1bqk1nr/1pppbppp/p1n5/4p3/B3P3/5N2/PPPP1PPP/RNBQ1RK1 b kq -";
// Game 2 (lines 29-57), a Queen's Gambit Declined: the position after 10...Qxe7 comes
// back after 12...Nd5 and 14...Nd5 (lines 49, 53, 57); the positions between stand
// twice each. Game 3 (lines 59-92), Morphy's Opera Game, repeats no position.
const std::string Q = "r1b2rk1/pp1nqppp/2p1p3/3n4/2BP4/2N1PN2/PP3PPP/2RQK2R w K -";

// count games of four kinds in turn, some with CR LF endings, every seventh followed
// by a second blank line (a game without positions of its own), the last followed by a
// blank line only when ended: the input and what each output gets, line by line.
struct ManyGames {
    std::string input, m3, m5, numbers;
    int lines = 0, events = 0, gamesWithEvents = 0;
    int nextGame = 1;  // the game of the next line: one more than the blank lines before it

    ManyGames(int count, bool ended) {
        const std::string bom = "\xEF\xBB\xBF";
        for (int g = 0; g < count; ++g) {
            const std::string end = g % 5 == 3 ? "\r\n" : "\n";
            std::vector<std::pair<std::string, std::string>> records;  // the line and its key
            switch (g % 4) {
                case 0:
                    records = {{X, X}, {Y, Y}, {X, X}, {Z, Z}, {X, X}, {X + ops, X}};
                    break;
                case 1:
                    for (int i = 1; i <= 6; ++i) records.push_back({distinct(i) + (i % 2 ? ops : ""), distinct(i)});
                    break;
                case 2:
                    for (int i = 0; i < 6; ++i) records.push_back({Y + ops, Y});
                    break;
                default:
                    records = {{bom + X, X}, {X, X}, {"  " + X + "  ", X}, {Y, Y}, {Z, Z}};
                    break;
            }
            std::map<std::string, int> seen;
            bool eventful = false;
            for (const auto& [line, key] : records) {
                input += line + end;
                ++lines;
                const int n = ++seen[key];
                if (n < 3) continue;
                m3 += entry(nextGame, lines, key, n);
                if (n > 4) m5 += entry(nextGame, lines, key, n);
                numbers += std::to_string(nextGame) + "\r\n";
                ++events;
                eventful = true;
            }
            if (eventful) ++gamesWithEvents;
            if (g + 1 == count && !ended) break;
            for (int blank = 0; blank < (g % 7 == 6 ? 2 : 1); ++blank) {
                input += (blank == 1 ? " \t" : "") + end;
                ++lines;
                ++nextGame;
            }
        }
    }
};

std::vector<Case> DrasseltCases() {
    const std::string big3000 = X + "\n" + X + "\n" + X + "\n" + manyLines(1, 2999);
    std::vector<Case> cases = {
        {.name = "no_arguments_print_usage", .program = "Drasselt", .console = usage, .status = 1,
         .absent = allOutputs},
        {.name = "two_arguments_print_usage", .program = "Drasselt", .args = {"a.epd", "b.epd"},
         .inputs = {{"a.epd", X + "\n"}, {"b.epd", X + "\n"}}, .console = usage, .status = 1, .absent = allOutputs},

        outputsCase("third_occurrence_is_an_event", lines({X, Y, X + " bm Kd2;", Y, X, ""}), summary(1, 1),
                    entry(1, 5, X, 3), "", lines({"1"})),
        // Operations and spacing make no difference; the key is written with single blanks.
        outputsCase("five_occurrences_whatever_spacing", lines({X, "  4k3/8/8/8/8/8/8/4K3\tw  -   - id \"2\";",
                                                                  X + " ce 0;", X + " \t", X + "  c0 x;"}),
                    summary(3, 1), entry(1, 3, X, 3) + entry(1, 4, X, 4) + entry(1, 5, X, 5), entry(1, 5, X, 5),
                    lines({"1", "1", "1"})),
        outputsCase("castling_and_en_passant_tell_positions_apart",
                    lines({X, "4k3/8/8/8/8/8/8/4K3 w K -", "4k3/8/8/8/8/8/8/4K3 w - e3", X,
                           "4k3/8/8/8/8/8/8/4K3 w K -", "4k3/8/8/8/8/8/8/4K3 w - e3"}),
                    summary(0, 0), "", "", ""),
        outputsCase("occurrences_count_per_game", lines({X, X, "", X, Y, "", Y, Y, ""}), summary(0, 0), "", "", ""),
        outputsCase("two_positions_in_one_game_count_one_game", lines({X, Y, X, Y, X, Y, "", Z, Z, Z}),
                    summary(3, 2), entry(1, 5, X, 3) + entry(1, 6, Y, 3) + entry(2, 10, Z, 3), "",
                    lines({"1", "1", "2"})),
        // A blank first line, two blank lines (one of blanks and a tab), and a last game
        // without its blank line: games 2, 4 and 5.
        outputsCase("game_numbers_follow_the_blank_lines", "\n" + X + "\n" + X + "\n" + X + "\n\n \t\n" + Y + "\r" +
                                                                Y + "\r\n" + Y + "\n\n" + Z + "\n" + Z + "\n" + Z,
                    summary(3, 3), entry(2, 4, X, 3) + entry(4, 9, Y, 3) + entry(5, 13, Z, 3), "",
                    lines({"2", "4", "5"})),
        outputsCase("no_blank_line_is_one_game", lines({Y, X, Y, X, Y}), summary(1, 1), entry(1, 5, Y, 3), "",
                    lines({"1"})),
        // A line of three tokens or fewer, and a line that is only a byte-order mark, belong
        // to the game and are never looked up; a mark before a record is removed.
        outputsCase("short_lines_count_in_their_game",
                    lines({X, bom, "a b c", X, "a b c", "a b c", bom + X, "", bom, bom, bom}), summary(1, 1),
                    entry(1, 7, X, 3), "", lines({"1"})),
        // The mark-only line is a line of game 1 in both passes: were the second pass to
        // pass it over as blank, game 1 would take the first X of game 2. Outputs left
        // from an earlier run are emptied.
        {.name = "mark_only_line_keeps_the_games_apart", .program = "Drasselt", .args = {"g.epd"},
         .inputs = {{"g.epd", lines({X, X, bom, "", X, X, X})}, {"manifest-3f", "old\r\n"},
                    {"manifest-5f", "old\r\n"}, {"numbers", "old\r\n"}},
         .console = summary(1, 1),
         .outputs = {{"manifest-3f", entry(2, 7, X, 3)}, {"manifest-5f", ""}, {"numbers", lines({"2"})}}},
        outputsCase("empty_input", "", summary(0, 0), "", "", ""),
        outputsCase("blank_lines_only", "\r\n \r\n\t\r\n", summary(0, 0), "", "", ""),
        outputsCase("bytes_above_127_are_kept", lines({"\xE9/8 w - -", "\xE9/8 w - - x;", "\xE9/8 w - -"}),
                    summary(1, 1), entry(1, 3, "\xE9/8 w - -", 3), "", lines({"1"})),

        // Capacities: 3000 positions a game, 500,000 games ended by a blank line.
        outputsCase("full_table_still_finds_and_the_next_game_starts_empty",
                    manyLines(1, 3000) + distinct(1) + "\n" + distinct(1) + "\n\n" + manyLines(1, 3) + X + "\n" + X +
                        "\n" + X + "\n",
                    summary(2, 2), entry(1, 3002, distinct(1), 3) + entry(2, 3009, X, 3), "", lines({"1", "2"})),
        {.name = "position_3001_of_a_game_is_refused", .program = "Drasselt", .args = {"g.epd"},
         .inputs = {{"g.epd", big3000 + distinct(3000) + " bm Kb2;\n" + X + "\n"}},
         .console = messages({"Array Index Out of Bounds error!", "line number 3003", distinct(3000)}), .status = 1,
         .outputs = {{"manifest-3f", entry(1, 3, X, 3)}, {"manifest-5f", ""}, {"numbers", lines({"1"})}}},
        // The same on records of pgn-extract's length, whose keys are read with the rest of
        // their lines.
        outputsCase("full_table_of_long_records_still_finds_and_the_next_game_starts_empty",
                    manyLines(1, 3000, ops) + distinct(1) + ops + "\n" + distinct(1) + ops + "\n\n" +
                        manyLines(1, 3, ops) + X + ops + "\n" + X + ops + "\n" + X + ops + "\n",
                    summary(2, 2), entry(1, 3002, distinct(1), 3) + entry(2, 3009, X, 3), "", lines({"1", "2"})),
        {.name = "long_record_3001_of_a_game_is_refused", .program = "Drasselt", .args = {"g.epd"},
         .inputs = {{"g.epd", X + ops + "\n" + X + ops + "\n" + X + ops + "\n" + manyLines(1, 2999, ops) +
                                  distinct(3000) + ops + "\n" + X + ops + "\n"}},
         .console = messages({"Array Index Out of Bounds error!", "line number 3003", distinct(3000)}), .status = 1,
         .outputs = {{"manifest-3f", entry(1, 3, X, 3)}, {"manifest-5f", ""}, {"numbers", lines({"1"})}}},
        outputsCase("games_500000_ended_by_blank_lines", std::string(500000, '\n') + X + "\n" + X + "\n" + X,
                    summary(1, 1), entry(500001, 500003, X, 3), "", lines({"500001"})),
        {.name = "blank_line_500001_is_refused_without_the_line", .program = "Drasselt", .args = {"g.epd"},
         .inputs = {{"g.epd", X + "\n" + X + "\n" + X + "\n" + std::string(500001, '\n')}},
         .console = messages({"Array Index Out of Bounds error!", "line number 500004"}), .status = 1,
         .outputs = {{"manifest-3f", ""}, {"manifest-5f", ""}, {"numbers", ""}}},

        // Files.
        {.name = "missing_input_is_unhandled_and_creates_nothing", .program = "Drasselt", .args = {"none.epd"},
         .console = "", .status = 1, .absent = allOutputs, .stderrHas = "file not found"},
        {.name = "output_that_cannot_be_created_is_unhandled", .program = "Drasselt", .args = {"g.epd"},
         .inputs = {{"g.epd", X + "\n"}}, .console = "", .status = 1, .outputs = {{"manifest-3f", ""}},
         .absent = {"numbers"}, .stderrHas = "file not found",
         .setup = [](const std::string& dir) { std::filesystem::create_directory(dir + "/manifest-5f"); }},
        {.name = "input_named_numbers_in_other_case", .program = "Drasselt", .args = {"Numbers"},
         .inputs = {{"Numbers", X + "\n"}, {"manifest-3f", "keep\r\n"}}, .console = conflict, .status = 1,
         .outputs = {{"manifest-3f", "keep\r\n"}}, .absent = {"manifest-5f"}},
        {.name = "input_named_manifest_3f_in_other_case", .program = "Drasselt", .args = {"MANIFEST-3f"},
         .inputs = {{"MANIFEST-3f", X + "\n"}}, .console = conflict, .status = 1,
         .absent = {"manifest-5f", "numbers"}},
        {.name = "full_disk_is_reported_not_summarised", .program = "Drasselt", .args = {"g.epd"},
         .inputs = {{"g.epd", lines({X, X, X})}}, .console = "", .status = 1,
         .outputs = {{"manifest-5f", ""}, {"numbers", lines({"1"})}}, .stderrHas = "manifest-3f",
         .setup = [](const std::string& dir) { std::filesystem::create_symlink("/dev/full", dir + "/manifest-3f"); }},

        // Real games: the fivefold repetition of game 1 and the threefold one of game 2.
        {.name = "fixture_repetitions_of_real_games", .program = "Drasselt", .args = {"temp.epd"},
         .inputs = {{"temp.epd", fixture("repetitions.epd")}}, .console = summary(10, 2),
         .outputs = {{"manifest-3f", entry(1, 19, P, 3) + entry(1, 20, A, 3) + entry(1, 21, B, 3) +
                                         entry(1, 22, C, 3) + entry(1, 23, P, 4) + entry(1, 24, A, 4) +
                                         entry(1, 25, B, 4) + entry(1, 26, C, 4) + entry(1, 27, P, 5) +
                                         entry(2, 57, Q, 3)},
                     {"manifest-5f", entry(1, 27, P, 5)},
                     {"numbers", lines({"1", "1", "1", "1", "1", "1", "1", "1", "1", "2"})}}},
        // The README's example: the Queen's Gambit first, the Opera Game second.
        {.name = "readme_example", .program = "Drasselt", .args = {"two-games.epd"},
         .inputs = {{"two-games.epd", fixture("../../samples/two-games.epd")}}, .console = summary(1, 1),
         .outputs = {{"manifest-3f", entry(1, 29, Q, 3)}, {"manifest-5f", ""}, {"numbers", lines({"1"})}}},
        // Four famous games without a threefold repetition.
        {.name = "fixture_games_without_repetition", .program = "Drasselt", .args = {"temp.epd"},
         .inputs = {{"temp.epd", fixture("famous-games.epd")}}, .console = summary(0, 0),
         .outputs = {{"manifest-3f", ""}, {"manifest-5f", ""}, {"numbers", ""}}},
    };
    // Read twice, the input must be a regular file; it is opened before any output is created.
    for (Case& c : readTwiceRefusals("Drasselt", "in.epd", {"in.epd"}, false, {}, allOutputs))
        cases.push_back(std::move(c));
    // Files of megabytes, read in pieces that begin after blank lines.
    cases.push_back({.name = "repetitions_in_a_large_file", .build = [](Case& c) {
                         ManyGames games(25'000, false);
                         c = outputsCase("repetitions_in_a_large_file", games.input,
                                         summary(games.events, games.gamesWithEvents), games.m3, games.m5, games.numbers);
                     }});
    cases.push_back({.name = "position_3001_of_a_game_in_a_large_file_is_refused", .build = [big3000](Case& c) {
                         ManyGames before(8'000, true);
                         const int g = before.nextGame, line = before.lines;
                         c = {.name = "position_3001_of_a_game_in_a_large_file_is_refused", .program = "Drasselt",
                              .args = {"g.epd"},
                              .inputs = {{"g.epd", before.input + big3000 + distinct(3000) + "\n" +
                                                       ManyGames(8'000, false).input}},
                              .console = messages({"Array Index Out of Bounds error!",
                                                   "line number " + std::to_string(line + 3003), distinct(3000)}),
                              .status = 1,
                              .outputs = {{"manifest-3f", before.m3 + entry(g, line + 3, X, 3)},
                                          {"manifest-5f", before.m5},
                                          {"numbers", before.numbers + std::to_string(g) + "\r\n"}}};
                     }});
    return cases;
}

}  // namespace

E2E_CASES(Drasselt);

// The fixture and the README's sample are what pgn-extract makes of the PGN beside them.
TEST(PgnExtract, RepetitionGamesAreItsOutput) {
    const std::string tool = pgnExtract();
    if (tool.empty()) GTEST_SKIP() << "pgn-extract missing";
    char pattern[] = "/tmp/epd-pgnextract-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string fixtures = EPD_FIXTURE_DIR;
    for (const std::string& name : {fixtures + "/repetitions", fixtures + "/../../samples/two-games"}) {
        std::string made = std::string(pattern) + "/games.epd";
        std::string command = tool + " -Wepd --nofauxep -s " + name + ".pgn > " + made;
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(readFile(made), readFile(name + ".epd")) << name;
    }
    std::filesystem::remove_all(pattern);
}
