// Plimsark: records selected by the piece counts of the list "pieces", with their game numbers.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "runner.hpp"

using namespace e2e;

namespace {

// Runs the Plimsark program end to end through a table of cases, each pairing arguments and input
// files with the console text, exit status and output files expected. The shared texts and six
// sample records come first, and two builders turn a piece list and a set of chosen records into a
// full case. The chosen records are stated by hand and never worked out from piece counts here, so
// the expectation stays independent of the program's own counting. A last test ties the stored EPD
// fixture to what pgn-extract makes of its PGN.
const std::string usage = messages({"\nPlimsark 1.02", "\nsyntax: Plimsark pieces filename.epd",
                                    "\nexample: Plimsark pieces alpha.epd", "\noutput: outV.epd, excludeV.epd, numbers"});

// The first number need not be kept plus excluded records. In two_queens_wanted it is 6 with 3
// kept and only 2 excluded, because the line with too few fields is counted but written to neither
// file.
std::string summary(const std::string& input, int records, int kept) {
    return messages({"\nNumber of records in " + input + " is " + std::to_string(records),
                     "\nNumber of records in outV.epd is " + std::to_string(kept),
                     "\nfinished: be sure to rename/copy outV.epd, excludeV.epd and numbers"});
}

// Expected for a missing EPD file, for a missing piece list, and also when an output cannot be
// created because a directory already has its name.
const std::string notFound =
    messages({"\nFileNotFound exception!", "Check that correct filename is an input parameter."});
// Expected when an input matches an output in another letter case or reaches one through a link.
// Those cases also expect an existing outV.epd to keep its content, so the test must come before
// any output is opened.
const std::string conflict = messages({"\nInput filename conflicts with an output filename."});
// This is about the name typed, not the file: "./pieces" is refused although the file is there,
// "PIECES" is accepted, and a list that is really absent gives notFound instead.
const std::string piecesMissing = messages({"\n\"pieces\" missing"});
// Expected when a list line of two or more tokens starts with a character outside these ten. Kings
// are not among them, so "K 1" refuses the whole list.
const std::string recognized = messages({"\nRecognized Pieces: B N P Q R b n p q r"});
// The line number is 0 whichever list line is at fault: "r two" stands second in its list and is
// still reported with 0.
std::string numberFormat(const std::string& line) {
    return messages({"\nNumberFormat error!", "line number 0", line});
}

// The UTF-8 byte-order mark, joined to other text with + because a hex digit written straight
// after \xBF in the same literal would become part of the escape.
const std::string bom = "\xEF\xBB\xBF";

// Counts P N B R Q / p n b r q of each placement, written beside it.
const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";  // 8 2 2 2 1 / 8 2 2 2 1
// Only the black queen is gone, so "q 1" and "q 0" tell this record from start while every other
// count agrees.
const std::string noBlackQueen = "rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";  // ... / 8 2 2 2 0
// A queen stands in place of the h1 rook, so two counts change at once: R falls to 1 and Q rises
// to 2. Both "Q 1" and "R 2" therefore leave this record out.
const std::string twoWhiteQueens = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNQ w Qkq -";  // 8 2 2 1 2 / 8 2 2 2 1
// The h7 pawn is missing, which lets "p 8" reject a record that "P 8" accepts.
const std::string sevenBlackPawns = "rnbqkbnr/ppppppp1/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";  // ... / 7 2 2 2 1
// Carries an operation after its four fields; the expected files hold the record with that text
// unchanged.
const std::string kings = "4k3/8/8/8/8/8/8/4K3 b - - bm Kd7;";  // all 0
// Not a possible position, yet the cases expect it to be selected or excluded like any other
// record, so the placement must not be validated.
const std::string oddKings = "4k3/8/8/3x4/8/9/0/KK2K3 w - -";  // all 0: kings, x, 9 and 0 never count

// The six records in three games: records 0-2 in game 1, 3-4 in game 2, 5 in game 4.
const std::vector<std::string> records = {start, noBlackQueen, twoWhiteQueens, sevenBlackPawns, kings, oddKings};
// Runs parallel to records, and listCase indexes both with the same number, so a record added
// there needs an entry here. Every blank line moves the game number on by one, which is why the
// two after kings lead from 2 to 4 and no record has 3.
const int gameOf[] = {1, 1, 1, 2, 2, 4};
// The blank lines here decide the values in gameOf, so the two must change together. It is built
// from the strings above when the program starts, in order of definition, and so has to stay below
// them.
const std::string recordsInput = lines({start, noBlackQueen, twoWhiteQueens, "", sevenBlackPawns, kings, "", "",
                                        oddKings});

Case listCase(const std::string& name, const std::string& pieces, std::set<int> wanted) {
    std::string out, exclude, numbers;
    for (int i = 0; i < static_cast<int>(records.size()); ++i) {
        if (wanted.count(i)) {
            out += records[i] + "\r\n";
            // Only kept records get a game number, so line k of numbers belongs to line k of
            // outV.epd.
            numbers += std::to_string(gameOf[i]) + "\r\n";
        } else {
            exclude += records[i] + "\r\n";
        }
    }
    // The total of 6 is written out and has to follow the size of records.
    return {.name = name, .program = "Plimsark", .args = {"pieces", "r.epd"},
            .inputs = {{"pieces", pieces}, {"r.epd", recordsInput}},
            .console = summary("r.epd", 6, static_cast<int>(wanted.size())),
            .outputs = {{"outV.epd", out}, {"excludeV.epd", exclude}, {"numbers", numbers}}};
}

// Four real games as pgn-extract wrote them (LF endings, one blank line after each game):
// Legall's mate (14 positions, lines 1-14), Morphy's Opera Game (16-49), Anderssen's
// Immortal Game (51-96) and Evergreen Game (98-145).
// Selected lines by their 1-based line numbers in the fixture; the rest of the non-blank lines excluded.
Case fixtureCase(const std::string& name, const std::string& pieces, std::set<int> selected, std::string numbers) {
    // The whole file is split with its blank lines kept, so that index n - 1 is line n of the file
    // and selected can use those line numbers.
    std::vector<std::string> all = fixtureLines("famous-games.epd");
    // Both texts are built with CR LF endings although the fixture has LF, since the outputs are
    // expected in CR LF whatever the input uses.
    std::string out, exclude;
    for (int n = 1; n <= static_cast<int>(all.size()); ++n) {
        const std::string& line = all[n - 1];
        // A separator goes to neither output but still uses up its number n.
        if (line.empty()) continue;
        (selected.count(n) ? out : exclude) += line + "\r\n";
    }
    // 142 is the sum of the positions in the four games: 14 + 34 + 46 + 48, without the blank
    // lines.
    return {.name = name, .program = "Plimsark", .args = {"pieces", "games.epd"},
            .inputs = {{"pieces", pieces}, {"games.epd", fixture("famous-games.epd")}},
            .console = summary("games.epd", 142, static_cast<int>(selected.size())),
            .outputs = {{"outV.epd", out}, {"excludeV.epd", exclude}, {"numbers", numbers}}};
}

// Both ends of a span are included: {42, 49} gives eight line numbers. Overlapping spans merge in
// the set, and a span whose end lies before its start adds nothing.
std::set<int> range(std::initializer_list<std::pair<int, int>> spans) {
    std::set<int> s;
    for (auto [a, b] : spans)
        for (int i = a; i <= b; ++i) s.insert(i);
    return s;
}

// Writes each game number the given number of times, one per line. The times have to agree with
// the spans given to range: {42, 49}, {87, 88} and {138, 145} hold 8, 2 and 8 lines, hence {2, 8},
// {3, 2}, {4, 8}.
std::string repeated(std::initializer_list<std::pair<int, int>> gameTimes) {
    std::string s;
    for (auto [game, times] : gameTimes)
        for (int i = 0; i < times; ++i) s += std::to_string(game) + "\r\n";
    return s;
}

std::vector<Case> PlimsarkCases() {
    // For runs that stop after the outputs were created but before anything was written, such as a
    // refused list or a missing input; a successful run on an empty file leaves the same.
    const std::vector<File> empties = {{"outV.epd", ""}, {"excludeV.epd", ""}, {"numbers", ""}};
    // For runs refused before any output is created: a wrong number of arguments or a wrong list
    // name.
    const std::vector<std::string> allOutputs = {"outV.epd", "excludeV.epd", "numbers"};
    std::vector<Case> cases = {
        {.name = "no_arguments_print_usage", .program = "Plimsark", .console = usage, .status = 1,
         .absent = allOutputs},
        {.name = "one_argument_prints_usage", .program = "Plimsark", .args = {"pieces"},
         .inputs = {{"pieces", "Q 1\r\n"}}, .console = usage, .status = 1, .absent = allOutputs},
        {.name = "three_arguments_print_usage", .program = "Plimsark", .args = {"pieces", "a.epd", "b.epd"},
         .inputs = {{"pieces", "Q 1\r\n"}, {"a.epd", start + "\r\n"}}, .console = usage, .status = 1,
         .absent = allOutputs},

        // Records, blank lines (also of blanks only), a short line, a byte-order mark, the line as held.
        {.name = "two_queens_wanted", .program = "Plimsark", .args = {"pieces", "alpha.epd"},
         .inputs = {{"pieces", "Q 1\r\nq 1\r\n"},
                    {"alpha.epd", start + " id \"a\";\r\n" + noBlackQueen + "\r\n\r\n   \r\n" + twoWhiteQueens +
                                      "\r\n8/8/8/8/8/8/8/8 w -\r\n" + bom + start + "\t\r\n\r\n\t" + start +
                                      "  bm e4;"}},
         .console = summary("alpha.epd", 6, 3),
         .outputs = {{"outV.epd", lines({start + " id \"a\";", start, start + "  bm e4;"})},
                     {"excludeV.epd", lines({noBlackQueen, twoWhiteQueens})},
                     {"numbers", lines({"1", "3", "4"})}}},
        // A byte-order-mark line is tested for blank before it is stripped: a record
        // without tokens, not a game separator.
        {.name = "bom_line_is_no_game_separator", .program = "Plimsark", .args = {"pieces", "b.epd"},
         .inputs = {{"pieces", ""}, {"b.epd", lines({kings, "", bom, kings, bom, kings})}},
         .console = summary("b.epd", 5, 3),
         .outputs = {{"outV.epd", lines({kings, kings, kings})}, {"excludeV.epd", ""},
                     {"numbers", lines({"1", "2", "2"})}}},
        {.name = "empty_input", .program = "Plimsark", .args = {"pieces", "e.epd"},
         .inputs = {{"pieces", "Q 1\r\n"}, {"e.epd", ""}}, .console = summary("e.epd", 0, 0), .outputs = empties},
        {.name = "high_bytes_pass_through", .program = "Plimsark", .args = {"pieces", "h.epd"},
         .inputs = {{"pieces", "n 0\n"}, {"h.epd", "4k3/8/8/8/8/8/8/4K2\xE9 w - - c0 \"\xFF\";\n"}},
         .console = summary("h.epd", 1, 1),
         .outputs = {{"outV.epd", "4k3/8/8/8/8/8/8/4K2\xE9 w - - c0 \"\xFF\";\r\n"}, {"numbers", "1\r\n"}}},

        // Refusals of the list.
        {.name = "king_letter_refuses_the_list", .program = "Plimsark", .args = {"pieces", "r.epd"},
         .inputs = {{"pieces", "Q 1\r\nK 1\r\n"}, {"r.epd", recordsInput}}, .console = recognized, .status = 1,
         .outputs = empties},
        {.name = "comment_line_refuses_the_list", .program = "Plimsark", .args = {"pieces", "r.epd"},
         .inputs = {{"pieces", "# two queens\r\n"}, {"r.epd", recordsInput}}, .console = recognized, .status = 1,
         .outputs = empties},
        {.name = "digit_or_sign_first_refuses_the_list", .program = "Plimsark", .args = {"pieces", "r.epd"},
         .inputs = {{"pieces", "-Q 1\r\n"}, {"r.epd", recordsInput}}, .console = recognized, .status = 1,
         .outputs = empties},
        {.name = "letter_is_tested_before_the_count", .program = "Plimsark", .args = {"pieces", "r.epd"},
         .inputs = {{"pieces", "k two\r\n"}, {"r.epd", recordsInput}}, .console = recognized, .status = 1,
         .outputs = empties},
        {.name = "bad_count_before_a_bad_letter", .program = "Plimsark", .args = {"pieces", "r.epd"},
         .inputs = {{"pieces", "Q 1\r\nr two\r\nK 1\r\n"}, {"r.epd", recordsInput}},
         .console = numberFormat("r two"), .status = 1, .outputs = empties},
        // The list line as held: trimmed, then the mark stripped, leaving the blanks after it.
        {.name = "bad_count_shows_the_list_line_as_held", .program = "Plimsark", .args = {"pieces", "r.epd"},
         .inputs = {{"pieces", " " + bom + "  Q +2 \t\r\n"}, {"r.epd", recordsInput}},
         .console = numberFormat("  Q +2"), .status = 1, .outputs = empties},
        {.name = "bad_count_after_a_stripped_mark", .program = "Plimsark", .args = {"pieces", "r.epd"},
         .inputs = {{"pieces", bom + "  Q 2.0 \t\r\n"}, {"r.epd", recordsInput}},
         .console = numberFormat("  Q 2.0"), .status = 1, .outputs = empties},
        {.name = "count_beyond_32_bits", .program = "Plimsark", .args = {"pieces", "r.epd"},
         .inputs = {{"pieces", "q 2147483648\n"}, {"r.epd", recordsInput}},
         .console = numberFormat("q 2147483648"), .status = 1, .outputs = empties},

        // Files.
        {.name = "missing_epd_input", .program = "Plimsark", .args = {"pieces", "none.epd"},
         .inputs = {{"pieces", "Q 1\r\n"}}, .console = notFound, .status = 1, .outputs = empties},
        {.name = "missing_piece_list", .program = "Plimsark", .args = {"pieces", "r.epd"},
         .inputs = {{"r.epd", recordsInput}}, .console = notFound, .status = 1, .outputs = empties},
        {.name = "output_that_cannot_be_created", .program = "Plimsark", .args = {"pieces", "r.epd"},
         .inputs = {{"pieces", "Q 1\r\n"}, {"r.epd", recordsInput}}, .console = notFound, .status = 1,
         .outputs = {{"outV.epd", ""}, {"excludeV.epd", ""}},
         .setup = [](const std::string& dir) { std::filesystem::create_directory(dir + "/numbers"); }},
        {.name = "list_name_in_upper_case_is_opened_as_typed", .program = "Plimsark", .args = {"PIECES", "r.epd"},
         .inputs = {{"PIECES", "q 0\r\n"}, {"r.epd", recordsInput}}, .console = summary("r.epd", 6, 3),
         .outputs = {{"outV.epd", lines({noBlackQueen, kings, oddKings})}, {"numbers", lines({"1", "2", "4"})}}},
        {.name = "list_named_otherwise_is_refused", .program = "Plimsark", .args = {"pieces.txt", "r.epd"},
         .inputs = {{"pieces.txt", "Q 1\r\n"}, {"r.epd", recordsInput}}, .console = piecesMissing, .status = 1,
         .absent = allOutputs},
        {.name = "list_with_a_folder_is_refused", .program = "Plimsark", .args = {"./pieces", "r.epd"},
         .inputs = {{"pieces", "Q 1\r\n"}, {"r.epd", recordsInput}}, .console = piecesMissing, .status = 1,
         .absent = allOutputs},
        {.name = "name_test_comes_before_the_conflict_test", .program = "Plimsark", .args = {"list", "numbers"},
         .inputs = {{"list", "Q 1\r\n"}, {"numbers", "7\r\n"}}, .console = piecesMissing, .status = 1,
         .outputs = {{"numbers", "7\r\n"}}, .absent = {"outV.epd", "excludeV.epd"}},
        {.name = "input_named_like_an_output_in_other_case", .program = "Plimsark", .args = {"pieces", "ExcludeV.EPD"},
         .inputs = {{"pieces", "Q 1\r\n"}, {"ExcludeV.EPD", start + "\r\n"}, {"outV.epd", "keep\r\n"}},
         .console = conflict, .status = 1, .outputs = {{"outV.epd", "keep\r\n"}}, .absent = {"numbers"}},
        // A link named pieces that leads to an output would be emptied before it is read.
        {.name = "list_that_is_an_output_by_link", .program = "Plimsark", .args = {"pieces", "r.epd"},
         .inputs = {{"outV.epd", "Q 1\r\n"}, {"r.epd", recordsInput}}, .console = conflict, .status = 1,
         .outputs = {{"outV.epd", "Q 1\r\n"}}, .absent = {"numbers"},
         .setup = [](const std::string& dir) { std::filesystem::create_symlink("outV.epd", dir + "/pieces"); }},
        {.name = "full_disk_is_reported_not_summarised", .program = "Plimsark", .args = {"pieces", "r.epd"},
         .inputs = {{"pieces", "q 0\r\n"}, {"r.epd", recordsInput}}, .console = "", .status = 1,
         .outputs = {{"outV.epd", lines({noBlackQueen, kings, oddKings})},
                     {"excludeV.epd", lines({start, twoWhiteQueens, sevenBlackPawns})}},
         .stderrHas = "numbers",
         .setup = [](const std::string& dir) { std::filesystem::create_symlink("/dev/full", dir + "/numbers"); }},

        // Real pgn-extract output. White has one rook from 13...Rxd7 in the Opera Game, between
        // 18...Bxg1 and 19...Qxa1+ in the Immortal Game, and from 20...Nxe7 in the Evergreen Game.
        fixtureCase("fixture_one_white_rook", "R 1\n", range({{42, 49}, {87, 88}, {138, 145}}),
                    repeated({{2, 8}, {3, 2}, {4, 8}})),
        // White's queen is gone after 5...Bxd1, 16...Nxb8, 22...Nxf6 and 21...Kxd7.
        fixtureCase("fixture_no_white_queen", "Q 0\n", range({{11, 14}, {48, 49}, {95, 96}, {140, 145}}),
                    repeated({{1, 4}, {2, 2}, {3, 2}, {4, 6}})),
    };

    // Lists over the six records: which of them match.
    cases.push_back(listCase("both_queens_exactly_one", "Q 1\nq 1\n", {0, 3}));
    // The last line for a letter wins, and -1 accepts any count. Were "R 2" still in force,
    // records 2, 4 and 5 would drop out.
    cases.push_back(listCase("later_line_replaces_earlier_any", "R 2\nR -1\n", {0, 1, 2, 3, 4, 5}));
    // The same two lines the other way round, so a -1 must not stick once an exact count follows
    // it.
    cases.push_back(listCase("later_line_replaces_earlier_exact", "R -1\nR 2\n", {0, 1, 3}));
    // A letter the list does not mention accepts any count, as -1 does.
    cases.push_back(listCase("empty_list_matches_all", "", {0, 1, 2, 3, 4, 5}));
    // A line with fewer than two tokens is passed over before its letter is tested; otherwise the
    // s of "single" would refuse the list. The lone Q sets no condition.
    cases.push_back(listCase("single_words_and_blank_lines_pass", "single\n\n \t \nQ\n", {0, 1, 2, 3, 4, 5}));
    // Read as "Q 1": the rest of the word and the tokens after the count are ignored.
    cases.push_back(listCase("only_first_character_and_second_token", "Queen 1 2 3\n", {0, 1, 3}));
    // The lower-case p means black pawns, so sevenBlackPawns fails here but passes the next case.
    cases.push_back(listCase("letter_case_tells_the_colour", "pawns 8\n", {0, 1, 2}));
    cases.push_back(listCase("white_pawns", "P 8\r\n", {0, 1, 2, 3}));
    // A valid number, but only -1 stands for any count. No record can hold -3 pawns, so all six
    // are excluded and the run still succeeds.
    cases.push_back(listCase("count_below_minus_one_never_met", "P -3\n", {}));
    // Zero is an exact count like the others, not a missing condition.
    cases.push_back(listCase("absent_black_queen", "q 0\n", {1, 4, 5}));
    // The 3 belongs to the first token, so the count is 00, which reads as 0, and so does -0. The
    // list lines end with CR alone.
    cases.push_back(listCase("leading_zeros_and_minus_zero", "Q3 00\rr -0\r", {4, 5}));
    // The mark has to be stripped before the first character is taken as the letter; a tab
    // separates as well as a blank.
    cases.push_back(listCase("mark_on_a_list_line", bom + "Q\t2\n", {2}));
    // All conditions must hold together: records 1 to 5 each miss at least one of the ten, which
    // leaves only start.
    cases.push_back(listCase("all_ten_letters", "P 8\nN 2\nB 2\nR 2\nQ 1\np 8\nn 2\nb 2\nr 2\nq 1\n", {0}));
    return cases;
}

}  // namespace

E2E_CASES(Plimsark);

// The fixture is what pgn-extract makes of the PGN beside it.
TEST(PgnExtract, FixtureIsItsOutput) {
    std::string made;
    // Without the tool the test is skipped, not failed; the cases above need only the stored
    // fixture.
    if (!pgnExtractFixture("famous-games.pgn", "-Wepd --nofauxep -s", made)) GTEST_SKIP() << "pgn-extract missing";
    // Compared as whole text, because the line numbers and totals in the fixture cases rest on
    // this exact file. If it is made anew with other lines, those have to be worked out again.
    EXPECT_EQ(made, fixture("famous-games.epd"));
}
