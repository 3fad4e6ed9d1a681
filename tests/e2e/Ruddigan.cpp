// Ruddigan: lines ordered by their "ce" evaluation, highest first, stable.
#include <filesystem>
#include <string>
#include <vector>

#include "runner.hpp"

using namespace e2e;

namespace {

// Describes end-to-end runs of Ruddigan as data: each case pairs arguments and input files with
// the console text, exit status and outD.epd expected from the run. Small helpers build the
// records and the two common shapes, a successful sort and a stop at a bad line, while cases with
// unusual arguments, line endings or files are written out in full. Everything is collected into
// one list, and the two bulk cases are added last because their text is built in loops.
const std::string usage = messages({"\nRuddigan.exe 1.07", "\nexample: Ruddigan alpha.epd", "\noutput: outD.epd"});
const std::string conflict = messages({"\nInput filename conflicts with an output filename."});
// The UTF-8 byte order mark. The cases put it at the start of several lines, not just at the start
// of the file.
const std::string bom = "\xEF\xBB\xBF";

// The count covers records written, so blank lines in the input must be left out of it.
std::string summary(const std::string& input, int records) {
    return messages({"\nNumber of records in " + input + " = " + std::to_string(records),
                     "\nfinished: be sure to rename/copy outD.epd"});
}

// A record of the initial position with the operations given.
std::string rec(const std::string& ops) {
    // No line ending is added, so a caller can choose CR, LF, CRLF or none. Empty operations leave
    // no trailing space.
    return "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -" + (ops.empty() ? "" : " " + ops);
}

// Both lists are joined with CRLF, and the expected record count is taken from the output list.
// The output must therefore be a reordering of the input, with nothing dropped; cases with blank
// lines are spelled out instead.
Case order(std::string name, const std::vector<std::string>& in, const std::vector<std::string>& out) {
    std::string input, output;
    for (const std::string& l : in) input += l + "\r\n";
    for (const std::string& l : out) output += l + "\r\n";
    // Designated initializers must follow the order in which Case declares its fields, so a new
    // field has to go in at its declared place.
    return {.name = std::move(name), .program = "Ruddigan", .args = {"alpha.epd"}, .inputs = {{"alpha.epd", input}},
            .console = summary("alpha.epd", static_cast<int>(out.size())), .outputs = {{"outD.epd", output}}};
}

Case failure(std::string name, const std::string& input, const std::string& console) {
    return {.name = std::move(name), .program = "Ruddigan", .args = {"alpha.epd"}, .inputs = {{"alpha.epd", input}},
            .console = console, .status = 1, .outputs = {{"outD.epd", ""}}};
}

std::vector<Case> RuddiganCases() {
    // The expected order follows from these values: +M2 counts as 32764, then 50, -50, -M2 as
    // -32763, and last the two records without a value, which tie at -35000 and so keep their
    // input order.
    const std::string mate2 = rec("bm Qh5; ce +M2;"), fifty = rec("ce 50; id \"b\";"), none = rec("ce ...;"),
                      mated2 = rec("ce -M2;"), noCe = rec("id \"e\";"), minus50 = rec("ce -50;");
    // The expected orders rest on fixed values: +Mn equals 32768 - 2n, so +M5 ties with 32758; -Mn
    // equals -32767 + 2n, so -M5 ties with -32757; "..." and a missing ce both equal -35000.
    // Fractions count, so 35.7 sorts between 36 and 35. In the marked-lines case the spaces after
    // a mark survive in the output, since trimming stops at the mark.
    std::vector<Case> cases = {
        {.name = "no_arguments_prints_usage", .program = "Ruddigan", .console = usage, .status = 1,
         .absent = {"outD.epd"}},
        {.name = "two_arguments_print_usage", .program = "Ruddigan", .args = {"a.epd", "b.epd"},
         .inputs = {{"a.epd", rec("ce 1;") + "\r\n"}}, .console = usage, .status = 1, .absent = {"outD.epd"}},
        {.name = "input_named_like_the_output", .program = "Ruddigan", .args = {"OUTd.EPD"},
         .inputs = {{"OUTd.EPD", rec("ce 1;") + "\r\n"}, {"outD.epd", "keep\r\n"}}, .console = conflict, .status = 1,
         .outputs = {{"outD.epd", "keep\r\n"}}},
        {.name = "missing_input_leaves_an_empty_output", .program = "Ruddigan", .args = {"none.epd"},
         .inputs = {{"outD.epd", "old\r\n"}}, .console = messages({"File not found!"}), .status = 1,
         .outputs = {{"outD.epd", ""}}},
        {.name = "empty_input", .program = "Ruddigan", .args = {"e.epd"}, .inputs = {{"e.epd", ""}},
         .console = summary("e.epd", 0), .outputs = {{"outD.epd", ""}}},
        order("mates_numbers_no_value_and_none", {mate2, fifty, none, mated2, noCe, minus50},
              {mate2, fifty, minus50, mated2, none, noCe}),
        order("equal_values_keep_input_order", {noCe, rec("ce 0; id \"1\";"), rec("ce 0; id \"2\";")},
              {rec("ce 0; id \"1\";"), rec("ce 0; id \"2\";"), noCe}),
        // Each special operand ties with the number it stands for: the tie keeps input
        // order whichever comes first.
        order("mate_and_marker_values_are_exact",
              {rec("ce 32766; a"), rec("ce +M1;"), rec("ce 32767;"), rec("ce +M5;"), rec("ce 32758; b"),
               rec("ce -M1;"), rec("ce -32765; c"), rec("ce -32757; d"), rec("ce -M5;"), rec("ce -35000; e"),
               rec("ce ...;"), rec("f"), rec("ce -40000; g")},
              {rec("ce 32767;"), rec("ce 32766; a"), rec("ce +M1;"), rec("ce +M5;"), rec("ce 32758; b"),
               rec("ce -32757; d"), rec("ce -M5;"), rec("ce -M1;"), rec("ce -32765; c"), rec("ce -35000; e"),
               rec("ce ...;"), rec("f"), rec("ce -40000; g")}),
        order("fractions_and_number_forms", {rec("ce 35;"), rec("ce 35.7;"), rec("ce 36;"), rec("ce +1e1;")},
              {rec("ce 36;"), rec("ce 35.7;"), rec("ce 35;"), rec("ce +1e1;")}),
        // Without its final ";" an operand reads as it does with one.
        order("operand_without_final_semicolon",
              {rec("ce 34;"), rec("ce 35"), rec("ce 36;"), rec("ce +M9;"), rec("ce +M10"), rec("ce +M11;"),
               rec("ce +M3"), rec("ce -M2"), rec("ce -M3;"), rec("ce ..."), rec("ce -34999;")},
              {rec("ce +M3"), rec("ce +M9;"), rec("ce +M10"), rec("ce +M11;"), rec("ce 36;"), rec("ce 35"),
               rec("ce 34;"), rec("ce -M3;"), rec("ce -M2"), rec("ce -34999;"), rec("ce ...")}),
        // The first token that is exactly "ce" decides, wherever it stands; one at the end
        // of the line gives no value.
        order("which_token_is_ce",
              {"8/8/8/8/8/8/8/8 w - - ce", "ce 20;", "ce 10; 8/8/8/8/8/8/8/8 w - -", rec("CE 99;"), rec("ce; 98;"),
               rec("ce 5; ce 99;"), rec("ce\t7;")},
              {"ce 20;", "ce 10; 8/8/8/8/8/8/8/8 w - -", rec("ce\t7;"), rec("ce 5; ce 99;"),
               "8/8/8/8/8/8/8/8 w - - ce", rec("CE 99;"), rec("ce; 98;")}),
        // Blank lines and mark-only lines are dropped and not counted; short lines stay;
        // lines are written trimmed and without a mark.
        {.name = "blank_short_and_marked_lines", .program = "Ruddigan", .args = {"alpha.epd"},
         .inputs = {{"alpha.epd", "\r\n  \t\r\n" + bom + "\r\n  x ce 3;  \r\n" + bom + "y\r\nz w ce 4;\n" + bom +
                                      "  " + rec("ce 5;")}},
         .console = summary("alpha.epd", 4),
         .outputs = {{"outD.epd", lines({"  " + rec("ce 5;"), "z w ce 4;", "x ce 3;", "y"})}}},
        {.name = "carriage_return_endings_and_unended_last_line", .program = "Ruddigan", .args = {"alpha.epd"},
         .inputs = {{"alpha.epd", rec("ce 1;") + "\r" + rec("ce 2;") + "\r\r" + rec("ce 3;")}},
         .console = summary("alpha.epd", 3), .outputs = {{"outD.epd", lines({rec("ce 3;"), rec("ce 2;"), rec("ce 1;")})}}},
        failure("operand_that_is_no_number", rec("ce 1;") + "\r\n\r\n" + rec("ce x;") + "\r\n" + rec("ce 2;") + "\r\n",
                messages({"\nNumberFormat error!", "line number 3", rec("ce x;")})),
        failure("mate_without_moves", "  " + rec("ce +M;") + "  \r\n",
                messages({"\nNumberFormat error!", "line number 1", rec("ce +M;")})),
        failure("mate_with_a_letter", rec("ce +Mx;") + "\r\n", messages({"\nNumberFormat error!", "line number 1", rec("ce +Mx;")})),
        failure("lone_semicolon", rec("ce ;") + "\r\n", messages({"\nNumberFormat error!", "line number 1", rec("ce ;")})),
        {.name = "full_disk_is_reported_not_summarised", .program = "Ruddigan", .args = {"a.epd"},
         .inputs = {{"a.epd", rec("ce 1;") + "\r\n"}}, .console = "", .status = 1, .stderrHas = "outD.epd",
         .setup = [](const std::string& dir) { std::filesystem::create_symlink("/dev/full", dir + "/outD.epd"); }},
    };

    // The capacity: 1,000,000 non-blank lines, here numbered upward and written downward.
    std::string million, reversed;
    // Lines end in LF here but in CRLF in the expected output, so the case also covers the change
    // of line ending.
    for (int i = 0; i < 1000000; ++i) million += "ce " + std::to_string(i) + ";\n";
    // The index must be signed, as the loop ends when it drops below 0.
    for (int i = 999999; i >= 0; --i) reversed += "ce " + std::to_string(i) + ";\r\n";
    // The extra blank lines at the end must not count towards the capacity, so the total stays at
    // exactly 1,000,000.
    cases.push_back({.name = "one_million_lines_fit", .program = "Ruddigan", .args = {"m.epd"},
                     .inputs = {{"m.epd", million + "\n\n"}}, .console = summary("m.epd", 1000000),
                     .outputs = {{"outD.epd", reversed}}});
    cases.push_back({.name = "one_line_too_many", .program = "Ruddigan", .args = {"m.epd"},
                     .inputs = {{"m.epd", "\n" + million + "last ce 1;\n"}},
                     .console = messages({"Array Index Out of Bounds error!", "line number 1000002", "last ce 1;"}),
                     .status = 1, .outputs = {{"outD.epd", ""}}});
    return cases;
}

}  // namespace

E2E_CASES(Ruddigan);
