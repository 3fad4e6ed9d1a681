// Marwith: occurrence counts of positions, most frequent first.
#include <filesystem>

#include "growing_input.hpp"
#include "runner.hpp"

using namespace e2e;
using namespace std::string_literals;

namespace {

// Expected without arguments and with two, so a second file name is not ignored but ends the run
// before an output is created.
const std::string usage = messages({"\nMarwith.exe 1.27", "\nsyntax: Marwith filename.epd",
                                    "\n        Marwith alpha.epd", "\noutput: outL.epd, outL2.epd"});

// The first number counts position records, not physical lines: counts_and_line_lists has seven
// lines, but its empty line and "ab cd" are left out, which gives 5. The distinct count appears
// twice because both outputs hold one record per position.
std::string summary(const std::string& input, int records, int distinct) {
    return messages({"\nNumber of lines in " + input + " = " + std::to_string(records),
                     "\nNumber of records in outL.epd = " + std::to_string(distinct),
                     "\nNumber of records in outL2.epd = " + std::to_string(distinct),
                     "\nfinished: be sure to rename/copy outL.epd, outL2.epd"});
}

// The name is compared without regard to case, so OUTl2.Epd is refused. The outL.epd already there
// must keep its content, which shows that the test runs before an output is opened for writing.
const std::string conflict = messages({"\nInput filename conflicts with an output filename."});
const std::string bom = "\xEF\xBB\xBF";

// The positions after 1.e4, 1...e5 and 2.Nf3, each cut to the four fields that form the key. What
// follows these fields in an input line, such as id or bm, does not separate two records.
const std::string P = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -";
const std::string Q = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -";
const std::string R = "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq -";

std::vector<Case> MarwithCases() {
    // Records are sorted by falling count, then by key bytes taken as unsigned. Thus "z w - -"
    // with count 2 comes first, and among the keys with count 1 the order is 8, Z, a and last byte
    // 233, which signed characters would put in front. Literals with an embedded NUL carry the s
    // suffix, because a plain literal converted to a string would end at that NUL. In outL2.epd,
    // c1 lists the input line numbers in rising order, blank lines included in the numbering: 2 4
    // 7 for Q.
    std::vector<Case> cases = {
        {.name = "no_arguments_prints_usage", .program = "Marwith", .console = usage, .status = 1,
         .absent = {"outL.epd", "outL2.epd"}},
        {.name = "two_arguments_print_usage", .program = "Marwith", .args = {"a.epd", "b.epd"},
         .inputs = {{"a.epd", P + "\r\n"}}, .console = usage, .status = 1, .absent = {"outL.epd", "outL2.epd"}},
        {.name = "counts_and_line_lists", .program = "Marwith", .args = {"alpha.epd"},
         .inputs = {{"alpha.epd", "\r\n" + Q + " id \"a\";\r\n" + P + "\r\n" + Q + " bm Nf3;\r\nab cd\r\n" + P +
                                      " x;\r\n" + Q}},
         .console = summary("alpha.epd", 5, 2),
         .outputs = {{"outL.epd", lines({Q + "   c0 3; ", P + "   c0 2; "})},
                     {"outL2.epd", lines({Q + "   c0 3; c1 2 4 7; ", P + "   c0 2; c1 3 6; "})}}},
        // Equal counts in ascending byte order of the key: NUL before vertical tab before
        // blank, upper before lower case, a beginning before the longer key, 233 after z.
        {.name = "equal_counts_in_unsigned_key_order", .program = "Marwith", .args = {"t.epd"},
         .inputs = {{"t.epd", lines({"z w - -", "\xE9 w - -", "a w - -x", "a w - -", "a\v w - -", "Z w - -",
                                     "a\0 w - -"s, "z w - - again;", "8/8 w - -"})}},
         .console = summary("t.epd", 9, 8),
         .outputs = {{"outL.epd", lines({"z w - -   c0 2; ", "8/8 w - -   c0 1; ", "Z w - -   c0 1; ",
                                         "a\0 w - -   c0 1; "s, "a\v w - -   c0 1; ", "a w - -   c0 1; ",
                                         "a w - -x   c0 1; ", "\xE9 w - -   c0 1; "})},
                     {"outL2.epd", lines({"z w - -   c0 2; c1 1 8; ", "8/8 w - -   c0 1; c1 9; ",
                                          "Z w - -   c0 1; c1 6; ", "a\0 w - -   c0 1; c1 7; "s,
                                          "a\v w - -   c0 1; c1 5; ", "a w - -   c0 1; c1 4; ",
                                          "a w - -x   c0 1; c1 3; ", "\xE9 w - -   c0 1; c1 2; "})}}},
        {.name = "ties_at_several_counts", .program = "Marwith", .args = {"t.epd"},
         .inputs = {{"t.epd", lines({"d w - -", "c w - -", "b w - -", "a w - -", "c w - -", "a w - -", "d w - -",
                                     "b w - -", "b w - -"})}},
         .console = summary("t.epd", 9, 4),
         .outputs = {{"outL.epd", lines({"b w - -   c0 3; ", "a w - -   c0 2; ", "c w - -   c0 2; ",
                                         "d w - -   c0 2; "})},
                     {"outL2.epd", lines({"b w - -   c0 3; c1 3 8 9; ", "a w - -   c0 2; c1 4 6; ",
                                          "c w - -   c0 2; c1 2 5; ", "d w - -   c0 2; c1 1 7; "})}}},
        // Spacing, tabs, leading blanks, a byte-order mark and other operations leave one position.
        {.name = "one_position_whatever_spacing_and_mark", .program = "Marwith", .args = {"s.epd"},
         .inputs = {{"s.epd", bom + R + " ce 10;\r" + "  rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R\tb  KQkq -\r" +
                                  bom + "\r" + "   \t\r" + R + " id \"x\";\r"}},
         .console = summary("s.epd", 3, 1),
         .outputs = {{"outL.epd", lines({R + "   c0 3; "})}, {"outL2.epd", lines({R + "   c0 3; c1 1 2 5; "})}}},
        {.name = "empty_input", .program = "Marwith", .args = {"e.epd"}, .inputs = {{"e.epd", ""}},
         .console = summary("e.epd", 0, 0), .outputs = {{"outL.epd", ""}, {"outL2.epd", ""}}},
        {.name = "blank_lines_only", .program = "Marwith", .args = {"b.epd"},
         .inputs = {{"b.epd", "\r\n \t\r\n\r\n"}}, .console = summary("b.epd", 0, 0),
         .outputs = {{"outL.epd", ""}, {"outL2.epd", ""}}},
        {.name = "input_named_like_an_output", .program = "Marwith", .args = {"OUTl2.Epd"},
         .inputs = {{"OUTl2.Epd", P + "\r\n"}, {"outL.epd", "keep\r\n"}}, .console = conflict, .status = 1,
         .outputs = {{"outL.epd", "keep\r\n"}}},
        {.name = "missing_input_is_unhandled", .program = "Marwith", .args = {"none.epd"},
         .inputs = {{"outL.epd", "keep\r\n"}}, .console = "", .status = 1, .outputs = {{"outL.epd", "keep\r\n"}},
         .absent = {"outL2.epd"}, .stderrHas = "file not found"},
        {.name = "output_that_cannot_be_created_is_unhandled", .program = "Marwith", .args = {"a.epd"},
         .inputs = {{"a.epd", P + "\r\n"}}, .console = "", .status = 1, .outputs = {{"outL.epd", ""}},
         .stderrHas = "file not found",
         .setup = [](const std::string& dir) { std::filesystem::create_directory(dir + "/outL2.epd"); }},
        {.name = "full_disk_is_reported_not_summarised", .program = "Marwith", .args = {"a.epd"},
         .inputs = {{"a.epd", P + "\r\n" + P + "\r\n"}}, .console = "", .status = 1,
         .outputs = {{"outL2.epd", lines({P + "   c0 2; c1 1 2; "})}}, .stderrHas = "outL.epd",
         .setup = [](const std::string& dir) { std::filesystem::create_symlink("/dev/full", dir + "/outL.epd"); }},
        // One line in the counting pass gives room for two positions; the third is refused,
        // shown by its key, and nothing has been written.
        {.name = "input_grown_between_passes_overfills_the_table", .program = "Marwith", .args = {"grow.epd"},
         .console = messages({"Array Index Out of Bounds error!", "line number 5", R}), .status = 1,
         .outputs = {{"outL.epd", ""}, {"outL2.epd", ""}},
         .setup = [](const std::string& dir) {
             growingInput(dir, "grow.epd", P + "\r\n",
                          lines({P + " a;", "", Q, P, "  " + R + "  c;", "8/8/8 w - -"}));
         },
         .unavailable = growingInputUnavailable},
    };
    // The loop keeps the returned vector alive until it ends, and nothing uses that vector
    // afterwards, so its cases can be moved out instead of copied. The reference must stay
    // non-const, or the move would turn into a copy.
    for (Case& c : readTwiceRefusals("Marwith", "in.epd", {"in.epd"}, false, {}, {"outL.epd", "outL2.epd"})) cases.push_back(std::move(c));
    return cases;
}

}  // namespace

E2E_CASES(Marwith);
