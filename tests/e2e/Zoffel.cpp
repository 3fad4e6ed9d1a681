// Zoffel: colour reversal of every record.
#include <filesystem>

#include "runner.hpp"

using namespace e2e;

namespace {

// Expected when the program gets no argument or two, together with status 1. Those cases also list
// the three output files as absent, so the argument count has to be checked before an output is
// created.
const std::string usage = messages({"\nZoffel 1.02", "\nsyntax: Zoffel filename.epd", "\nexample: Zoffel alpha.epd",
                                    "\noutput: outZ.epd, outZB.epd, outZW"});

// Builds the expected closing text from two different counts. The first takes in blank lines and
// lines holding only a byte-order mark, the second only the lines that gave a reversed record.
// Five lines of which one is empty and one is a bare mark give 5 and 3; three blank lines give 3
// and 0.
std::string summary(const std::string& input, int records, int kept) {
    // The input name is repeated just as it stood on the command line, so the pipe case expects
    // "/dev/stdin" here. The second count is that of outZ.epd alone; the other two outputs can
    // hold fewer lines, as when the side to move is a capital B.
    return messages({"\nNumber of records in " + input + " is " + std::to_string(records),
                     "\nNumber of records in outZ.epd is " + std::to_string(kept),
                     "\nfinished: be sure to rename/copy outZ.epd, outZB.epd, outZW.epd"});
}

// One text serves three failures: an input that does not exist, an input that is a folder, and an
// output that cannot be created. The files left behind tell them apart. If the input fails, the
// three outputs exist and are empty; if outZB.epd cannot be created, outZ.epd is there and
// outZW.epd is not.
const std::string notFound =
    messages({"\nFileNotFound exception!", "Check that correct filename is an input parameter."});
// Expected when the input is an output under another letter case, another path or a symbolic link.
// The conflict cases also expect files already present to keep their contents, so this test must
// run before the outputs are opened, which would empty them.
const std::string conflict = messages({"\nInput filename conflicts with an output filename."});

// After 1.e4: Black to move, target e3, all rights.
const std::string afterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3";
// Worked out from afterE4 by putting the ranks in reverse order and swapping the case of the piece
// letters: 4P3, fifth from the left, becomes 4p3, fourth from the left. Black to move turns into
// White to move, and target rank 3 becomes 9 - 3 = 6. Swapping the case of KQkq gives the same
// four rights, written again in the order KQkq.
const std::string afterE4Reversed = "rnbqkbnr/pppp1ppp/8/4p3/8/8/PPPPPPPP/RNBQKBNR w KQkq e6";

// White to move with operations and irregular spacing; the reversal drops the operations.
const std::string kings = "8/8/8/8/8/8/8/K6k\tw  Kq -  ce 10; id \"k\";";
// What remains of kings when it is not reversed: its first four fields joined by single spaces,
// with the tab, the double spaces and the operations gone. White is to move, so this is the form
// expected in outZW.epd.
const std::string kingsKey = "8/8/8/8/8/8/8/K6k w Kq -";
// The last rank K6k comes first as k6K, w becomes b, and Kq becomes k and Q, written Qk because Q
// comes before k in the usual order. Having only one right for each side makes the swap visible,
// which a full KQkq would hide. Reversing this string again gives kingsKey, not kings, since the
// operations are lost the first time.
const std::string kingsReversed = "k6K/8/8/8/8/8/8/8 b Qk -";

// The UTF-8 byte-order mark. A line with nothing else on it counts as a blank record. In front of
// a position it is dropped before the line is used, so the error text for such a line is expected
// without it.
const std::string bom = "\xEF\xBB\xBF";

std::vector<Case> ZoffelCases() {
    // Designated initialisers must name the fields in the order Case declares them, so a new field
    // in an entry has to go in its proper place or the table does not compile. Fields left out
    // keep the defaults of Case, as the status does in the successful runs.
    std::vector<Case> cases = {
        {.name = "no_arguments_prints_usage", .program = "Zoffel", .args = {}, .console = usage, .status = 1,
         .absent = {"outZ.epd", "outZB.epd", "outZW.epd"}},
        {.name = "two_arguments_print_usage", .program = "Zoffel", .args = {"a.epd", "b.epd"},
         .inputs = {{"a.epd", afterE4 + "\r\n"}}, .console = usage, .status = 1,
         .absent = {"outZ.epd", "outZB.epd", "outZW.epd"}},
        {.name = "records_blanks_and_bom_lines", .program = "Zoffel", .args = {"alpha.epd"},
         .inputs = {{"alpha.epd", afterE4 + " bm e5;\r\n\r\n" + kings + "\n" + bom + "\r" +
                                      "4k3/8/8/8/8/8/8/4K3 B - -"}},
         .console = summary("alpha.epd", 5, 3),
         .outputs = {{"outZ.epd", lines({afterE4Reversed, kingsReversed, "4k3/8/8/8/8/8/8/4K3 w - -"})},
                     {"outZB.epd", lines({afterE4, kingsReversed})},
                     {"outZW.epd", lines({afterE4Reversed, kingsKey})}}},
        {.name = "reversing_a_reversal_gives_the_record_back", .program = "Zoffel", .args = {"r.epd"},
         .inputs = {{"r.epd", lines({afterE4Reversed, kingsReversed})}},
         .console = summary("r.epd", 2, 2),
         .outputs = {{"outZ.epd", lines({afterE4, kingsKey})},
                     {"outZB.epd", lines({afterE4, kingsReversed})},
                     {"outZW.epd", lines({afterE4Reversed, kingsKey})}}},
        // A single pass reads a pipe like a file.
        {.name = "pipe_input_is_read", .program = "Zoffel", .args = {"/dev/stdin"},
         .console = summary("/dev/stdin", 2, 2),
         .outputs = {{"outZ.epd", lines({afterE4, kingsKey})},
                     {"outZB.epd", lines({afterE4, kingsReversed})},
                     {"outZW.epd", lines({afterE4Reversed, kingsKey})}},
         .stdinPipe = lines({afterE4Reversed, kingsReversed})},
        // The counts cannot be shown: the run fails instead of ending as if they had been.
        {.name = "console_that_cannot_be_written_fails", .program = "Zoffel", .args = {"r.epd"},
         .inputs = {{"r.epd", lines({afterE4Reversed, kingsReversed})}}, .status = 1,
         .outputs = {{"outZ.epd", lines({afterE4, kingsKey})},
                     {"outZB.epd", lines({afterE4, kingsReversed})},
                     {"outZW.epd", lines({afterE4Reversed, kingsKey})}},
         .stderrHas = "cannot write standard output", .consoleFull = true},
        {.name = "usage_on_a_console_that_cannot_be_written", .program = "Zoffel", .status = 1,
         .absent = {"outZ.epd", "outZB.epd", "outZW.epd"}, .stderrHas = "cannot write standard output",
         .consoleFull = true},
        // Placements of every length the reversal meets: a last rank of one byte at the very
        // end of a line, a rank of nine letters, and a placement of 71 bytes.
        {.name = "placements_short_wide_and_long", .program = "Zoffel", .args = {"p.epd"},
         .inputs = {{"p.epd", lines({"k7/8/8/8/8/8/8/1 w - -", "rnbqkbnrr/8/8/8/8/8/8/K7 b - -",
                                     "r1b1k1n1/1p1p1p1p/p1p1p1p1/1P1P1P1P/P1P1P1P1/1p1p1p1p/R1B1K1N1/1r1b1k1n w KQkq -"})}},
         .console = summary("p.epd", 3, 3),
         .outputs = {{"outZ.epd", lines({"1/8/8/8/8/8/8/K7 b - -", "k7/8/8/8/8/8/8/RNBQKBNRR w - -",
                                         "1R1B1K1N/r1b1k1n1/1P1P1P1P/p1p1p1p1/1p1p1p1p/P1P1P1P1/1P1P1P1P/R1B1K1N1 b KQkq -"})},
                     {"outZB.epd", lines({"1/8/8/8/8/8/8/K7 b - -", "rnbqkbnrr/8/8/8/8/8/8/K7 b - -",
                                          "1R1B1K1N/r1b1k1n1/1P1P1P1P/p1p1p1p1/1p1p1p1p/P1P1P1P1/1P1P1P1P/R1B1K1N1 b KQkq -"})},
                     {"outZW.epd", lines({"k7/8/8/8/8/8/8/1 w - -", "k7/8/8/8/8/8/8/RNBQKBNRR w - -",
                                          "r1b1k1n1/1p1p1p1p/p1p1p1p1/1P1P1P1P/P1P1P1P1/1p1p1p1p/R1B1K1N1/1r1b1k1n w KQkq -"})}}},
        {.name = "castling_forms_and_target_ranks", .program = "Zoffel", .args = {"c.epd"},
         .inputs = {{"c.epd", lines({"8/8/8/8/8/8/8/8 w KQk c6", "8/8/8/8/8/8/8/8 b Qkq f3xyz",
                                     "8/8/8/8/8/8/8/8 w kq -", "8/8/8/8/8/8/8/8 w Kk -"})}},
         .console = summary("c.epd", 4, 4),
         .outputs = {{"outZ.epd", lines({"8/8/8/8/8/8/8/8 b Kkq c3", "8/8/8/8/8/8/8/8 w KQq f6",
                                         "8/8/8/8/8/8/8/8 b KQ -", "8/8/8/8/8/8/8/8 b Kk -"})}}},
        // Bytes of a placement that are no piece letter keep their case; a castling field
        // outside the sixteen forms swaps the case of its letters in their order; a target
        // square on another rank goes to the mirrored rank, a non-digit rank stays.
        {.name = "non_piece_bytes_and_unlisted_fields", .program = "Zoffel", .args = {"n.epd"},
         .inputs = {{"n.epd", lines({"rx5a/8/8/8/8/8/8/09K5 w - -", "4k3/8/8/8/8/8/8/4K3 b HAha e4",
                                     "4k3/8/8/8/8/8/8/4K3 w qkQK e9"})}},
         .console = summary("n.epd", 3, 3),
         .outputs = {{"outZ.epd", lines({"09k5/8/8/8/8/8/8/Rx5a b - -", "4k3/8/8/8/8/8/8/4K3 w haHA e5",
                                         "4k3/8/8/8/8/8/8/4K3 b QKqk e9"})},
                     {"outZB.epd", lines({"09k5/8/8/8/8/8/8/Rx5a b - -", "4k3/8/8/8/8/8/8/4K3 b HAha e4",
                                          "4k3/8/8/8/8/8/8/4K3 b QKqk e9"})},
                     {"outZW.epd", lines({"rx5a/8/8/8/8/8/8/09K5 w - -", "4k3/8/8/8/8/8/8/4K3 w haHA e5",
                                          "4k3/8/8/8/8/8/8/4K3 w qkQK e9"})}}},
        {.name = "high_bytes_pass_through", .program = "Zoffel", .args = {"h.epd"},
         .inputs = {{"h.epd", "8/8/8/8/8/8/8/7\xE9 w \xC3\xA9 - pv \xFF;\r\n"}},
         .console = summary("h.epd", 1, 1),
         .outputs = {{"outZ.epd", lines({"7\xE9/8/8/8/8/8/8/8 b \xC3\xA9 -"})},
                     {"outZB.epd", lines({"7\xE9/8/8/8/8/8/8/8 b \xC3\xA9 -"})},
                     {"outZW.epd", lines({"8/8/8/8/8/8/8/7\xE9 w \xC3\xA9 -"})}}},
        {.name = "empty_input", .program = "Zoffel", .args = {"e.epd"}, .inputs = {{"e.epd", ""}},
         .console = summary("e.epd", 0, 0),
         .outputs = {{"outZ.epd", ""}, {"outZB.epd", ""}, {"outZW.epd", ""}}},
        {.name = "blank_lines_only", .program = "Zoffel", .args = {"b.epd"},
         .inputs = {{"b.epd", " \t \r\n\r\n" + bom + "\r\n"}}, .console = summary("b.epd", 3, 0),
         .outputs = {{"outZ.epd", ""}, {"outZB.epd", ""}, {"outZW.epd", ""}}},
        {.name = "three_tokens_is_a_string_index_failure", .program = "Zoffel", .args = {"f.epd"},
         .inputs = {{"f.epd", afterE4 + "\r\n  8/8/8/8/8/8/8/8 w -  \r\n" + kings + "\r\n"}},
         .console = messages({"String Index Out of Bounds error!", "line number 2", "8/8/8/8/8/8/8/8 w -"}),
         .status = 1,
         .outputs = {{"outZ.epd", lines({afterE4Reversed})},
                     {"outZB.epd", lines({afterE4})},
                     {"outZW.epd", lines({afterE4Reversed})}}},
        {.name = "fewer_than_seven_slashes_fails", .program = "Zoffel", .args = {"f.epd"},
         .inputs = {{"f.epd", "8/8/8/8/8/8/8 w - -\r\n"}},
         .console = messages({"String Index Out of Bounds error!", "line number 1", "8/8/8/8/8/8/8 w - -"}),
         .status = 1, .outputs = {{"outZ.epd", ""}, {"outZB.epd", ""}, {"outZW.epd", ""}}},
        {.name = "one_character_target_square_fails", .program = "Zoffel", .args = {"f.epd"},
         .inputs = {{"f.epd", "\r\n\r\n" + bom + "8/8/8/8/8/8/8/8 w - e\r\n"}},
         .console = messages({"String Index Out of Bounds error!", "line number 3", "8/8/8/8/8/8/8/8 w - e"}),
         .status = 1, .outputs = {{"outZ.epd", ""}}},
        {.name = "missing_input_after_outputs_are_created", .program = "Zoffel", .args = {"none.epd"},
         .console = notFound, .status = 1, .outputs = {{"outZ.epd", ""}, {"outZB.epd", ""}, {"outZW.epd", ""}}},
        // The outputs are created in their order before the input is opened.
        {.name = "output_that_cannot_be_created", .program = "Zoffel", .args = {"a.epd"},
         .inputs = {{"a.epd", afterE4 + "\r\n"}}, .console = notFound, .status = 1,
         .outputs = {{"outZ.epd", ""}}, .absent = {"outZW.epd"},
         .setup = [](const std::string& dir) { std::filesystem::create_directory(dir + "/outZB.epd"); }},
        {.name = "input_that_is_a_folder_is_not_found", .program = "Zoffel", .args = {"games"},
         .console = notFound, .status = 1, .outputs = {{"outZ.epd", ""}, {"outZB.epd", ""}, {"outZW.epd", ""}},
         .setup = [](const std::string& dir) { std::filesystem::create_directory(dir + "/games"); }},
        {.name = "input_named_like_an_output_in_other_case", .program = "Zoffel", .args = {"OUTzb.EPD"},
         .inputs = {{"OUTzb.EPD", afterE4 + "\r\n"}, {"outZ.epd", "keep\r\n"}}, .console = conflict, .status = 1,
         .outputs = {{"outZ.epd", "keep\r\n"}}, .absent = {"outZW.epd"}},
        {.name = "input_that_is_an_output_by_path", .program = "Zoffel", .args = {"./outZ.epd"},
         .inputs = {{"outZ.epd", afterE4 + "\r\n"}}, .console = conflict, .status = 1,
         .outputs = {{"outZ.epd", afterE4 + "\r\n"}}, .absent = {"outZB.epd"}},
        {.name = "input_that_is_an_output_by_link", .program = "Zoffel", .args = {"link.epd"},
         .inputs = {{"outZW.epd", afterE4 + "\r\n"}}, .console = conflict, .status = 1,
         .outputs = {{"outZW.epd", afterE4 + "\r\n"}}, .absent = {"outZ.epd"},
         .setup = [](const std::string& dir) {
             // A relative link target is resolved from the folder that holds the link, so this
             // reaches outZW.epd inside dir whatever the working directory is. The name link.epd
             // resembles no output name, so comparing names cannot find this conflict; the link
             // has to be followed.
             std::filesystem::create_symlink("outZW.epd", dir + "/link.epd");
         }},
        {.name = "full_disk_is_reported_not_summarised", .program = "Zoffel", .args = {"a.epd"},
         .inputs = {{"a.epd", afterE4 + "\r\n"}}, .console = "", .status = 1,
         .outputs = {{"outZB.epd", lines({afterE4})}}, .stderrHas = "outZ.epd",
         .setup = [](const std::string& dir) { std::filesystem::create_symlink("/dev/full", dir + "/outZ.epd"); }},
    };
    // The same lines under each line ending, with and without a final ending.
    const std::string recs[] = {afterE4, kings};
    // The first entry spells out std::pair because the element type is deduced from it; the bare
    // braces after it give nothing to deduce from. The three endings and the two values of
    // finalEnding make six cases.
    for (auto [tag, ending] : {std::pair{"lf", "\n"}, {"cr", "\r"}, {"crlf", "\r\n"}}) {
        // Both values expect two records. A last line without an ending must still be processed,
        // and an ending after the last line must not add an empty record.
        for (bool finalEnding : {true, false}) {
            // For crlf with a final ending the two bytes must count as one ending: taken
            // separately they would give four records instead of two. The sum has to begin with a
            // std::string, because ending is a plain character pointer.
            std::string input = recs[0] + ending + recs[1] + (finalEnding ? ending : "");
            // The tag and suffix keep the six names distinct, for example line_endings_cr_unended.
            // The expected output does not vary with the ending, so the input's style must not
            // carry over into outZ.epd.
            cases.push_back({.name = std::string("line_endings_") + tag + (finalEnding ? "_final" : "_unended"),
                             .program = "Zoffel", .args = {"le.epd"}, .inputs = {{"le.epd", input}},
                             .console = summary("le.epd", 2, 2),
                             .outputs = {{"outZ.epd", lines({afterE4Reversed, kingsReversed})}}});
        }
    }
    // The line-ending cases come last, after the table. By now the inputs and expected files are
    // complete strings in memory, as no case here puts off its work to a build function.
    return cases;
}

}  // namespace

// Stands outside the unnamed namespace and is the one place that hands this program's cases to the
// runner; nothing else here uses ZoffelCases.
E2E_CASES(Zoffel);
