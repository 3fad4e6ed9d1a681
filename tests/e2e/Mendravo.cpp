// Mendravo: the position after ply N of every game.
#include <filesystem>

#include "runner.hpp"

using namespace e2e;

namespace {

// Expected with one argument and with three, although g.epd exists in both cases; outY.epd must
// not be created.
const std::string usage = messages({"\nMendravo.exe 1.12", "\nsyntax: pgn-extract -Wepd --nofauxep -s -otemp.epd pgnfile.pgn",
                                    "\n        Mendravo temp.epd ply_number", "\noutput: outY.epd",
                                    "\n\nsyntax: Mendravo filename.epd ply_number", "\noutput: outY.epd"});

// Records are the games that reach the ply, not the lines of outY.epd. A game that is too short
// still gets an empty line, so three games at ply 2 can give three lines but only 2 records.
std::string summary(const std::string& input, int games, int records) {
    return messages({"\nNumber of games in " + input + " = " + std::to_string(games),
                     "\nNumber of records in outY.epd = " + std::to_string(records),
                     "\nfinished: be sure to rename/copy outY.epd"});
}

// Stands for a missing input as well as for an outY.epd that cannot be created. With a missing
// input, outY.epd is left behind empty, because it is created first.
const std::string notFound = messages({"File not found!"});
// Case is ignored, so outy.EPD is refused, and before outY.epd is created.
const std::string conflict = messages({"\nInput filename conflicts with an output filename."});
// The ply is read only after the files are opened. A malformed ply therefore empties an existing
// outY.epd, and a missing input is reported ahead of it.
const std::string numberFormat = messages({"\nNumberFormat error!", "line number 0", ""});
// Dropped at the start of a line in the middle of the file too, not just at its beginning. A line
// with nothing else is blank and so closes a game.
const std::string bom = "\xEF\xBB\xBF";

// Each line ends in its own number, so an expected line shows which one was picked: ply 2 must
// select a line ending in 3. Both bounds are included. No blank line is added, so the caller must
// append one to close the game.
std::string numbered(const std::string& stem, int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += stem + std::to_string(i) + "\n";
    return s;
}

// For runs that succeed: the console must show the summary and outY.epd must match in full. The
// two adjacent integers are games, then records, and swapping them would still compile.
Case plyCase(std::string name, std::string ply, std::string input, int games, int records, std::string outY) {
    return {.name = std::move(name), .program = "Mendravo", .args = {"g.epd", std::move(ply)},
            .inputs = {{"g.epd", std::move(input)}}, .console = summary("g.epd", games, records),
            .outputs = {{"outY.epd", std::move(outY)}}};
}

// The fixture's games after ply 10 (5...Be7, 5...O-O, 5...dxe5) and the Opera Game
// after ply 30 (15...Nxd7), which the other two games do not reach.
const std::string trainingA = " c0 Player A-Player B Club training Leipzig GER 2023.03.04; c1 1/2-1/2;";
// The players are the reverse of trainingA with the same event, date and result, so a line taken
// from the wrong game shows up in c0.
const std::string trainingB = " c0 Player B-Player A Club training Leipzig GER 2023.03.04; c1 1/2-1/2;";
const std::string opera = " c0 Paul Morphy-Duke Karl / Count Isouard Paris Paris FRA 1858.??.??; c1 1-0;";

// A game is a run of lines that are not blank, and ply N selects its line N + 1, since the first
// line is the position before any move. The table covers the splitting into games, real games and
// file failures; the loops after it cover how the number is read.
std::vector<Case> MendravoCases() {
    // Games of 4, 2 and 120 lines.
    const std::string games = numbered("A", 1, 4) + "\n" + numbered("B", 1, 2) + "\n" + numbered("C", 1, 120) + "\n";
    // With ply 5, games of 5, 6 and 40 lines give an empty line, E6 and F6. In the case of blank
    // runs the lone mark after B1 ends that game, leaving it one line short of ply 1, so the
    // result is "A2 x", an empty line and "C2", with 3 games and 2 records.
    std::vector<Case> cases = {
        {.name = "one_argument_prints_usage", .program = "Mendravo", .args = {"g.epd"},
         .inputs = {{"g.epd", games}}, .console = usage, .status = 1, .absent = {"outY.epd"}},
        {.name = "three_arguments_print_usage", .program = "Mendravo", .args = {"g.epd", "1", "2"},
         .inputs = {{"g.epd", games}}, .console = usage, .status = 1, .absent = {"outY.epd"}},

        plyCase("third_line_or_an_empty_line", "2", lines({"A1", "A2", "A3", "A4", "", "B1", "B2", "", "C1", "C2",
                                                          "C3", "C4", "C5", ""}),
                3, 2, lines({"A3", "", "C3"})),
        plyCase("sixth_line_of_games_of_5_6_and_40", "5", numbered("D", 1, 5) + "\n" + numbered("E", 1, 6) + "\n" +
                                                              numbered("F", 1, 40) + "\n",
                3, 2, lines({"", "E6", "F6"})),
        // Blank lines in front and runs of them (also of blanks, also a lone mark) change
        // nothing; lines are trimmed and unmarked; an unclosed last game is counted.
        plyCase("blank_runs_and_an_unclosed_last_game", "1",
                "\n \r\n" + bom + "\nA1\n  A2 x \n\n\n\t\nB1\n" + bom + "\n\nC1\r" + bom + "C2", 3, 2,
                lines({"A2 x", "", "C2"})),
        plyCase("unclosed_short_last_game_gives_its_empty_line", "1", "A1\nA2\n\nB1", 2, 1, lines({"A2", ""})),
        plyCase("any_text_is_a_position_line", "0", lines({"x", "", "\xE9\xFF", "y z"}), 2, 2, lines({"x", "\xE9\xFF"})),
        plyCase("empty_input", "0", "", 0, 0, ""),
        plyCase("blank_lines_only", "3", "\n\r\n \t\n", 0, 0, ""),

        // Real games.
        {.name = "fixture_after_ply_10", .program = "Mendravo", .args = {"temp.epd", "10"},
         .inputs = {{"temp.epd", fixture("repetitions.epd")}}, .console = summary("temp.epd", 3, 3),
         .outputs = {{"outY.epd", lines({"r1bqk2r/1pppbppp/p1n2n2/4p3/B3P3/5N2/PPPP1PPP/RNBQ1RK1 w kq -" + trainingA,
                                         "rnbq1rk1/ppp1bppp/4pn2/3p2B1/2PP4/2N1P3/PP3PPP/R2QKBNR w KQ -" + trainingB,
                                         "rn1qkbnr/ppp2ppp/8/4p3/4P3/5Q2/PPP2PPP/RNB1KB1R w KQkq -" + opera})}}},
        {.name = "fixture_after_ply_30", .program = "Mendravo", .args = {"temp.epd", "30"},
         .inputs = {{"temp.epd", fixture("repetitions.epd")}}, .console = summary("temp.epd", 3, 1),
         .outputs = {{"outY.epd", lines({"", "", "4kb1r/p2n1ppp/4q3/4p1B1/4P3/1Q6/PPP2PPP/2KR4 w k -" + opera})}}},

        // The README's example.
        {.name = "readme_example", .program = "Mendravo", .args = {"two-games.epd", "10"},
         .inputs = {{"two-games.epd", fixture("../../samples/two-games.epd")}},
         .console = summary("two-games.epd", 2, 2),
         .outputs = {{"outY.epd", lines({"rnbq1rk1/ppp1bppp/4pn2/3p2B1/2PP4/2N1P3/PP3PPP/R2QKBNR w KQ -" + trainingB,
                                         "rn1qkbnr/ppp2ppp/8/4p3/4P3/5Q2/PPP2PPP/RNB1KB1R w KQkq -" + opera})}}},

        // Files and the number, read after the output is created and the input opened.
        {.name = "malformed_number_leaves_an_empty_output", .program = "Mendravo", .args = {"g.epd", "x"},
         .inputs = {{"g.epd", games}, {"outY.epd", "old\r\n"}}, .console = numberFormat, .status = 1,
         .outputs = {{"outY.epd", ""}}},
        {.name = "missing_input_before_a_malformed_number", .program = "Mendravo", .args = {"none.epd", "x"},
         .console = notFound, .status = 1, .outputs = {{"outY.epd", ""}}},
        {.name = "output_that_cannot_be_created", .program = "Mendravo", .args = {"g.epd", "1"},
         .inputs = {{"g.epd", games}}, .console = notFound, .status = 1,
         .setup = [](const std::string& dir) { std::filesystem::create_directory(dir + "/outY.epd"); }},
        {.name = "input_named_like_the_output", .program = "Mendravo", .args = {"outy.EPD", "1"},
         .inputs = {{"outy.EPD", games}}, .console = conflict, .status = 1, .absent = {"outY.epd"}},
    };

    // The number: decimal text truncated toward zero and held to 32 bits; the target
    // line one more, without wrapping at the upper limit.
    struct {
        const char* ply;
        std::vector<std::string> outY;
        // Equals the number of entries in outY that are not empty, so both must be changed
        // together.
        int records;
    } readings[] = {
        {"0", {"A1", "B1", "C1"}, 3},
        {"3.7", {"A4", "", "C4"}, 2},
        {"-0.5", {"A1", "B1", "C1"}, 3},
        {"1e2", {"", "", "C101"}, 1},
        {"7f", {"", "", "C8"}, 1},
        {" 2 ", {"A3", "", "C3"}, 2},
        {"+1", {"A2", "B2", "C2"}, 3},
        {"2D", {"A3", "", "C3"}, 2},
        {".5e1", {"", "", "C6"}, 1},
        {"1e10", {"", "", ""}, 0},
        {"2147483647", {"", "", ""}, 0},
        {"-1", {}, 0},
        {"-3e9", {}, 0},
    };
    // Shared by both loops, so the malformed cases continue the numbering at 13 after the thirteen
    // readings. Adding a reading renames the cases behind it.
    int i = 0;
    for (const auto& r : readings) {
        std::string outY;
        // The input ends its lines with LF alone, but the output is expected with CRLF. An empty
        // entry still adds a line ending, while an empty list leaves the file empty.
        for (const std::string& l : r.outY) outY += l + "\r\n";
        cases.push_back(plyCase("number_reading_" + std::to_string(i++), r.ply, games, 3, r.records, outY));
    }
    // One closing f or d is accepted, as "7f" and "2D" above show, but not two letters, nor one
    // separated by a blank. Blanks around the whole number are fine, whereas an empty argument,
    // hexadecimal and the names of special values are refused.
    for (const char* bad : {"", "x", ".", "1e", "0x10", "5ff", "Infinity", "NaN", "5 f"}) {
        cases.push_back({.name = "malformed_number_" + std::to_string(i++), .program = "Mendravo",
                         .args = {"g.epd", bad}, .inputs = {{"g.epd", games}}, .console = numberFormat, .status = 1,
                         .outputs = {{"outY.epd", ""}}});
    }
    return cases;
}

}  // namespace

E2E_CASES(Mendravo);
