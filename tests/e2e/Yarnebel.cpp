// Yarnebel: the last N lines of every game.
#include <filesystem>

#include "runner.hpp"

using namespace e2e;

namespace {

// Builds the end-to-end cases for Yarnebel, which copies the last N lines of each game, N being 1
// when no number is given. Small inputs go through lastCase(), while refusals, fixtures and file
// errors are written out in full, and loops add the malformed numbers and one large piped input.
// The expected results fix the order of work: name conflict, then the number, then creating
// outF.epd, then opening the input. Games are written as they end, so a refusal midway leaves the
// earlier ones in the output.
const std::string usage = messages({"\nYarnebel.exe 1.08", "\nsyntax: pgn-extract -Wepd --nofauxep -s -otemp.epd filename.pgn",
                                    "\n        Yarnebel temp.epd [record_number]", "\noutput: outF.epd",
                                    "\n\nsyntax: Yarnebel filename.epd [record_number]", "\noutput: outF.epd"});

// The records count leaves out the blank lines written between games. With N = 2, games of 3, 1
// and 2 lines give 2 + 1 + 2 = 5 records, although outF.epd then holds 8 lines.
std::string summary(const std::string& input, int games, int records) {
    return messages({"\nNumber of games in " + input + " = " + std::to_string(games),
                     "\nNumber of records in outF.epd = " + std::to_string(records),
                     "\nfinished: be sure to rename/copy outF.epd"});
}

// Serves both a missing input and an output that cannot be created. In the first case an old
// outF.epd ends up empty, because the output is created before the input is opened.
const std::string notFound = messages({"File not found!"});
// The case using this passes "x" as the number as well, so the conflict has to be reported before
// the number is looked at.
const std::string conflict = messages({"\nInput filename conflicts with an output filename."});
// Line number 0 and the empty last line reflect that no input has been read when the number is
// refused. Even a missing input file does not change this message.
const std::string numberFormat = messages({"\nNumberFormat error!", "line number 0", ""});
// The line number counts from 1 over the whole file, not within the game: A1, a blank line and
// 3000 more lines make 3002, so the refused line is 3003. The text is the line as held, without
// its mark and trailing blanks.
std::string arrayIndex(int line, const std::string& current) {
    return messages({"Array Index Out of Bounds error!", "line number " + std::to_string(line), current});
}
const std::string bom = "\xEF\xBB\xBF";

// Games of 3, 1 and 2 lines, each closed by a blank line.
const std::string games = lines({"A1", "A2", "A3", "", "B1", "", "C1", "C2", ""});

// The input is stored as g.epd, which args and the summary must name too. No status is set, so
// this is for runs that succeed. When N is 2 or more, outF must end each game with an empty line,
// even a last game that had none in the input; when N is 1 there are no empty lines.
Case lastCase(std::string name, std::vector<std::string> args, std::string input, std::string console,
              std::string outF) {
    return {.name = std::move(name), .program = "Yarnebel", .args = std::move(args),
            .inputs = {{"g.epd", std::move(input)}}, .console = std::move(console),
            .outputs = {{"outF.epd", std::move(outF)}}};
}

// Both ends are included, so from 1 to 3000 gives exactly 3000 lines. That matters at the limit of
// 3000 places: 2999 lines and a closing blank line fit, and so do 3000 lines at the end of the
// file, but 3000 and a blank line do not.
std::string numbered(const std::string& stem, int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += stem + std::to_string(i) + "\n";
    return s;
}

// The fixture's three games end after 13...Nf6, 14...Nd5 and 17.Rd8#.
const std::string trainingA = " c0 Player A-Player B Club training Leipzig GER 2023.03.04; c1 1/2-1/2;";
// The same two players with sides exchanged, so a record credited to the wrong game shows up. The
// leading blank in these three texts separates them from the position they are appended to.
const std::string trainingB = " c0 Player B-Player A Club training Leipzig GER 2023.03.04; c1 1/2-1/2;";
const std::string opera = " c0 Paul Morphy-Duke Karl / Count Isouard Paris Paris FRA 1858.??.??; c1 1-0;";

std::vector<Case> YarnebelCases() {
    std::vector<Case> cases = {
        {.name = "no_arguments_print_usage", .program = "Yarnebel", .console = usage, .status = 1,
         .absent = {"outF.epd"}},
        {.name = "three_arguments_print_usage", .program = "Yarnebel", .args = {"g.epd", "2", "3"},
         .inputs = {{"g.epd", games}}, .console = usage, .status = 1, .absent = {"outF.epd"}},

        lastCase("last_line_of_every_game", {"g.epd"}, games, summary("g.epd", 3, 3), lines({"A3", "B1", "C2"})),
        lastCase("two_lines_and_an_empty_line", {"g.epd", "2"}, games, summary("g.epd", 3, 5),
                 lines({"A2", "A3", "", "B1", "", "C1", "C2", ""})),
        lastCase("one_given_as_an_argument", {"g.epd", "1"}, games, summary("g.epd", 3, 3), lines({"A3", "B1", "C2"})),
        lastCase("three_lines_of_games_of_7_2_and_4", {"g.epd", "3"},
                 lines({"A1", "A2", "A3", "A4", "A5", "A6", "A7", "", "B1", "B2", "", "C1", "C2", "C3", "C4", ""}),
                 summary("g.epd", 3, 8), lines({"A5", "A6", "A7", "", "B1", "B2", "", "C2", "C3", "C4", ""})),
        lastCase("more_than_every_game", {"g.epd", "007"}, games, summary("g.epd", 3, 6),
                 lines({"A1", "A2", "A3", "", "B1", "", "C1", "C2", ""})),
        lastCase("largest_number", {"g.epd", "2147483647"}, games, summary("g.epd", 3, 6),
                 lines({"A1", "A2", "A3", "", "B1", "", "C1", "C2", ""})),
        lastCase("zero_writes_nothing", {"g.epd", "0"}, games, summary("g.epd", 3, 0), ""),
        lastCase("negative_writes_nothing", {"g.epd", "-2147483648"}, games, summary("g.epd", 3, 0), ""),
        // Lines as held: trimmed, the mark removed; any text is a position line; blanks
        // and a lone mark end a game.
        lastCase("lines_are_trimmed_and_unmarked", {"g.epd", "2"},
                 "  A1 x \t\r" + bom + "  A2\r\n \t\r\nb\r" + bom + "\r\n" + "\xE9\xFF c\n", summary("g.epd", 3, 4),
                 lines({"A1 x", "  A2", "", "b", "", "\xE9\xFF c", ""})),
        lastCase("last_game_without_its_blank_line", {"g.epd", "3"}, "A1\n\nB1\nB2", summary("g.epd", 2, 3),
                 lines({"A1", "", "B1", "B2", ""})),
        lastCase("empty_input", {"g.epd"}, "", summary("g.epd", 0, 0), ""),
        // A blank line while no game is open has no game to end: a blank first line, the
        // second of two, blank lines only.
        lastCase("blank_lines_without_a_game_are_passed_over", {"g.epd", "2"},
                 "\n" + bom + "\nA1\n\n\n \t\n" + bom + "\nB1\nB2\nB3\n\n", summary("g.epd", 2, 3),
                 lines({"A1", "", "B2", "B3", ""})),
        lastCase("blank_lines_only", {"g.epd"}, "\r\n\r\n  \r\n", summary("g.epd", 0, 0), ""),

        // 3000 places, the blank line that ends a game taking one.
        lastCase("game_of_2999_lines", {"g.epd"}, numbered("p", 1, 2999) + "\nA1\n", summary("g.epd", 2, 2),
                 lines({"p2999", "A1"})),
        lastCase("last_game_of_3000_lines_without_blank_line", {"g.epd"}, "A1\n\n" + numbered("p", 1, 3000),
                 summary("g.epd", 2, 2), lines({"A1", "p3000"})),
        {.name = "blank_line_after_3000_lines_is_refused", .program = "Yarnebel", .args = {"g.epd"},
         .inputs = {{"g.epd", "A1\n\n" + numbered("p", 1, 3000) + " \n"}}, .console = arrayIndex(3003, ""),
         .status = 1, .outputs = {{"outF.epd", lines({"A1"})}}},
        {.name = "line_3001_is_refused", .program = "Yarnebel", .args = {"g.epd"},
         .inputs = {{"g.epd", "A1\n\n" + numbered("p", 1, 3000) + bom + " p3001 \n"}},
         .console = arrayIndex(3003, " p3001"), .status = 1, .outputs = {{"outF.epd", lines({"A1"})}}},

        // Real games: the final position of each.
        {.name = "fixture_last_positions", .program = "Yarnebel", .args = {"temp.epd"},
         .inputs = {{"temp.epd", fixture("repetitions.epd")}}, .console = summary("temp.epd", 3, 3),
         .outputs = {{"outF.epd",
                      lines({"r1bqk2r/1pppbppp/p1n2n2/4p3/B3P3/5N2/PPPP1PPP/RNBQ1RK1 w kq -" + trainingA,
                             "r1b2rk1/pp1nqppp/2p1p3/3n4/2BP4/2N1PN2/PP3PPP/2RQK2R w K -" + trainingB,
                             "1n1Rkb1r/p4ppp/4q3/4p1B1/4P3/8/PPP2PPP/2K5 b k -" + opera})}}},
        // The last two of each: before them 13.Nf3, 14.Nc3 and 16...Nxb8.
        {.name = "fixture_last_two_positions", .program = "Yarnebel", .args = {"temp.epd", "2"},
         .inputs = {{"temp.epd", fixture("repetitions.epd")}}, .console = summary("temp.epd", 3, 6),
         .outputs = {{"outF.epd",
                      lines({"r1bqk1nr/1pppbppp/p1n5/4p3/B3P3/5N2/PPPP1PPP/RNBQ1RK1 b kq -" + trainingA,
                             "r1bqk2r/1pppbppp/p1n2n2/4p3/B3P3/5N2/PPPP1PPP/RNBQ1RK1 w kq -" + trainingA, "",
                             "r1b2rk1/pp1nqppp/2p1pn2/8/2BP4/2N1PN2/PP3PPP/2RQK2R b K -" + trainingB,
                             "r1b2rk1/pp1nqppp/2p1p3/3n4/2BP4/2N1PN2/PP3PPP/2RQK2R w K -" + trainingB, "",
                             "1n2kb1r/p4ppp/4q3/4p1B1/4P3/8/PPP2PPP/2KR4 w k -" + opera,
                             "1n1Rkb1r/p4ppp/4q3/4p1B1/4P3/8/PPP2PPP/2K5 b k -" + opera, ""})}}},

        // The README's example.
        {.name = "readme_example", .program = "Yarnebel", .args = {"two-games.epd"},
         .inputs = {{"two-games.epd", fixture("../../samples/two-games.epd")}},
         .console = summary("two-games.epd", 2, 2),
         .outputs = {{"outF.epd", lines({"r1b2rk1/pp1nqppp/2p1p3/3n4/2BP4/2N1PN2/PP3PPP/2RQK2R w K -" + trainingB,
                                         "1n1Rkb1r/p4ppp/4q3/4p1B1/4P3/8/PPP2PPP/2K5 b k -" + opera})}}},

        // Files.
        {.name = "missing_input_leaves_an_empty_output", .program = "Yarnebel", .args = {"none.epd"},
         .inputs = {{"outF.epd", "old\r\n"}}, .console = notFound, .status = 1, .outputs = {{"outF.epd", ""}}},
        {.name = "output_that_cannot_be_created", .program = "Yarnebel", .args = {"g.epd"},
         .inputs = {{"g.epd", games}}, .console = notFound, .status = 1,
         .setup = [](const std::string& dir) { std::filesystem::create_directory(dir + "/outF.epd"); }},
        {.name = "input_named_like_the_output", .program = "Yarnebel", .args = {"OutF.EPD", "x"},
         .inputs = {{"OutF.EPD", games}}, .console = conflict, .status = 1, .absent = {"outF.epd"}},
        {.name = "missing_input_after_a_malformed_number", .program = "Yarnebel", .args = {"none.epd", "x"},
         .console = numberFormat, .status = 1, .absent = {"outF.epd"}},
    };
    // Only digits with an optional minus sign, within 32 bits.
    for (const char* n : {"+2", " 2", "2 ", "2.0", "x", "2147483648", "-", ""}) {
        // The name is built before the case is added, so the size is the new case's own index and
        // differs on each pass. Adding a case to the table above therefore renumbers these. The
        // outF.epd holding "keep" shows that a refusal comes before the output is created.
        cases.push_back({.name = "malformed_number_" + std::to_string(cases.size()), .program = "Yarnebel",
                         .args = {"g.epd", n}, .inputs = {{"g.epd", games}, {"outF.epd", "keep\r\n"}},
                         .console = numberFormat, .status = 1, .outputs = {{"outF.epd", "keep\r\n"}}});
    }
    // Games of 1 to 5 lines read from a pipe, several times the reader's buffer: the last
    // two lines of every game come out whole though the reader has moved its bytes on
    // between them and the blank line after them.
    std::string input, lastTwo;
    // Both totals go into the expected summary, so they are declared outside the loop, where g is
    // no longer visible.
    int gameCount = 0, records = 0;
    // The size is tested only between games, so the last game is always complete and closed by its
    // blank line.
    for (int g = 0; input.size() < 3500000; ++g, ++gameCount) {
        // Lengths cycle through 1 to 5: game 0 has one line, game 4 has five, game 5 has one
        // again.
        const int n = g % 5 + 1;
        for (int j = 1; j <= n; ++j) {
            const std::string line =
                "game " + std::to_string(g) + " " + std::string((g * 7 + j) % 50, 'x') + "line " + std::to_string(j);
            input += line + "\n";
            // Picks the last two lines: 4 and 5 of a game of five. For a game of one line the
            // bound is 0, so its single line is taken once.
            if (j >= n - 1) {
                // The input ends its lines with LF alone, but the output is expected with CR LF.
                lastTwo += line + "\r\n";
                ++records;
            }
        }
        input += "\n";
        // Two lines are asked for, so each game is followed by an empty line, which is not added
        // to records. Game 0 thus contributes one record and two line ends.
        lastTwo += "\r\n";
    }
    // A pipe cannot be rewound, so this run only works if the input is read in a single pass. The
    // path /dev/stdin is an ordinary argument and appears in the summary like any file name.
    cases.push_back({.name = "last_lines_of_games_read_past_the_buffer_of_a_pipe", .program = "Yarnebel",
                     .args = {"/dev/stdin", "2"}, .console = summary("/dev/stdin", gameCount, records),
                     .outputs = {{"outF.epd", lastTwo}}, .stdinPipe = input});
    return cases;
}

}  // namespace

E2E_CASES(Yarnebel);
