// Lusperin: columns S to E of every line to outT.txt, the rest to excludeT.txt.
#include <filesystem>

#include "runner.hpp"

using namespace e2e;

namespace {

// Expected both with no argument and with two, so an input name and a starting column without an
// ending column do not start a run, even though t.txt exists.
const std::string usage = messages({"\nLusperin.exe 1.13", "\nsyntax: Lusperin filename.txt starting_column ending_column",
                                    "\nexample: Lusperin alpha.txt 1 14", "\nexample: Lusperin alpha.txt 21 60",
                                    "\noutput: outT.txt, excludeT.txt"});

// The count takes in empty lines, a line holding a mark alone and a last line without an ending:
// the ten lines of cut_by_line_length give 10, and a file of no bytes gives 0.
std::string summary(const std::string& input, int lines) {
    return messages({"\nNumber of lines in " + input + " = " + std::to_string(lines),
                     "\nfinished: be sure to rename/copy outT.txt, excludeT.txt"});
}

// Line number 0 and the empty last message fit a failure on the arguments, before a line of the
// input has been processed. The cases expecting it also require that neither output exists.
const std::string numberFormat = messages({"\nNumberFormat error!", "line number 0", ""});
// Both limits are inclusive: columns 1 and 1000 are accepted by whole_range_copies_the_lines,
// while 0 and 1001 are refused.
const std::string range = messages({"\nStarting and Ending columns must be from 1 to 1000"});
// Equal columns are allowed, as 2 and 2 in single_column show. This message needs both numbers to
// be in range, as with 1000 and 999.
const std::string order = messages({"\nStarting column cannot be greater than the Ending column"});
// A tab anywhere in a line stops the run, even outside the chosen columns. Lines before it stay in
// the outputs, but nothing of the line with the tab is written and no summary follows.
const std::string tabRefusal = messages({"\n\n  Lusperin does not process Text files having a Tab character.\n"});
// Shared by two failures: an input that does not exist and an outT.txt that cannot be created
// because a directory has its name.
const std::string notFound =
    messages({"\nFileNotFound exception!", "Check that correct filename is an input parameter."});
// The comparison ignores case, since outt.txt and excludeT.TXT are refused as well. It comes
// before the outputs are created, which is why both must be absent afterwards.
const std::string conflict = messages({"\nInput filename conflicts with an output filename."});
// The three bytes of the UTF-8 byte-order mark, which take up no columns. Kept as a separate
// string, they can be joined to text such as "abcdef"; within one literal the hex escape would run
// on into those letters.
const std::string bom = "\xEF\xBB\xBF";

// Builds the fixed table first, then appends the refused columns and the line-ending variants. A
// successful case checks both outputs, because a character missing from one file should turn up in
// the other: columns 3 to 5 of "abcdef" give "cde" in outT.txt and "abf", the two outer pieces
// joined, in excludeT.txt.
std::vector<Case> LusperinCases() {
    // Exactly as long as the highest column allowed. With columns 1 to 1000 it leaves an empty
    // line in excludeT.txt, and with "yz" appended those two characters, columns 1001 and 1002,
    // are left over.
    const std::string thousand(1000, 'x');
    // Column numbers may be written as decimals and lose their fraction: "1.9" and "2e0" become 1
    // and 2, so "abc" splits into "ab" and "c". In the first tab case "abcd" gives "bc" and "ad",
    // the empty line gives one in each output, and the "abcd" after the tab leaves no trace.
    std::vector<Case> cases = {
        {.name = "no_arguments_prints_usage", .program = "Lusperin", .args = {}, .console = usage, .status = 1,
         .absent = {"outT.txt", "excludeT.txt"}},
        {.name = "two_arguments_print_usage", .program = "Lusperin", .args = {"t.txt", "1"},
         .inputs = {{"t.txt", "abc\r\n"}}, .console = usage, .status = 1, .absent = {"outT.txt", "excludeT.txt"}},
        // Columns 3 to 5. Lines too short to reach column 3 go whole to excludeT.txt, so
        // that the two outputs together hold every line.
        {.name = "cut_by_line_length", .program = "Lusperin", .args = {"t.txt", "3", "5"},
         .inputs = {{"t.txt", "ab\r\n"                  // S - 1 long: left over whole
                              "abc\r\n"                 // S long: its last character
                              "abcde\r\n"               // E long
                              "abcdef\r\n"              // E + 1 long: its last character left over
                              "\r\n"                    // empty
                              "  xyz  \r\n"             // blanks are columns, nothing is trimmed
                              "\xEF\xBB\xBF" "abcdefg\r\n"  // columns count after the mark
                              "\xEF\xBB\xBF\r\n"        // only a mark: empty in both
                              "\x01\xFF\x7FXY\x0BZ\r\n"   // any byte but a tab is a column
                              "a"}},                    // one column, no line ending
         .console = summary("t.txt", 10),
         .outputs = {{"outT.txt", lines({"", "c", "cde", "cde", "", "xyz", "cde", "", "\x7FXY", ""})},
                     {"excludeT.txt", lines({"ab", "ab", "ab", "abf", "", "    ", "abfg", "", "\x01\xFF\x0BZ", "a"})}}},
        {.name = "whole_range_copies_the_lines", .program = "Lusperin", .args = {"t.txt", "1", "1000"},
         .inputs = {{"t.txt", " a \r\n\r\n" + thousand + "\r\n" + thousand + "yz\r\n"}},
         .console = summary("t.txt", 4),
         .outputs = {{"outT.txt", lines({" a ", "", thousand, thousand})}, {"excludeT.txt", lines({"", "", "", "yz"})}}},
        {.name = "single_column", .program = "Lusperin", .args = {"t.txt", "2", "2"},
         .inputs = {{"t.txt", "abc\r\nab\r\na\r\n"}}, .console = summary("t.txt", 3),
         .outputs = {{"outT.txt", lines({"b", "b", ""})}, {"excludeT.txt", lines({"ac", "a", "a"})}}},
        {.name = "decimal_column_numbers_are_truncated", .program = "Lusperin", .args = {"t.txt", "1.9", "2e0"},
         .inputs = {{"t.txt", "abc\r\n"}}, .console = summary("t.txt", 1),
         .outputs = {{"outT.txt", lines({"ab"})}, {"excludeT.txt", lines({"c"})}}},
        {.name = "empty_input", .program = "Lusperin", .args = {"e.txt", "1", "5"}, .inputs = {{"e.txt", ""}},
         .console = summary("e.txt", 0), .outputs = {{"outT.txt", ""}, {"excludeT.txt", ""}}},
        {.name = "tab_stops_the_run_after_the_lines_before_it", .program = "Lusperin", .args = {"t.txt", "2", "3"},
         .inputs = {{"t.txt", "abcd\r\n\r\n\t\r\nabcd\r\n"}}, .console = tabRefusal, .status = 1,
         .outputs = {{"outT.txt", lines({"bc", ""})}, {"excludeT.txt", lines({"ad", ""})}}},
        {.name = "tab_beyond_the_columns_is_refused_too", .program = "Lusperin", .args = {"t.txt", "1", "2"},
         .inputs = {{"t.txt", bom + "abcdef\tg\r\n"}}, .console = tabRefusal, .status = 1,
         .outputs = {{"outT.txt", ""}, {"excludeT.txt", ""}}},
        {.name = "missing_input_creates_nothing", .program = "Lusperin", .args = {"none.txt", "1", "5"},
         .console = notFound, .status = 1, .absent = {"outT.txt", "excludeT.txt"}},
        {.name = "output_that_cannot_be_created", .program = "Lusperin", .args = {"t.txt", "1", "5"},
         .inputs = {{"t.txt", "abc\r\n"}}, .console = notFound, .status = 1, .absent = {"excludeT.txt"},
         .setup = [](const std::string& dir) { std::filesystem::create_directory(dir + "/outT.txt"); }},
        {.name = "input_named_like_outT", .program = "Lusperin", .args = {"outt.txt", "1", "5"},
         .inputs = {{"outt.txt", "abc\r\n"}}, .console = conflict, .status = 1, .absent = {"outT.txt", "excludeT.txt"}},
        {.name = "input_named_like_excludeT", .program = "Lusperin", .args = {"excludeT.TXT", "1", "5"},
         .inputs = {{"excludeT.TXT", "abc\r\n"}}, .console = conflict, .status = 1,
         .absent = {"outT.txt", "excludeT.txt"}},
        {.name = "full_disk_is_reported_not_summarised", .program = "Lusperin", .args = {"t.txt", "1", "2"},
         .inputs = {{"t.txt", "abc\r\n"}}, .console = "", .status = 1, .outputs = {{"outT.txt", lines({"ab"})}},
         .stderrHas = "excludeT.txt",
         .setup = [](const std::string& dir) {
             // On Linux /dev/full can be opened but refuses written data as if the disk were full.
             // The failure thus appears only after the outputs are open, and the case expects
             // outT.txt complete, no summary, and the failing file named on stderr.
             std::filesystem::create_symlink("/dev/full", dir + "/excludeT.txt");
         }},
    };
    // Refused column arguments; nothing is created.
    struct Refusal {
        const char* tag;
        // The columns are kept as text, so that malformed and fractional arguments reach the
        // program exactly as written here.
        std::string s, e, console;
    };
    // Both numbers are read before either is tested, so "0" with an empty second argument gives
    // the number error and not the range error. Truncation also precedes the test: "0.5" becomes 0
    // and is out of range. The list type is spelled out because a loop cannot deduce one from
    // nested braces.
    for (const Refusal& r : std::initializer_list<Refusal>{{"start_zero", "0", "10", range},
                                                           {"end_beyond_1000", "5", "1001", range},
                                                           {"start_above_end", "20", "10", order},
                                                           {"start_half_truncates_to_zero", "0.5", "3", range},
                                                           {"start_negative", "-3", "3", range},
                                                           {"both_out_of_range_and_order", "1001", "1002", range},
                                                           {"start_above_end_at_limit", "1000", "999", order},
                                                           {"start_malformed", "x", "3", numberFormat},
                                                           {"end_malformed", "3", "3..", numberFormat},
                                                           {"malformed_after_range_error", "0", "", numberFormat}}) {
        // The input exists and holds a plain line, so the columns are the only reason to fail.
        // Requiring both outputs to be absent shows that the refusal comes before they are
        // created.
        cases.push_back({.name = std::string("columns_refused_") + r.tag, .program = "Lusperin",
                         .args = {"t.txt", r.s, r.e}, .inputs = {{"t.txt", "abc\r\n"}}, .console = r.console,
                         .status = 1, .absent = {"outT.txt", "excludeT.txt"}});
    }
    // The same lines under each line ending, with and without a final ending.
    for (auto [tag, ending] : {std::pair{"lf", "\n"}, {"cr", "\r"}, {"crlf", "\r\n"}}) {
        for (bool finalEnding : {true, false}) {
            // For CRLF with a final ending this is "abcd\r\n\r\n xyz\r\n", which must be read as
            // three lines, the middle one empty. Counting CR and LF separately would give more.
            // The blank before xyz is column 1 and must not be trimmed.
            std::string input = std::string("abcd") + ending + ending + " xyz" + (finalEnding ? ending : "");
            // The expected results do not depend on the ending: columns 2 to 3 give "bc", an empty
            // line and "xy", and the final ending adds no fourth line.
            cases.push_back({.name = std::string("line_endings_") + tag + (finalEnding ? "_final" : "_unended"),
                             .program = "Lusperin", .args = {"le.txt", "2", "3"}, .inputs = {{"le.txt", input}},
                             .console = summary("le.txt", 3),
                             .outputs = {{"outT.txt", lines({"bc", "", "xy"})},
                                         {"excludeT.txt", lines({"ad", "", " z"})}}});
        }
    }
    return cases;
}

}  // namespace

E2E_CASES(Lusperin);
