// Skelmira: a random sample of the lines of a file, without repetition. The order
// depends on the clock, so the installed program is checked by what holds for any
// seed; SkelmiraSeed0, the same program with the seed fixed at 0, checks the drawn
// order itself (from seed 0 the draws with bound 10 give the lines 0, 8, 9, 7, 5, 3, 1,
// 4, 2, 6, those with bound 3 give 0, 1, 2).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "growing_input.hpp"
#include "runner.hpp"

using namespace e2e;
using namespace std::string_literals;

namespace {

// Runs the sampling program from outside and compares its exit status, console text and written
// files with what is expected. SkelmiraCases builds a table of runs whose result is known exactly,
// and E2E_CASES at the end takes it up. The TEST bodies go another way: they make a hundred-line
// input, let sample() run the program in a temporary folder and split its output into lines, then
// compare those with the input regardless of order. Both ways share the console text builders, so
// a changed message is mended in one place.
const std::string usage = messages({"\nSkelmira.exe 1.08", "\nsyntax:  Skelmira filename.epd [num_lines]",
                                    "\nexample: Skelmira alpha.epd", "\nexample: Skelmira alpha.epd 15",
                                    "\noutput:  outRN.epd"});

// The name is shown as typed on the command line, folder part included. The second number is what
// was written, not what was asked for: a count of 2.9 gives 2 and -3e9 gives 0.
std::string summary(const std::string& input, int lines, int picked) {
    return messages({"\nNumber of lines in " + input + " = " + std::to_string(lines),
                     "\nNumber of lines in outRN.epd = " + std::to_string(picked),
                     "\nfinished: be sure to rename/copy outRN.epd"});
}

// Expected when the count is greater than the number of lines, as with 11 for ten lines or 1 for
// an empty file. A count equal to the number of lines is still accepted.
std::string exceeds(const std::string& input) {
    return messages({"\nRequested random lines exceeds number of lines in " + input});
}

// The comparison ignores case: the input OutRN.Epd is refused, and its content has to survive the
// run.
const std::string conflict = messages({"\nInput filename conflicts with an output filename."});
// Expected on the console only when outRN.epd cannot be created, here because a folder has that
// name. A missing input takes another path: the console stays empty and the message goes to
// stderr.
const std::string notFound =
    messages({"\nFileNotFound exception!", "Check that correct filename is an input parameter."});
// Kept as a string of its own and joined with +, because a hex escape takes in every hex digit
// after it: written in one literal, the mark followed by C would be read as the single escape BFC.
const std::string bom = "\xEF\xBB\xBF";
// Ten lines, to match the draws with bound 10: place 0 is A, place 8 is I, place 9 is J, so the
// shuffle starts A, I, J. Adding or removing a line changes the bound and with it the expected
// orders below.
const std::string tenLines = lines({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"});

// The input is stored as in.epd, so args has to begin with that name. The status is not set here
// and keeps the default of Case; a run that should fail has to be written out in full instead.
Case seedZero(std::string name, std::vector<std::string> args, std::string input, std::string console,
              std::string outRN) {
    return {.name = std::move(name), .program = "SkelmiraSeed0", .args = std::move(args),
            .inputs = {{"in.epd", std::move(input)}}, .console = std::move(console),
            .outputs = {{"outRN.epd", std::move(outRN)}}};
}

// The cases also fix the order of the program's steps. A malformed count with a missing input
// reports the missing file, so the input is read before the count is parsed. A refused count
// leaves an old outRN.epd as it was, so the output is opened only after that test, while a count
// of 0 passes the test and empties the old file.
std::vector<Case> SkelmiraCases() {
    // A count is read as a floating-point number and cut to a whole one: " 2.9 " gives 2 and "1e1"
    // gives 10. "1e400" is beyond the range of a double, yet it is refused as too large and not as
    // malformed, unlike "x".
    std::vector<Case> cases = {
        {.name = "no_arguments_print_usage", .program = "Skelmira", .console = usage, .status = 1,
         .absent = {"outRN.epd"}},
        {.name = "three_arguments_print_usage", .program = "Skelmira", .args = {"in.epd", "1", "2"},
         .inputs = {{"in.epd", tenLines}}, .console = usage, .status = 1, .absent = {"outRN.epd"}},
        seedZero("full_shuffle_from_seed_zero", {"in.epd"}, tenLines, summary("in.epd", 10, 10),
                 lines({"A", "I", "J", "H", "F", "D", "B", "E", "C", "G"})),
        seedZero("sample_is_the_start_of_the_shuffle", {"in.epd", "5"}, tenLines, summary("in.epd", 10, 5),
                 lines({"A", "I", "J", "H", "F"})),
        seedZero("count_is_truncated", {"in.epd", " 2.9 "}, tenLines, summary("in.epd", 10, 2), lines({"A", "I"})),
        seedZero("count_with_exponent", {"in.epd", "1e1"}, tenLines, summary("in.epd", 10, 10),
                 lines({"A", "I", "J", "H", "F", "D", "B", "E", "C", "G"})),
        // Drawn lines are written as read, less a leading byte-order mark.
        seedZero("lines_are_written_untrimmed", {"in.epd"},
                 "  A\t\r\n\r\n" + bom + "C\r\nD  \r\n  " + bom + "E\r\n" + bom + "\r\nG\r\n\x01H\xE9\nI\rJ",
                 summary("in.epd", 10, 10), lines({"  A\t", "I", "J", "\x01H\xE9", "", "D  ", "", "  " + bom + "E", "C", "G"})),
        {.name = "count_zero_leaves_the_output_empty", .program = "Skelmira", .args = {"in.epd", "0"},
         .inputs = {{"in.epd", tenLines}, {"outRN.epd", "old\r\n"}}, .console = summary("in.epd", 10, 0),
         .outputs = {{"outRN.epd", ""}}},
        {.name = "negative_count_leaves_the_output_empty", .program = "Skelmira", .args = {"in.epd", "-3e9"},
         .inputs = {{"in.epd", tenLines}}, .console = summary("in.epd", 10, 0), .outputs = {{"outRN.epd", ""}}},
        {.name = "count_one_above_the_lines_is_refused", .program = "Skelmira", .args = {"./In.txt", "11"},
         .inputs = {{"In.txt", tenLines}, {"outRN.epd", "keep\r\n"}}, .console = exceeds("./In.txt"), .status = 1,
         .outputs = {{"outRN.epd", "keep\r\n"}}},
        {.name = "huge_count_is_refused", .program = "Skelmira", .args = {"in.epd", "1e400"},
         .inputs = {{"in.epd", tenLines}}, .console = exceeds("in.epd"), .status = 1, .absent = {"outRN.epd"}},
        {.name = "empty_input_without_count", .program = "Skelmira", .args = {"e.epd"}, .inputs = {{"e.epd", ""}},
         .console = summary("e.epd", 0, 0), .outputs = {{"outRN.epd", ""}}},
        {.name = "empty_input_with_count_one", .program = "Skelmira", .args = {"e.epd", "1"},
         .inputs = {{"e.epd", ""}}, .console = exceeds("e.epd"), .status = 1, .absent = {"outRN.epd"}},
        {.name = "malformed_count_is_unhandled_after_the_first_pass", .program = "Skelmira", .args = {"in.epd", "x"},
         .inputs = {{"in.epd", tenLines}}, .console = "", .status = 1, .absent = {"outRN.epd"},
         .stderrHas = "number format"},
        {.name = "malformed_count_on_a_missing_input", .program = "Skelmira", .args = {"none.epd", "x"},
         .console = "", .status = 1, .absent = {"outRN.epd"}, .stderrHas = "file not found"},
        {.name = "missing_input_is_unhandled", .program = "Skelmira", .args = {"none.epd"},
         .inputs = {{"outRN.epd", "keep\r\n"}}, .console = "", .status = 1, .outputs = {{"outRN.epd", "keep\r\n"}},
         .stderrHas = "file not found"},
        {.name = "input_named_like_the_output", .program = "Skelmira", .args = {"OutRN.Epd", "1"},
         .inputs = {{"OutRN.Epd", tenLines}}, .console = conflict, .status = 1,
         .outputs = {{"OutRN.Epd", tenLines}}},
        {.name = "output_that_cannot_be_created", .program = "Skelmira", .args = {"in.epd"},
         .inputs = {{"in.epd", tenLines}}, .console = notFound, .status = 1,
         .setup = [](const std::string& dir) { std::filesystem::create_directory(dir + "/outRN.epd"); }},
        {.name = "full_disk_is_reported_not_summarised", .program = "Skelmira", .args = {"in.epd"},
         .inputs = {{"in.epd", tenLines}}, .console = "", .status = 1, .stderrHas = "outRN.epd",
         .setup = [](const std::string& dir) { std::filesystem::create_symlink("/dev/full", dir + "/outRN.epd"); }},
        // Three lines counted, one given when the input is read again: the places of the
        // two missing lines hold the empty text, and are drawn like any other.
        {.name = "input_shorter_in_the_second_pass", .program = "SkelmiraSeed0", .args = {"in.epd"},
         .console = summary("in.epd", 3, 3), .outputs = {{"outRN.epd", lines({"x", "", ""})}},
         .setup = [](const std::string& dir) {
             // The first text is what the counting pass sees, the second what the next reading
             // gives. With bound 3 the places are drawn in the order 0, 1, 2, so x comes first and
             // the two empty lines follow.
             growingInput(dir, "in.epd", lines({"a", "b", "c"}), lines({"x"}));
         },
         .unavailable = growingInputUnavailable},
    };
    for (Case& c : readTwiceRefusals("Skelmira", "in.epd", {"in.epd"}, false, {}, {"outRN.epd"})) cases.push_back(std::move(c));
    return cases;
}

// Runs the installed program (its seed from the clock) in a fresh folder on input.
struct Sample {
    // The program's exit status, or -1 if no temporary folder could be made and nothing was run.
    int status;
    std::string console;
    std::vector<std::string> lines;  // of outRN.epd, each without its CR LF
    bool wellEnded = true;           // every line of outRN.epd ended with CR LF
};

// The filename is put in front of extra, so extra holds only what follows it, such as the count.
// The text sent to stderr is collected but not kept.
Sample sample(const std::string& input, std::vector<std::string> extra = {}) {
    // Has to be a writable array, since mkdtemp replaces the six X characters in place.
    char pattern[] = "/tmp/epd-e2e-XXXXXX";
    if (!mkdtemp(pattern)) return {-1, "", {}};
    std::string dir = pattern;
    writeFile(dir + "/in.epd", input);
    std::vector<std::string> args = {"in.epd"};
    args.insert(args.end(), extra.begin(), extra.end());
    Sample s;
    std::string err;
    s.status = runProgram(dir, "Skelmira", args, s.console, err);
    std::string out = readFile(dir + "/outRN.epd");
    std::size_t start = 0;
    // Splits on CR LF alone, so a lone CR or LF stays inside its line and shows up in the
    // comparison. "A\r\n\r\n" gives "A" and "", with no extra empty line at the end; an empty file
    // gives no lines.
    while (start < out.size()) {
        std::size_t end = out.find("\r\n", start);
        if (end == std::string::npos) {
            // Text after the last CR LF is not added to lines, so a cut-off last line shows both
            // here and in the number of lines.
            s.wellEnded = false;
            break;
        }
        s.lines.push_back(out.substr(start, end - start));
        start = end + 2;
    }
    // The output has been read by now; nothing of the folder is needed after this.
    std::filesystem::remove_all(dir);
    return s;
}

// A hundred distinct lines, a blank one and a marked one among them.
std::vector<std::string> hundredLines() {
    // The lines have to differ from one another, or a repeated draw could not be told from two
    // equal lines. The blanks around "last" make a trimmed line fail the comparison.
    std::vector<std::string> ls;
    for (int i = 1; i <= 98; ++i) ls.push_back("line " + std::to_string(i));
    ls.push_back("");
    ls.push_back(" \tlast ");
    return ls;
}

std::string inputOf(const std::vector<std::string>& ls) {
    std::string in = joined(ls);
    return bom + in;  // the first line is marked; the mark is not written
}

// Sorting both lists removes the unknown order but keeps repeats, so one line written twice in
// place of another makes them differ.
TEST(E2E_Skelmira, FullShuffleHoldsEveryLineOnce) {
    std::vector<std::string> ls = hundredLines();
    Sample s = sample(inputOf(ls));
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(s.console, summary("in.epd", 100, 100));
    EXPECT_TRUE(s.wellEnded);
    std::vector<std::string> got = s.lines;
    std::sort(got.begin(), got.end());
    std::sort(ls.begin(), ls.end());
    EXPECT_EQ(got, ls);
}

TEST(E2E_Skelmira, SampleHoldsDistinctLinesOfTheInput) {
    std::vector<std::string> ls = hundredLines();
    Sample s = sample(inputOf(ls), {"15"});
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(s.console, summary("in.epd", 100, 15));
    EXPECT_TRUE(s.wellEnded);
    ASSERT_EQ(s.lines.size(), 15u);
    // The set drops repeats: 15 lines that still number 15 here were drawn without repetition.
    std::set<std::string> distinct(s.lines.begin(), s.lines.end());
    EXPECT_EQ(distinct.size(), 15u);
    for (const std::string& line : s.lines) EXPECT_NE(std::find(ls.begin(), ls.end(), line), ls.end()) << line;
}

// The upper limit of the count: 100 of 100 lines is accepted, and gives the same lines as a run
// without a count.
TEST(E2E_Skelmira, CountEqualToTheLinesIsAFullShuffle) {
    std::vector<std::string> ls = hundredLines();
    Sample s = sample(inputOf(ls), {"100"});
    EXPECT_EQ(s.console, summary("in.epd", 100, 100));
    std::vector<std::string> got = s.lines;
    std::sort(got.begin(), got.end());
    std::sort(ls.begin(), ls.end());
    EXPECT_EQ(got, ls);
}

TEST(E2E_Skelmira, RunsAMomentApartDrawDifferently) {
    std::string input = inputOf(hundredLines());
    Sample first = sample(input);
    // Waits 20 milliseconds so that the clock, and with it the seed, has moved on before the
    // second run.
    usleep(20000);
    Sample second = sample(input);
    EXPECT_EQ(first.lines.size(), 100u);
    EXPECT_NE(first.lines, second.lines);
}

}  // namespace

E2E_CASES(Skelmira);
