// Corrinth: the lines whose placement equals the one sought, with line, game and ply.
#include <filesystem>
#include <string>
#include <vector>

#include "runner.hpp"

using namespace e2e;

namespace {

// Builds the end-to-end cases for a command-line search of an EPD file for one piece placement.
// Each case pairs arguments and input files with the console text, exit status and output files
// expected from the run. Small inputs are written out by hand next to their expected results,
// while LargeFile generates a long input and its expected outputs in the same loop. CorrinthCases
// gathers both kinds into one vector for the runner. Throughout, lines and games count from 1 and
// plies from 0, and a blank line ends a game.
const std::string usage = messages({"\nCorrinth 1.21", "\nsyntax: Corrinth filename.epd board_position",
                                    "\noutput: outS.epd, manifest-ps, numbers"});

// A search that finds nothing still finishes normally: the cases without a match expect this text
// with 0 and set no status, whereas the failing ones set 1.
std::string summary(int matches) {
    return messages({"\nNumber of match occurrences = " + std::to_string(matches),
                     "\nfinished: be sure to rename/copy outS.epd, manifest-ps, numbers"});
}

// The five lines of a match in manifest-ps.
std::string entry(const std::string& board, const std::string& line, int lineNumber, int game, int ply) {
    // The empty last element closes the entry with a blank line, so entries can be joined with a
    // plain +. Line number and game with ply are both given for every match, whatever the input
    // was.
    return lines({board, line, "For \"epd\" input, line = " + std::to_string(lineNumber),
                  "For \"pgn\" input, game = " + std::to_string(game) + "  after ply = " + std::to_string(ply), ""});
}

// Also expected when an output cannot be created, as in the case where a directory already has the
// name numbers.
const std::string notFound =
    messages({"\nFileNotFound exception!", "Check that correct filename is an input parameter."});
// The comparison of names is expected to ignore case: Manifest-PS and NUMBERS are both refused,
// and an outS.epd already there keeps its content.
const std::string conflict = messages({"\nInput filename conflicts with an output filename."});
// The UTF-8 byte order mark. Keep it a separate constant: a hex escape takes in every hex digit
// behind it, so a board starting with a digit or b could not follow it in the same literal.
const std::string bom = "\xEF\xBB\xBF";
const std::vector<std::string> allOutputs = {"outS.epd", "manifest-ps", "numbers"};

// After 1.e4 e5.
const std::string S = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR";

// Builds a case for a run that succeeds, with the input under the fixed name in.epd. The match
// count is passed separately and not derived from outS, so it has to be kept in step with the
// expected lines by hand.
Case searchCase(std::string name, std::string input, std::string board, int matches, std::string outS,
                std::string manifest, std::string numbers) {
    return {.name = std::move(name), .program = "Corrinth", .args = {"in.epd", std::move(board)},
            .inputs = {{"in.epd", std::move(input)}}, .console = summary(matches),
            .outputs = {{"outS.epd", std::move(outS)}, {"manifest-ps", std::move(manifest)},
                        {"numbers", std::move(numbers)}}};
}

// Lines of the fixture's games, as pgn-extract wrote them.
const std::string trainingA = " c0 Player A-Player B Club training Leipzig GER 2023.03.04; c1 1/2-1/2;";
// Begins with a blank so that it can follow the last position field directly, as in Q + " w K -" +
// trainingB.
const std::string trainingB = " c0 Player B-Player A Club training Leipzig GER 2023.03.04; c1 1/2-1/2;";
const std::string opera = " c0 Paul Morphy-Duke Karl / Count Isouard Paris Paris FRA 1858.??.??; c1 1-0;";
// The Queen's Gambit of game 2 after 10...Qxe7, again after 12...Nd5 and 14...Nd5.
const std::string Q = "r1b2rk1/pp1nqppp/2p1p3/3n4/2BP4/2N1PN2/PP3PPP/2RQK2R";

// A file of megabytes, read in pieces that begin after blank lines (through a pipe, one
// read a megabyte, most reads ending inside a game): the position sought at every ply
// from 0 to 9 in turn, games of 1 to 40 records, blank lines of blanks, of a mark alone
// or two in a row, every ending; and what each output gets.
struct LargeFile {
    // All five members grow together in the constructor, so the expected outputs come from the
    // loop that writes the input and not from a second search of it.
    std::string input, outS, manifest, numbers;
    int matches = 0;
    LargeFile() {
        // Filler that never equals S but is not blank, so it still advances the line number and
        // the ply.
        const std::string other = "8/8/8/8/8/8/8/K6k w - -";
        const std::string endings[] = {"\n", "\r\n"};
        // lineNumber is raised before each record is used, so the first line is 1; game is raised
        // after each blank line, so the first game is 1.
        int lineNumber = 0, game = 1;
        for (int g = 0; g < 25'000; ++g) {
            const std::string& end = endings[g % 2];
            const int records = 1 + g % 40;
            for (int r = 0; r < records; ++r) {
                ++lineNumber;
                // True exactly once in every game, because g % 10 is never greater than g % 40,
                // the index of the last record. For g = 57 there are 18 records and the match is
                // at ply 7. The total is therefore 25,000 matches.
                if (r == g % 10) {
                    // The id makes each matching line unique, so a line lost, repeated or out of
                    // order at the edge of a read shows up in the outputs.
                    const std::string line = S + " w KQkq - id \"" + std::to_string(g) + "\";";
                    // Only the input gets the leading blanks and the varying line end; the outputs
                    // expect the trimmed line, ended by CR LF.
                    input += (g % 3 == 0 ? "  " : "") + line + end;
                    outS += line + "\r\n";
                    manifest += entry(S, line, lineNumber, game, r);
                    numbers += std::to_string(game) + "\r\n";
                    ++matches;
                } else {
                    input += other + end;
                }
            }
            // Two blank lines in a row advance the game number twice, leaving a number without
            // records: g = 4 is game 5, and g = 5 is game 7.
            const int blanks = g % 11 == 4 ? 2 : 1;
            for (int b = 0; b < blanks; ++b) {
                // Blanks and tabs, a mark alone and nothing at all must each count as a blank
                // line. The first test wins where both hold.
                input += (g % 7 == 1 ? " \t" : g % 13 == 5 ? bom : "") + end;
                ++lineNumber;
                ++game;
            }
        }
    }
};

std::vector<Case> CorrinthCases() {
    const std::vector<std::string> input = {
        S + " w KQkq - id \"a\";",                                // 1: game 1, ply 0
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -",  // 2
        "   " + S + " b - e3 c0 x;  \t",                          // 3: game 1, ply 2, written trimmed
        "",                                                       // 4
        bom + S,                                                  // 5: game 2, ply 0, without the mark
        "rnbqkbnr/pppp1ppp/8/4p3/4p3/8/PPPP1PPP/RNBQKBNR w KQkq -",  // 6: one letter in lower case
        bom,                                                      // 7: blank once the mark is removed
        S,                                                        // 8: game 3, ply 0, the placement alone
        " \t ",                                                   // 9
        "",                                                       // 10
        "x",                                                      // 11
        S + "\tw KQkq -",                                         // 12: game 5, ply 1
    };
    std::string inputText;
    // Each line here ends in LF, the last one too; CR LF, a lone CR and a last line without an
    // ending are left to blank_line_in_front_makes_game_two.
    for (const std::string& l : input) inputText += l + "\n";
    // The failing cases also pin the order of work. A wrong argument count or a name conflict must
    // leave no new output, a missing input leaves all three empty, and a failure to create numbers
    // leaves outS.epd and manifest-ps empty.
    std::vector<Case> cases = {
        {.name = "one_argument_prints_usage", .program = "Corrinth", .args = {"in.epd"},
         .inputs = {{"in.epd", S + "\n"}}, .console = usage, .status = 1, .absent = allOutputs},
        {.name = "three_arguments_print_usage", .program = "Corrinth", .args = {"in.epd", S, "x"},
         .inputs = {{"in.epd", S + "\n"}}, .console = usage, .status = 1, .absent = allOutputs},

        searchCase("matches_with_line_game_and_ply", inputText, S, 5,
                   lines({S + " w KQkq - id \"a\";", S + " b - e3 c0 x;", S, S, S + "\tw KQkq -"}),
                   entry(S, S + " w KQkq - id \"a\";", 1, 1, 0) + entry(S, S + " b - e3 c0 x;", 3, 1, 2) +
                       entry(S, S, 5, 2, 0) + entry(S, S, 8, 3, 0) + entry(S, S + "\tw KQkq -", 12, 5, 1),
                   lines({"1", "1", "2", "3", "5"})),
        searchCase("blank_line_in_front_makes_game_two", "\r\n" + S + " w - -\r" + S + " b - -", S, 2,
                   lines({S + " w - -", S + " b - -"}),
                   entry(S, S + " w - -", 2, 2, 0) + entry(S, S + " b - -", 3, 2, 1), lines({"2", "2"})),
        searchCase("board_with_a_blank_matches_nothing", inputText, S + " w", 0, "", "", ""),
        searchCase("empty_board_matches_nothing", inputText, "", 0, "", "", ""),
        // The first token as split: after blanks that follow a removed mark, and not cut
        // at a vertical tab.
        searchCase("only_the_first_token_is_compared",
                   lines({"x " + S, S + "x w - -", S, S + "\v w - -", bom + " \t" + S + "\fw"}), S, 2,
                   lines({S, " \t" + S + "\fw"}), entry(S, S, 3, 1, 2) + entry(S, " \t" + S + "\fw", 5, 1, 4),
                   lines({"1", "1"})),
        searchCase("empty_input", "", S, 0, "", "", ""),
        searchCase("bytes_above_127_are_kept", lines({"\xE9/8 w - - \xFF;"}), "\xE9/8", 1,
                   lines({"\xE9/8 w - - \xFF;"}), entry("\xE9/8", "\xE9/8 w - - \xFF;", 1, 1, 0), lines({"1"})),

        // Real games: the position of the Queen's Gambit that game 2 repeats, and the
        // position after 1.e4 e5, which games 1 and 3 reach.
        {.name = "fixture_repeated_placement", .program = "Corrinth", .args = {"temp.epd", Q},
         .inputs = {{"temp.epd", fixture("repetitions.epd")}}, .console = summary(3),
         .outputs = {{"outS.epd", lines({Q + " w K -" + trainingB, Q + " w K -" + trainingB, Q + " w K -" + trainingB})},
                     {"manifest-ps", entry(Q, Q + " w K -" + trainingB, 49, 2, 20) +
                                         entry(Q, Q + " w K -" + trainingB, 53, 2, 24) +
                                         entry(Q, Q + " w K -" + trainingB, 57, 2, 28)},
                     {"numbers", lines({"2", "2", "2"})}}},
        {.name = "fixture_opening_placement", .program = "Corrinth", .args = {"temp.epd", S},
         .inputs = {{"temp.epd", fixture("repetitions.epd")}}, .console = summary(2),
         .outputs = {{"outS.epd", lines({S + " w KQkq -" + trainingA, S + " w KQkq -" + opera})},
                     {"manifest-ps", entry(S, S + " w KQkq -" + trainingA, 3, 1, 2) +
                                         entry(S, S + " w KQkq -" + opera, 61, 3, 2)},
                     {"numbers", lines({"1", "3"})}}},

        // The README's example: the Queen's Gambit is game 1 there.
        {.name = "readme_example", .program = "Corrinth", .args = {"two-games.epd", Q},
         .inputs = {{"two-games.epd", fixture("../../samples/two-games.epd")}}, .console = summary(3),
         .outputs = {{"outS.epd", lines({Q + " w K -" + trainingB, Q + " w K -" + trainingB, Q + " w K -" + trainingB})},
                     {"manifest-ps", entry(Q, Q + " w K -" + trainingB, 21, 1, 20) +
                                         entry(Q, Q + " w K -" + trainingB, 25, 1, 24) +
                                         entry(Q, Q + " w K -" + trainingB, 29, 1, 28)},
                     {"numbers", lines({"1", "1", "1"})}}},

        // Files: the outputs are created before the input is opened.
        {.name = "missing_input_leaves_empty_outputs", .program = "Corrinth", .args = {"none.epd", S},
         .inputs = {{"outS.epd", "old\r\n"}}, .console = notFound, .status = 1,
         .outputs = {{"outS.epd", ""}, {"manifest-ps", ""}, {"numbers", ""}}},
        {.name = "output_that_cannot_be_created", .program = "Corrinth", .args = {"in.epd", S},
         .inputs = {{"in.epd", S + "\n"}}, .console = notFound, .status = 1,
         .outputs = {{"outS.epd", ""}, {"manifest-ps", ""}},
         .setup = [](const std::string& dir) { std::filesystem::create_directory(dir + "/numbers"); }},
        {.name = "input_named_like_an_output_in_other_case", .program = "Corrinth", .args = {"Manifest-PS", S},
         .inputs = {{"Manifest-PS", S + "\n"}, {"outS.epd", "keep\r\n"}}, .console = conflict, .status = 1,
         .outputs = {{"outS.epd", "keep\r\n"}}, .absent = {"numbers"}},
        {.name = "input_named_numbers", .program = "Corrinth", .args = {"NUMBERS", S},
         .inputs = {{"NUMBERS", S + "\n"}}, .console = conflict, .status = 1, .absent = {"outS.epd", "manifest-ps"}},
        {.name = "full_disk_is_reported_not_summarised", .program = "Corrinth", .args = {"in.epd", S},
         .inputs = {{"in.epd", S + "\n"}}, .console = "", .status = 1,
         .outputs = {{"outS.epd", lines({S})}, {"numbers", lines({"1"})}}, .stderrHas = "manifest-ps",
         .setup = [](const std::string& dir) { std::filesystem::create_symlink("/dev/full", dir + "/manifest-ps"); }},
    };
    // Read through the file and through a pipe.
    cases.push_back({.name = "large_file", .build = [](Case& c) {
                         // Generated inside the callback, so that calling CorrinthCases does not
                         // itself build megabytes of text. The assignment below replaces the whole
                         // case, which is why the name is given again.
                         const LargeFile f;
                         c = searchCase("large_file", f.input, S, f.matches, f.outS, f.manifest, f.numbers);
                     }});
    cases.push_back({.name = "large_file_through_a_pipe", .build = [](Case& c) {
                         const LargeFile f;
                         // The changes for the pipe must come after this assignment, which would
                         // overwrite them. The input is passed empty because the in.epd entry is
                         // dropped again below.
                         c = searchCase("large_file_through_a_pipe", "", S, f.matches, f.outS, f.manifest, f.numbers);
                         // The program still gets a file name, but one that leads to its standard
                         // input, so the same expected outputs must result without a regular file
                         // to read.
                         c.args = {"/dev/stdin", S};
                         c.inputs = {};
                         c.stdinPipe = f.input;
                     }});
    return cases;
}

}  // namespace

// Nothing else in the file refers to CorrinthCases, whose name begins with the word given here, so
// rename the two together.
E2E_CASES(Corrinth);
