// Tollenby: the lines of two to five files interleaved into outMG.epd.
#include <filesystem>

#include "growing_input.hpp"
#include "runner.hpp"

using namespace e2e;
using namespace std::string_literals;

namespace {

// Checks a program that takes one line from each input in turn, in argument order, and leaves out
// a file once its lines are used up. TollenbyCases describes the runs as data: arguments, input
// files, and the console text, status and files expected afterwards. E2E_CASES at the end takes up
// that table, so a new check is normally a new entry and not new code. The expected console text
// comes from summary(), which has to be given the inputs in the order of the arguments.
const std::string usage = messages({
    "\nTollenby 1.02",
    "\nsyntax: Tollenby file1.epd file2.epd [file3.epd file4.epd file5.epd]",
    "\nexample: Tollenby alpha.epd beta.epd",
    "\nexample: Tollenby alpha.epd beta.epd gamma.epd",
    "\nexample: Tollenby alpha.epd beta.epd gamma.epd delta.epd",
    "\nexample: Tollenby alpha.epd beta.epd gamma.epd delta.epd epsilon.epd",
    "\noutput: outMG.epd",
});

// One input as the summary shows it. A file named twice on the command line needs two of these,
// since it is counted and reported once for each argument.
struct Count {
    std::string name;
    // The number found by the counting pass, which can be higher than what the file gives when it
    // is read again.
    int lines;
};

// written is passed in and not added up from the inputs, because the two can differ: when a file
// turns out shorter on the second reading, the inputs show 3 and 3 but only 3 lines are written.
std::string summary(std::initializer_list<Count> inputs, int written) {
    std::string out;
    for (const Count& c : inputs) out += messages({"\nNumber of lines in " + c.name + " is " + std::to_string(c.lines)});
    return out + messages({"\nNumber of lines in outMG.epd is " + std::to_string(written),
                           "\nfinished: be sure to rename/copy outMG.epd"});
}

// Expected whichever argument names the output, in upper or lower case. This test comes before a
// file is opened: with none.epd first and outmg.epd second, the conflict is reported and not the
// missing file.
const std::string conflict = messages({"\nInput filename conflicts with an output filename."});
// Serves for two failures: an input that is missing, and an outMG.epd that cannot be created. In
// the first case an old outMG.epd keeps its content, so the inputs are looked for before the
// output is opened.
const std::string notFound =
    messages({"\nFileNotFound exception!", "Check that correct filename is an input parameter."});
// Joined with + and not written into the literals, because a and b are hex digits: the mark
// directly followed by "a3" in one literal would be read as one longer escape.
const std::string bom = "\xEF\xBB\xBF";

// The order of the output follows from the rounds. With files of 1, 3, 2 and 4 lines, the first
// round gives a1 b1 c1 d1, the second b2 c2 d2, the third b3 d3 and the last d4, ten lines in all.
// An empty file is passed over from the first round on, so a1 is followed by c1 when b.epd is
// empty.
std::vector<Case> TollenbyCases() {
    // Where a line holds a zero byte, the literal has the suffix s: as a plain C string it would
    // end at that byte, and the input and the expected output would both lose the rest. Of two
    // marks at the start of a line only the first is removed, and a mark after blanks stays.
    std::vector<Case> cases = {
        {.name = "no_arguments_print_usage", .program = "Tollenby", .console = usage, .status = 1,
         .absent = {"outMG.epd"}},
        {.name = "one_argument_prints_usage", .program = "Tollenby", .args = {"a.epd"},
         .inputs = {{"a.epd", "a1\r\n"}}, .console = usage, .status = 1, .absent = {"outMG.epd"}},
        {.name = "six_arguments_print_usage", .program = "Tollenby",
         .args = {"a.epd", "a.epd", "a.epd", "a.epd", "a.epd", "a.epd"}, .inputs = {{"a.epd", "a1\r\n"}},
         .console = usage, .status = 1, .absent = {"outMG.epd"}},
        {.name = "last_file_with_lines_gives_the_rest", .program = "Tollenby", .args = {"a.epd", "b.epd"},
         .inputs = {{"a.epd", lines({"a1", "a2", "a3"})}, {"b.epd", lines({"b1"})}},
         .console = summary({{"a.epd", 3}, {"b.epd", 1}}, 4),
         .outputs = {{"outMG.epd", lines({"a1", "b1", "a2", "a3"})}}},
        {.name = "an_empty_file_drops_out_at_once", .program = "Tollenby", .args = {"a.epd", "b.epd", "c.epd"},
         .inputs = {{"a.epd", lines({"a1", "a2"})}, {"b.epd", ""}, {"c.epd", lines({"c1", "c2", "c3"})}},
         .console = summary({{"a.epd", 2}, {"b.epd", 0}, {"c.epd", 3}}, 5),
         .outputs = {{"outMG.epd", lines({"a1", "c1", "a2", "c2", "c3"})}}},
        {.name = "five_files_in_argument_order", .program = "Tollenby",
         .args = {"e.epd", "d.epd", "c.epd", "b.epd", "a.epd"},
         .inputs = {{"a.epd", "a1"}, {"b.epd", "b1\n"}, {"c.epd", "c1\r"}, {"d.epd", "d1\r\n"}, {"e.epd", "e1\r\ne2"}},
         .console = summary({{"e.epd", 2}, {"d.epd", 1}, {"c.epd", 1}, {"b.epd", 1}, {"a.epd", 1}}, 6),
         .outputs = {{"outMG.epd", lines({"e1", "d1", "c1", "b1", "a1", "e2"})}}},
        {.name = "four_files_of_unequal_length", .program = "Tollenby", .args = {"a.epd", "b.epd", "c.epd", "d.epd"},
         .inputs = {{"a.epd", lines({"a1"})}, {"b.epd", lines({"b1", "b2", "b3"})}, {"c.epd", lines({"c1", "c2"})},
                    {"d.epd", lines({"d1", "d2", "d3", "d4"})}},
         .console = summary({{"a.epd", 1}, {"b.epd", 3}, {"c.epd", 2}, {"d.epd", 4}}, 10),
         .outputs = {{"outMG.epd", lines({"a1", "b1", "c1", "d1", "b2", "c2", "d2", "b3", "d3", "d4"})}}},
        {.name = "all_inputs_empty", .program = "Tollenby", .args = {"a.epd", "b.epd"},
         .inputs = {{"a.epd", ""}, {"b.epd", ""}}, .console = summary({{"a.epd", 0}, {"b.epd", 0}}, 0),
         .outputs = {{"outMG.epd", ""}}},
        // Lines are copied as read: blank lines, blanks and tabs, control and high bytes;
        // only a leading byte-order mark goes, on any line. Endings may be LF, CR or CR LF.
        {.name = "lines_are_copied_untrimmed", .program = "Tollenby", .args = {"a.epd", "b.epd"},
         .inputs = {{"a.epd", "  a1\t \r\n\r\n" + bom + "a3\r\n" + bom + "\r\n" + "\x01\xE9\0\x0B"s},
                    {"b.epd", "\tb1\n \n" + bom + bom + "b3\r" + "  " + bom + "b4\r" + bom}},
         .console = summary({{"a.epd", 5}, {"b.epd", 5}}, 10),
         .outputs = {{"outMG.epd", lines({"  a1\t ", "\tb1", "", " ", "a3", bom + "b3", "", "  " + bom + "b4",
                                          "\x01\xE9\0\x0B"s, ""})}}},
        {.name = "same_file_twice_gives_each_line_twice", .program = "Tollenby", .args = {"a.epd", "a.epd"},
         .inputs = {{"a.epd", lines({"x", "", "y"})}}, .console = summary({{"a.epd", 3}, {"a.epd", 3}}, 6),
         .outputs = {{"outMG.epd", lines({"x", "x", "", "", "y", "y"})}}},
        {.name = "third_of_four_names_the_output", .program = "Tollenby",
         .args = {"a.epd", "b.epd", "OutMG.EPD", "d.epd"},
         .inputs = {{"a.epd", "a1\r\n"}, {"b.epd", "b1\r\n"}, {"OutMG.EPD", "keep\r\n"}, {"d.epd", "d1\r\n"}},
         .console = conflict, .status = 1, .outputs = {{"OutMG.EPD", "keep\r\n"}}},
        {.name = "conflict_is_tested_before_a_missing_first_file", .program = "Tollenby",
         .args = {"none.epd", "outmg.epd"}, .console = conflict, .status = 1, .absent = {"outMG.epd", "outmg.epd"}},
        {.name = "second_file_missing", .program = "Tollenby", .args = {"a.epd", "none.epd"},
         .inputs = {{"a.epd", "a1\r\n"}, {"outMG.epd", "keep\r\n"}}, .console = notFound, .status = 1,
         .outputs = {{"outMG.epd", "keep\r\n"}}},
        {.name = "fifth_file_missing", .program = "Tollenby", .args = {"a.epd", "a.epd", "a.epd", "a.epd", "none.epd"},
         .inputs = {{"a.epd", "a1\r\n"}}, .console = notFound, .status = 1, .absent = {"outMG.epd"}},
        {.name = "output_that_cannot_be_created", .program = "Tollenby", .args = {"a.epd", "b.epd"},
         .inputs = {{"a.epd", "a1\r\n"}, {"b.epd", "b1\r\n"}}, .console = notFound, .status = 1,
         .setup = [](const std::string& dir) { std::filesystem::create_directory(dir + "/outMG.epd"); }},
        {.name = "full_disk_is_reported_not_summarised", .program = "Tollenby", .args = {"a.epd", "b.epd"},
         .inputs = {{"a.epd", "a1\r\n"}, {"b.epd", "b1\r\n"}}, .console = "", .status = 1, .stderrHas = "outMG.epd",
         .setup = [](const std::string& dir) { std::filesystem::create_symlink("/dev/full", dir + "/outMG.epd"); }},
        // Counted with three lines, b.epd gives one when it is read again: the interleaving
        // stops there, and the summary shows the counts of the counting passes.
        {.name = "file_shorter_when_read_again_ends_the_interleaving", .program = "Tollenby",
         .args = {"a.epd", "b.epd"}, .inputs = {{"a.epd", lines({"a1", "a2", "a3"})}},
         .console = summary({{"a.epd", 3}, {"b.epd", 3}}, 3), .outputs = {{"outMG.epd", lines({"a1", "b1", "a2"})}},
         .setup = [](const std::string& dir) {
             // Three lines for the counting pass, then one for the reading that follows. a1, b1
             // and a2 are written; the next turn is b.epd's, which has nothing left although two
             // more lines were counted, so a3 is never reached.
             growingInput(dir, "b.epd", lines({"x", "y", "z"}), lines({"b1"}));
         },
         .unavailable = growingInputUnavailable},
    };
    // The input is named twice because a single argument would only print the usage text. The
    // cases are moved out of the returned vector, which is not used again after the loop.
    for (Case& c : readTwiceRefusals("Tollenby", "in.epd", {"in.epd", "in.epd"}, false, {}, {"outMG.epd"})) cases.push_back(std::move(c));
    return cases;
}

}  // namespace

// Stands outside the unnamed namespace, whose names can still be used in the rest of this file;
// nothing else here uses TollenbyCases.
E2E_CASES(Tollenby);
