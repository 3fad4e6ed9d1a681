// Ombrevin: the first occurrence of each line and its repeats.
#include <filesystem>

#include "growing_input.hpp"
#include "runner.hpp"

using namespace e2e;
using namespace std::string_literals;

namespace {

// Drives the Ombrevin program through a table of cases, each giving arguments, starting files and
// the console text, exit status and files expected afterwards. Ordinary runs go through
// separating, which pairs the input with its two output files and takes its console text from
// summary. The usage, name conflict, failure and growing-input cases are written out in full,
// since they leave a different set of files or need a setup step. OmbrevinCases collects them all,
// and E2E_CASES at the end hands them to the runner.
const std::string usage = messages({"\nOmbrevin.exe 1.02", "\nsyntax:  Ombrevin filename.txt",
                                    "\nexample: Ombrevin alpha.txt", "\noutput:  outA.txt, excludeA.txt"});

// The two counts also fix the size of the other output: repeats are lines minus kept, so 5 lines
// with 1 kept leave 4 in excludeA.epd.
std::string summary(const std::string& input, int lines, int kept) {
    return messages({"\nNumber of records in " + input + " = " + std::to_string(lines),
                     "\nNumber of records in outA.epd = " + std::to_string(kept),
                     "\nfinished: be sure to rename/copy outA.epd and excludeA.epd"});
}

// Expected for outA.EPD and ExcludeA.epd alike, so the name comparison ignores letter case. An
// outA.epd already present must keep its text, so the check has to come before any output is
// opened.
const std::string conflict = messages({"\nInput filename conflicts with an output filename."});
// Being a std::string, it can be joined to literals with +, which two plain literals cannot.
const std::string bom = "\xEF\xBB\xBF";

// The parameter named lines hides the lines() helper in here, so callers pass both expected files
// as finished text. The counts are given by hand, not derived from the input, so a changed input
// needs new counts too.
Case separating(std::string name, std::string input, int lines, int kept, std::string outA, std::string excludeA) {
    return {.name = std::move(name), .program = "Ombrevin", .args = {"in.txt"},
            .inputs = {{"in.txt", std::move(input)}}, .console = summary("in.txt", lines, kept),
            .outputs = {{"outA.epd", std::move(outA)}, {"excludeA.epd", std::move(excludeA)}}};
}

std::vector<Case> OmbrevinCases() {
    // Designated initializers must follow the order in which Case declares its fields. The s
    // suffix on "a\0" matters as well: without it the string would end at the zero byte and be the
    // same key as "a".
    std::vector<Case> cases = {
        {.name = "no_arguments_print_usage", .program = "Ombrevin", .console = usage, .status = 1,
         .absent = {"outA.epd", "excludeA.epd"}},
        {.name = "two_arguments_print_usage", .program = "Ombrevin", .args = {"in.txt", "in.txt"},
         .inputs = {{"in.txt", "a\r\n"}}, .console = usage, .status = 1, .absent = {"outA.epd", "excludeA.epd"}},
        separating("one_line_five_times", lines({"same", "same", "same", "same", "same"}), 5, 1, lines({"same"}),
                   lines({"same", "same", "same", "same"})),
        // Case, trailing blanks, a leading tab and any byte make lines different; nothing
        // is trimmed on the way out.
        separating("lines_are_compared_whole",
                   lines({"a", "b", "a", "A", "a ", "\ta", "a\0"s, "a\v", "\xE9", "\xC3\xA9", "b", "a ", "\xE9"}), 13,
                   9, lines({"a", "b", "A", "a ", "\ta", "a\0"s, "a\v", "\xE9", "\xC3\xA9"}),
                   lines({"a", "b", "a ", "\xE9"})),
        separating("empty_lines_are_keys_like_any_other", "\r\n\r\nx\r\n \r\n\r\n  \r\n \r\n", 7, 4,
                   lines({"", "x", " ", "  "}), lines({"", "", " "})),
        // The mark goes from the front of any line; after blanks it is part of the line.
        separating("byte_order_marks", bom + "x\r\nx\r\n" + bom + "\r\n\r\n  " + bom + "x\r\n" + bom + bom + "x\r\n" +
                                            bom + "x",
                   7, 4, lines({"x", "", "  " + bom + "x", bom + "x"}), lines({"x", "", "x"})),
        separating("line_endings_of_every_kind", "a\rb\nc\r\nb\r\ra", 6, 4, lines({"a", "b", "c", ""}),
                   lines({"b", "a"})),
        separating("empty_input", "", 0, 0, "", ""),
        {.name = "input_named_like_outA", .program = "Ombrevin", .args = {"outA.EPD"},
         .inputs = {{"outA.EPD", "a\r\n"}}, .console = conflict, .status = 1, .absent = {"excludeA.epd"}},
        {.name = "input_named_like_excludeA", .program = "Ombrevin", .args = {"ExcludeA.epd"},
         .inputs = {{"ExcludeA.epd", "a\r\n"}, {"outA.epd", "keep\r\n"}}, .console = conflict, .status = 1,
         .outputs = {{"outA.epd", "keep\r\n"}, {"ExcludeA.epd", "a\r\n"}}},
        {.name = "name_of_the_usage_text_is_an_input_like_any_other", .program = "Ombrevin", .args = {"outA.txt"},
         .inputs = {{"outA.txt", "a\r\na\r\n"}}, .console = summary("outA.txt", 2, 1),
         .outputs = {{"outA.epd", lines({"a"})}, {"excludeA.epd", lines({"a"})}, {"outA.txt", "a\r\na\r\n"}}},
        {.name = "missing_input_is_unhandled_before_any_output", .program = "Ombrevin", .args = {"none.txt"},
         .inputs = {{"outA.epd", "keep\r\n"}}, .console = "", .status = 1, .outputs = {{"outA.epd", "keep\r\n"}},
         .absent = {"excludeA.epd"}, .stderrHas = "file not found"},
        {.name = "output_that_cannot_be_created_is_unhandled", .program = "Ombrevin", .args = {"in.txt"},
         .inputs = {{"in.txt", "a\r\n"}}, .console = "", .status = 1, .outputs = {{"outA.epd", ""}},
         .stderrHas = "file not found",
         .setup = [](const std::string& dir) { std::filesystem::create_directory(dir + "/excludeA.epd"); }},
        {.name = "full_disk_is_reported_not_summarised", .program = "Ombrevin", .args = {"in.txt"},
         .inputs = {{"in.txt", "a\r\na\r\n"}}, .console = "", .status = 1, .outputs = {{"excludeA.epd", lines({"a"})}},
         .stderrHas = "outA.epd",
         .setup = [](const std::string& dir) { std::filesystem::create_symlink("/dev/full", dir + "/outA.epd"); }},
        // One line in the counting pass gives the table room for two lines; the third
        // distinct line is written, then refused with its line number.
        {.name = "input_grown_between_passes_overfills_the_table", .program = "Ombrevin", .args = {"grow.txt"},
         .console = messages({"Array Index Out of Bounds error!", "line number 4", "  c\t"}), .status = 1,
         .outputs = {{"outA.epd", lines({"a", "b", "  c\t"})}, {"excludeA.epd", lines({"a"})}},
         .setup = [](const std::string& dir) {
             // The second read sees five lines: a and b fill the two places, the second a is a
             // repeat, and the fourth line is the third distinct one. The number reported
             // therefore counts lines read, not lines kept, and d is never reached.
             growingInput(dir, "grow.txt", "a\r\n", lines({"a", "b", "a", "  c\t", "d"}));
         },
         .unavailable = growingInputUnavailable},
    };
    // The reference is not const so that std::move really moves each case; through a const
    // reference it would quietly copy.
    for (Case& c : readTwiceRefusals("Ombrevin", "in.txt", {"in.txt"}, false, {}, {"outA.epd", "excludeA.epd"})) cases.push_back(std::move(c));
    return cases;
}

}  // namespace

// OmbrevinCases is local to this file, so this line must stay here, below its definition.
E2E_CASES(Ombrevin);
