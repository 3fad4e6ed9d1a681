// Fosquill: the first record of each position and its repeats.
#include <filesystem>

#include "growing_input.hpp"
#include "runner.hpp"

using namespace e2e;
using namespace std::string_literals;

namespace {

const std::string usage = messages({"\nFosquill.exe 1.08", "\nsyntax: Pellidorn filename.epd",
                                    "\n        Fosquill outEP.epd", "\noutput: outA.epd, excludeA.epd"});

// Lines with fewer than four fields are not in records, unlike in Fennadok's summary. The number
// of repeats is not printed; it is records - kept, for example 5 - 3 = 2 in
// first_records_and_repeats.
std::string summary(const std::string& input, int records, int kept) {
    return messages({"\nNumber of records in " + input + " = " + std::to_string(records),
                     "\nNumber of records in outA.epd = " + std::to_string(kept),
                     "\nfinished: be sure to rename/copy outA.epd and excludeA.epd"});
}

// Names are compared without regard to case, so ExcludeA.EPD and OUTA.epd both conflict. The test
// comes before any output is created, and an outA.epd already there keeps its bytes.
const std::string conflict = messages({"\nInput filename conflicts with an output filename."});
// The ending is compared with regard to case: alpha.EPD is refused and alphaepd accepted, while
// xepd is refused for its length. A missing alpha.txt gives the file-not-found error instead,
// since the input is opened before its name is tested.
const std::string noEpd = messages({"\n\"epd\" input file is missing"});
// Removed only at the very start of a line. After two blanks it stays part of the first field, so
// "  " + bom + P counts as a new position and goes to outA.epd, while bom + P is a repeat of P.
const std::string bom = "\xEF\xBB\xBF";

// P, Q and R differ in their first field, so none is a repeat of another. Cases add operations to
// them to show that the first record's own text is what reaches outA.epd.
const std::string P = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -";
const std::string Q = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -";
const std::string R = "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq -";

// Keys are compared byte by byte: \xE9 and \xC3\xA9 make two positions. A form feed separates
// fields, but a vertical tab or a NUL stays inside its field, so of the seven records with such
// bytes 4 are first and 3 are repeats. The literals with \0 need the s suffix, without which the
// string would end at the NUL.
std::vector<Case> FosquillCases() {
    // Records are expected as read, with blanks at both ends, but with CR LF endings. When
    // outA.epd links to /dev/full the writes to it fail, so the case expects an error naming that
    // file and no summary, while excludeA.epd still receives its record. A full console fails
    // later: both outputs are complete by then, yet the status is 1.
    std::vector<Case> cases = {
        {.name = "no_arguments_prints_usage", .program = "Fosquill", .console = usage, .status = 1,
         .absent = {"outA.epd", "excludeA.epd"}},
        {.name = "two_arguments_print_usage", .program = "Fosquill", .args = {"a.epd", "b.epd"},
         .inputs = {{"a.epd", P + "\r\n"}}, .console = usage, .status = 1, .absent = {"outA.epd", "excludeA.epd"}},
        {.name = "first_records_and_repeats", .program = "Fosquill", .args = {"outEP.epd"},
         .inputs = {{"outEP.epd", P + " id \"1\";\r\n" + Q + "\r\n" + P + " bm e5; id \"3\";\r\n" + R + "\r\n" +
                                      "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR\tw  KQkq   - ce 5;"}},
         .console = summary("outEP.epd", 5, 3),
         .outputs = {{"outA.epd", lines({P + " id \"1\";", Q, R})},
                     {"excludeA.epd", lines({P + " bm e5; id \"3\";",
                                             "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR\tw  KQkq   - ce 5;"})}}},
        {.name = "records_are_written_as_read_and_short_lines_nowhere", .program = "Fosquill", .args = {"in.epd"},
         .inputs = {{"in.epd", "\r\n   \t \r\n" + bom + "\r\n" + "8/8 w -\r\n" + "  " + P + "  bm  e5;  \r\n" +
                                   "one\r\n" + bom + P + " x;\r\n" + "  " + bom + P + "\r\n"}},
         .console = summary("in.epd", 3, 2),
         .outputs = {{"outA.epd", lines({"  " + P + "  bm  e5;  ", "  " + bom + P})},
                     {"excludeA.epd", lines({P + " x;"})}}},
        {.name = "form_feed_separates_vertical_tab_and_nul_do_not", .program = "Fosquill", .args = {"k.epd"},
         .inputs = {{"k.epd", lines({"8/8\fw - - a;", "8/8 w - - b;", "8/8\vw - - c d", "8/8\v w - - e;",
                                     "8/8\0 w - - f;"s, "8/8\v w - - g;", "8/8\0 w - -"s})}},
         .console = summary("k.epd", 7, 4),
         .outputs = {{"outA.epd", lines({"8/8\fw - - a;", "8/8\vw - - c d", "8/8\v w - - e;", "8/8\0 w - - f;"s})},
                     {"excludeA.epd", lines({"8/8 w - - b;", "8/8\v w - - g;", "8/8\0 w - -"s})}}},
        {.name = "high_bytes_are_kept_and_distinguished", .program = "Fosquill", .args = {"h.epd"},
         .inputs = {{"h.epd", lines({"8/8/\xE9 w - - \xFF;", "8/8/z w - -", "8/8/\xE9 w - -", "8/8/\xC3\xA9 w - -"})}},
         .console = summary("h.epd", 4, 3),
         .outputs = {{"outA.epd", lines({"8/8/\xE9 w - - \xFF;", "8/8/z w - -", "8/8/\xC3\xA9 w - -"})},
                     {"excludeA.epd", lines({"8/8/\xE9 w - -"})}}},
        {.name = "empty_input", .program = "Fosquill", .args = {"e.epd"}, .inputs = {{"e.epd", ""}},
         .console = summary("e.epd", 0, 0), .outputs = {{"outA.epd", ""}, {"excludeA.epd", ""}}},
        {.name = "upper_case_extension_is_refused", .program = "Fosquill", .args = {"alpha.EPD"},
         .inputs = {{"alpha.EPD", P + "\r\n"}}, .console = noEpd, .status = 1,
         .absent = {"outA.epd", "excludeA.epd"}},
        {.name = "name_of_four_characters_is_refused", .program = "Fosquill", .args = {"xepd"},
         .inputs = {{"xepd", P + "\r\n"}}, .console = noEpd, .status = 1, .absent = {"outA.epd", "excludeA.epd"}},
        {.name = "other_extension_is_refused", .program = "Fosquill", .args = {"alpha.txt"},
         .inputs = {{"alpha.txt", P + "\r\n"}}, .console = noEpd, .status = 1,
         .absent = {"outA.epd", "excludeA.epd"}},
        {.name = "no_dot_needed_before_epd", .program = "Fosquill", .args = {"alphaepd"},
         .inputs = {{"alphaepd", P + "\r\n" + P + "\r\n"}}, .console = summary("alphaepd", 2, 1),
         .outputs = {{"outA.epd", lines({P})}, {"excludeA.epd", lines({P})}}},
        {.name = "missing_input_is_unhandled_before_the_extension_test", .program = "Fosquill",
         .args = {"alpha.txt"}, .console = "", .status = 1, .absent = {"outA.epd", "excludeA.epd"},
         .stderrHas = "file not found"},
        {.name = "missing_input_leaves_existing_outputs", .program = "Fosquill", .args = {"none.epd"},
         .inputs = {{"outA.epd", "keep\r\n"}}, .console = "", .status = 1, .outputs = {{"outA.epd", "keep\r\n"}},
         .absent = {"excludeA.epd"}, .stderrHas = "file not found"},
        {.name = "input_named_like_an_output", .program = "Fosquill", .args = {"ExcludeA.EPD"},
         .inputs = {{"ExcludeA.EPD", P + "\r\n"}, {"outA.epd", "keep\r\n"}}, .console = conflict, .status = 1,
         .outputs = {{"outA.epd", "keep\r\n"}}},
        {.name = "input_named_like_the_first_output", .program = "Fosquill", .args = {"OUTA.epd"},
         .inputs = {{"OUTA.epd", P + "\r\n"}}, .console = conflict, .status = 1, .absent = {"excludeA.epd"}},
        {.name = "output_that_cannot_be_created_is_unhandled", .program = "Fosquill", .args = {"a.epd"},
         .inputs = {{"a.epd", P + "\r\n"}}, .console = "", .status = 1, .outputs = {{"outA.epd", ""}},
         .stderrHas = "file not found",
         .setup = [](const std::string& dir) { std::filesystem::create_directory(dir + "/excludeA.epd"); }},
        {.name = "full_disk_is_reported_not_summarised", .program = "Fosquill", .args = {"a.epd"},
         .inputs = {{"a.epd", P + "\r\n" + P + "\r\n"}}, .console = "", .status = 1,
         .outputs = {{"excludeA.epd", lines({P})}}, .stderrHas = "outA.epd",
         .setup = [](const std::string& dir) { std::filesystem::create_symlink("/dev/full", dir + "/outA.epd"); }},
        // One line in the counting pass gives room for two positions; the third is refused
        // after it has been written.
        {.name = "console_that_cannot_be_written_fails", .program = "Fosquill", .args = {"a.epd"},
         .inputs = {{"a.epd", lines({P, Q, P})}}, .status = 1,
         .outputs = {{"outA.epd", lines({P, Q})}, {"excludeA.epd", lines({P})}},
         .stderrHas = "cannot write standard output", .consoleFull = true},
        {.name = "input_grown_between_passes_overfills_the_table", .program = "Fosquill", .args = {"grow.epd"},
         .console = messages({"Array Index Out of Bounds error!", "line number 4", R + " c;"}), .status = 1,
         .outputs = {{"outA.epd", lines({P + " a;", Q, R + " c;"})}, {"excludeA.epd", lines({P})}},
         .setup = [](const std::string& dir) {
             growingInput(dir, "grow.epd", P + "\r\n", lines({P + " a;", Q, P, R + " c;", "8/8/8 w - -"}));
         },
         .unavailable = growingInputUnavailable},
    };
    // Fosquill goes through its input twice, so it shares the refusal cases for inputs that cannot
    // be read again. The last list names the outputs that must not exist after a refusal. Moving
    // from c is fine, as the generated list is not used again.
    for (Case& c : readTwiceRefusals("Fosquill", "in.epd", {"in.epd"}, false, {}, {"outA.epd", "excludeA.epd"})) cases.push_back(std::move(c));
    return cases;
}

}  // namespace

// Has to follow FosquillCases in this same source file, because the unnamed namespace hides that
// function from others.
E2E_CASES(Fosquill);
