// Fennadok: records selected by the difference of their pawn counts, whichever side has more.
#include <filesystem>

#include "runner.hpp"

using namespace e2e;

namespace {

// Runs Fennadok on small EPD inputs and checks what it prints, its exit status and what it leaves
// in outPD.epd and excludePD.epd. The constants hold the expected console texts and six sample
// records with known pawn differences. selectionCase works out the expected split from those
// differences, while refusedCase and malformedCase describe arguments turned down after and before
// the outputs are created. FennadokCases joins these with cases written out in full, and E2E_CASES
// at the end is given the program's name.
const std::string usage = messages({"\nFennadok 1.02", "\nsyntax: Fennadok filename.epd min_pawn_difference",
                                    "\nexample: Fennadok alpha.epd 1", "\nexample: Fennadok alpha.epd 5",
                                    "\noutput: outPD.epd, excludePD.epd"});

// records counts the lines read, not kept plus excluded. In every_kind_of_line it is 9 with 3 kept
// and 2 excluded, because three blank lines and one with too few fields go to neither output.
std::string summary(const std::string& input, int records, int kept, int excluded) {
    return messages({"\nNumber of records in " + input + " is " + std::to_string(records),
                     "\nNumber of records in outPD.epd is " + std::to_string(kept),
                     "\nNumber of records in excludePD.epd is " + std::to_string(excluded),
                     "\nfinished: be sure to rename/copy outPD.epd and excludePD.epd"});
}

const std::string notFound =
    messages({"\nFileNotFound exception!", "Check that correct filename is an input parameter."});
const std::string conflict = messages({"\nInput filename conflicts with an outIut filename."});
// The argument is parsed before any record is read, so the line number is 0 and the text after it
// is empty.
const std::string numberFormat = messages({"\nNumberFormat error!", "line number 0", ""});
// With 0 every record would qualify, and with at most eight pawns a side no difference reaches 9.
const std::string invalid = messages({"\nInvalid minimun Pawn Difference. Must be from 1 to 8."});

// Dropped in front of a record: threeSix is read with the mark and expected in outPD.epd without
// it.
const std::string bom = "\xEF\xBB\xBF";

// The pawn difference beside each placement.
const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";    // 8 - 8 = 0
const std::string eightSeven = "rnbqkbnr/ppppppp1/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -";  // 8 - 7 = 1
const std::string twoMore = "4k3/pp6/8/8/8/8/PPPP4/4K3 w - -";                         // 4 - 2 = 2
// Black is ahead here, so the signed difference is -3. It has to be kept for a minimum of 3, which
// fails if the program compares without taking the absolute value.
const std::string threeSix = "4k3/pppppp2/8/8/8/8/PPP5/4K3 b - -";                     // 3 - 6 = -3
// The one sample that passes a minimum of 5 or 8.
const std::string eightNone = "4k3/8/8/8/8/8/PPPPPPPP/4K3 w - -";                      // 8 - 0 = 8
// Counting letters over the whole line would find four white pawns and keep this record for a
// minimum of 1.
const std::string pawnsInOperations = "4k3/8/8/8/8/8/8/4K3 w - - c0 \"PPPP\";";         // 0: only the placement counts

// Copies the strings above, so it must stay below them: objects in one source file are initialised
// in the order of their definitions.
const std::string mixedLines[] = {start, eightSeven, twoMore, threeSix, eightNone, pawnsInOperations};
// Absolute differences, matched to mixedLines by index. A new sample needs an entry here, in
// mixedLines and in mixed, at the same position, and a change to the sixes in selectionCase.
const int mixedDifferences[] = {0, 1, 2, 3, 8, 0};
const std::string mixed = lines({start, eightSeven, twoMore, threeSix, eightNone, pawnsInOperations});

// The selection from mixed for a smallest difference, derived from the differences above.
Case selectionCase(const std::string& name, const std::string& argument, int minimum) {
    std::string out, exclude;
    int kept = 0;
    for (int i = 0; i < 6; ++i) {
        // Equality is enough to be kept. For a minimum of 2 the differences 2, 3 and 8 pass,
        // giving 3 kept and 3 excluded; for 5 only 8 passes, giving 1 and 5.
        if (mixedDifferences[i] >= minimum) {
            out += mixedLines[i] + "\r\n";
            ++kept;
        } else {
            exclude += mixedLines[i] + "\r\n";
        }
    }
    // 6 - kept holds because every line of mixed is a full record and lands in exactly one output.
    return {.name = name, .program = "Fennadok", .args = {"m.epd", argument}, .inputs = {{"m.epd", mixed}},
            .console = summary("m.epd", 6, kept, 6 - kept), .outputs = {{"outPD.epd", out}, {"excludePD.epd", exclude}}};
}

// A value refused after the outputs are created: they exist and are empty.
Case refusedCase(const std::string& name, const std::string& argument) {
    // The input is the valid mixed file, so the argument alone causes the refusal. 0.5 becomes 0
    // and is refused like 0, and 1e400 ends up above 8.
    return {.name = name, .program = "Fennadok", .args = {"m.epd", argument}, .inputs = {{"m.epd", mixed}},
            .console = invalid, .status = 1, .outputs = {{"outPD.epd", ""}, {"excludePD.epd", ""}}};
}

// A malformed number: reported before any file is touched.
Case malformedCase(const std::string& name, const std::string& argument) {
    return {.name = name, .program = "Fennadok", .args = {"m.epd", argument}, .inputs = {{"m.epd", mixed}},
            .console = numberFormat, .status = 1, .absent = {"outPD.epd", "excludePD.epd"}};
}

// Together the cases fix the order of the program's steps: name conflict, number format, creating
// the outputs, opening the input, range of the number. That is why 9 with a missing input expects
// the not-found text, and x with OUTPD.EPD expects the conflict text.
std::vector<Case> FennadokCases() {
    const std::vector<std::string> allOutputs = {"outPD.epd", "excludePD.epd"};
    // The designated initialisers have to follow the order in which Case declares its members. In
    // every_kind_of_line the tab before start and the blank after its operations are missing from
    // the expected output, while the two blanks inside the record stay.
    std::vector<Case> cases = {
        {.name = "no_arguments_print_usage", .program = "Fennadok", .console = usage, .status = 1,
         .absent = allOutputs},
        {.name = "one_argument_prints_usage", .program = "Fennadok", .args = {"m.epd"}, .inputs = {{"m.epd", mixed}},
         .console = usage, .status = 1, .absent = allOutputs},
        {.name = "three_arguments_print_usage", .program = "Fennadok", .args = {"m.epd", "1", "2"},
         .inputs = {{"m.epd", mixed}}, .console = usage, .status = 1, .absent = allOutputs},

        // Every line counts in the first summary line: blank ones (empty, blanks only, a lone
        // mark) and short ones too, though they go nowhere. CR, LF and CR LF endings; the
        // last line has none.
        {.name = "every_kind_of_line", .program = "Fennadok", .args = {"alpha.epd", "1"},
         .inputs = {{"alpha.epd", eightSeven + " id \"a\";\r\n\r  \t\n8/8/8/8/8/8/8/8 w -\r\n" + bom + threeSix +
                                      "\n" + bom + "\r\n\t" + start + "  bm e4; \r" + pawnsInOperations + "\n" +
                                      twoMore}},
         .console = summary("alpha.epd", 9, 3, 2),
         .outputs = {{"outPD.epd", lines({eightSeven + " id \"a\";", threeSix, twoMore})},
                     {"excludePD.epd", lines({start + "  bm e4;", pawnsInOperations})}}},
        {.name = "empty_input", .program = "Fennadok", .args = {"e.epd", "8"}, .inputs = {{"e.epd", ""}},
         .console = summary("e.epd", 0, 0, 0), .outputs = {{"outPD.epd", ""}, {"excludePD.epd", ""}}},
        {.name = "high_bytes_pass_through", .program = "Fennadok", .args = {"h.epd", "1"},
         .inputs = {{"h.epd", "4k3/8/8/8/8/8/P7/4K2\xE9 w - - c0 \"\xFF\";\n"}}, .console = summary("h.epd", 1, 1, 0),
         .outputs = {{"outPD.epd", "4k3/8/8/8/8/8/P7/4K2\xE9 w - - c0 \"\xFF\";\r\n"}, {"excludePD.epd", ""}}},

        selectionCase("usage_example_one", "1", 1),
        selectionCase("usage_example_five", "5", 5),
        selectionCase("bound_is_included", "2", 2),
        selectionCase("black_ahead_counts_like_white", "3", 3),
        selectionCase("largest_value", "8", 8),
        selectionCase("fraction_is_truncated_down", "1.9", 1),
        selectionCase("fraction_below_nine_is_eight", "8.99", 8),
        selectionCase("exponent_and_suffix_forms", " 2e0d", 2),

        // The range test comes after the outputs are created and the input is opened.
        refusedCase("zero_is_refused", "0"),
        refusedCase("nine_is_refused", "9"),
        refusedCase("negative_is_refused", "-1"),
        refusedCase("half_is_truncated_to_zero", "0.5"),
        refusedCase("huge_value_saturates", "1e400"),
        {.name = "missing_input_before_range_test", .program = "Fennadok", .args = {"none.epd", "9"},
         .console = notFound, .status = 1, .outputs = {{"outPD.epd", ""}, {"excludePD.epd", ""}}},
        {.name = "output_that_cannot_be_created", .program = "Fennadok", .args = {"m.epd", "9"},
         .inputs = {{"m.epd", mixed}}, .console = notFound, .status = 1, .outputs = {{"outPD.epd", ""}},
         .setup = [](const std::string& dir) { std::filesystem::create_directory(dir + "/excludePD.epd"); }},

        malformedCase("word_is_malformed", "one"),
        malformedCase("empty_argument", ""),
        malformedCase("hexadecimal_is_malformed", "0x1"),
        malformedCase("blank_before_suffix", "1 f"),

        // The program's own conflict wording; nothing is created, an existing output keeps its bytes.
        {.name = "input_named_like_out_in_lower_case", .program = "Fennadok", .args = {"outpd.epd", "1"},
         .inputs = {{"outpd.epd", mixed}}, .console = conflict, .status = 1, .outputs = {{"outpd.epd", mixed}},
         .absent = {"excludePD.epd"}},
        {.name = "input_named_like_exclude_in_mixed_case", .program = "Fennadok", .args = {"ExcludePD.EPD", "1"},
         .inputs = {{"ExcludePD.EPD", mixed}, {"outPD.epd", "keep\r\n"}}, .console = conflict, .status = 1,
         .outputs = {{"outPD.epd", "keep\r\n"}, {"ExcludePD.EPD", mixed}}},
        {.name = "conflict_test_comes_before_the_number", .program = "Fennadok", .args = {"OUTPD.EPD", "x"},
         .inputs = {{"OUTPD.EPD", mixed}}, .console = conflict, .status = 1, .absent = {"excludePD.epd"}},
    };
    return cases;
}

}  // namespace

// FennadokCases is in the unnamed namespace and cannot be reached from another source file, so
// this line belongs here, below its definition.
E2E_CASES(Fennadok);
