// Hobrantel: records selected by their total of pieces, kings and pawns included.
#include <filesystem>

#include "runner.hpp"

using namespace e2e;

namespace {

// Expected whenever the argument count is not three. The cases try none, two and four arguments,
// each with exit status 1 and no output file created.
const std::string usage = messages({"\nHobrantel 1.14", "\nsyntax: Hobrantel filename.epd min_pieces max_pieces",
                                    "\nexample: Hobrantel alpha.epd 10 10", "\nexample: Hobrantel alpha.epd 8 11",
                                    "\noutput: outP.epd, excludeP.epd, manifest-pc"});

// The first number counts every input line, blank and short ones too, while the second counts only
// what reached outP.epd. For alpha.epd this gives 8 and 3: three records are kept, one is
// excluded, and the other four lines go to neither file.
std::string summary(const std::string& input, int records, int kept) {
    return messages({"\nNumber of records in " + input + " is " + std::to_string(records),
                     "\nNumber of records in outP.epd is " + std::to_string(kept),
                     "\nfinished: be sure to rename/copy outP.epd, excludeP.epd and manifest-pc"});
}

// One manifest entry: the record, then its line number and total, then an empty-looking line.
std::string entry(const std::string& record, int line, int pieces) {
    // The line endings are mixed: CR LF after the record, a bare LF after the totals, then CR LF
    // for the blank line. entry(kings, 7, 2) therefore has "line = 7  pieces = 2", with two blanks
    // between the parts, followed by LF CR LF.
    return record + "\r\nline = " + std::to_string(line) + "  pieces = " + std::to_string(pieces) + "\n\r\n";
}

// Expected for a missing input and also when an output cannot be created, as when excludeP.epd is
// already a directory.
const std::string notFound =
    messages({"\nFileNotFound exception!", "Check that correct filename is an input parameter."});
// Expected when the input name equals an output name in any letter case, or is a link to an output
// file. It is reported before the numbers are read, so a bad minimum such as "x" does not change
// it.
const std::string conflict = messages({"\nInput filename conflicts with an output filename."});
// The line number is 0 because the arguments are parsed before any record is read.
const std::string numberFormat = messages({"\nNumberFormat error!", "line number 0", ""});
// Expected when a bound falls outside 2 to 32. It takes precedence over a reversed range: 1 and 0
// give this message, not the next one.
const std::string invalidRange = messages({"\nInvalid Range."});
// Expected when both bounds are within limits but the minimum is the larger, as with 10 and 9.
const std::string invalidParameters = messages({"\nInvalid Parameters."});

// The UTF-8 byte order mark. It is dropped from a record's start before the record is written, and
// a line holding nothing else counts as blank.
const std::string bom = "\xEF\xBB\xBF";

// Piece totals beside each placement.
const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";        // 32
// The extra pawn on a6 brings the total to 33, above the highest maximum accepted, so this record
// is excluded by every valid range.
const std::string overfull = "rnbqkbnr/pppppppp/p7/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -";    // 33
const std::string kings = "4k3/8/8/8/8/8/8/4K3 w - -";                                  // 2
// Three pawns a side and two kings make 8. The letters in "bm Kd2;" add nothing, since only the
// placement field is counted.
const std::string eight = "4k3/ppp5/8/8/8/8/PPP5/4K3 w - - bm Kd2;";                    // 8
const std::string ten = "4k3/pppp4/8/8/8/8/PPPP4/4K3 b - -";                            // 10
const std::string eleven = "4k3/pppp4/8/8/8/8/PPPP4/3QK3 w - -";                        // 11
// The total is one black king and three white ones; a placement that is not legal chess is still
// counted.
const std::string oddChars = "4k3/8/8/3x4/8/9/0/KK2K3 w - -";                           // 4: x, 9 and 0 never count

// Lines 1-7: eight, ten, eleven, kings, start, overfull, oddChars.
const std::string mixed = lines({eight, ten, eleven, kings, start, overfull, oddChars});
// Must keep the order of mixed, because index i stands for input line i + 1, and the order of
// mixedTotals, which is read with the same index.
const std::string mixedLines[] = {eight, ten, eleven, kings, start, overfull, oddChars};
// Entered by hand, so a changed placement above needs its total changed here too.
const int mixedTotals[] = {8, 10, 11, 2, 32, 33, 4};

// The selection from mixed for a range, derived from the totals above.
Case rangeCase(const std::string& name, const std::string& lo, const std::string& hi, int min, int max) {
    // lo and hi are the argument text given to the program; min and max are the whole numbers it
    // should read from them. "2.9" and "32.5" pair with 2 and 32, and " 11d " pairs with 11.
    std::string out, exclude, manifest;
    int kept = 0;
    // The 7 is the length of both arrays and is repeated in the summary below; adding a record
    // means changing all of them.
    for (int i = 0; i < 7; ++i) {
        if (min <= mixedTotals[i] && mixedTotals[i] <= max) {
            out += mixedLines[i] + "\r\n";
            // The manifest gives the position in the input, not among the kept records: for 10 to
            // 10 the single entry says line = 2.
            manifest += entry(mixedLines[i], i + 1, mixedTotals[i]);
            ++kept;
        } else {
            // An excluded record gets no manifest entry.
            exclude += mixedLines[i] + "\r\n";
        }
    }
    return {.name = name, .program = "Hobrantel", .args = {"m.epd", lo, hi}, .inputs = {{"m.epd", mixed}},
            .console = summary("m.epd", 7, kept),
            .outputs = {{"outP.epd", out}, {"excludeP.epd", exclude}, {"manifest-pc", manifest}}};
}

// A range refused after the outputs are created: they exist and are empty.
Case refusedCase(const std::string& name, const std::string& lo, const std::string& hi, const std::string& console) {
    // The input exists and is readable, so the bounds alone cause the refusal. Unusual numbers
    // still reach the range test: "-0.5" becomes 0, below the minimum, and "3e9" saturates at a
    // value far above 32.
    return {.name = name, .program = "Hobrantel", .args = {"m.epd", lo, hi}, .inputs = {{"m.epd", mixed}},
            .console = console, .status = 1,
            .outputs = {{"outP.epd", ""}, {"excludeP.epd", ""}, {"manifest-pc", ""}}};
}

// A malformed number argument: reported before any file is touched.
Case malformedCase(const std::string& name, const std::string& lo, const std::string& hi) {
    // Both numbers are parsed before either is range-tested, so 0 with "0x10" gives this message
    // and not the range one. A suffix must touch its number: "10 f" is malformed although " 11d "
    // is accepted.
    return {.name = name, .program = "Hobrantel", .args = {"m.epd", lo, hi}, .inputs = {{"m.epd", mixed}},
            .console = numberFormat, .status = 1, .absent = {"outP.epd", "excludeP.epd", "manifest-pc"}};
}

// Several cases contain two faults at once to fix which is reported first: name conflict, then
// number format, then creating the outputs and opening the input, and last the range. Moving a
// check in the program changes what these cases see.
std::vector<Case> HobrantelCases() {
    const std::vector<std::string> allOutputs = {"outP.epd", "excludeP.epd", "manifest-pc"};
    // The setup hooks build what plain input files cannot. A directory named excludeP.epd stops
    // creation after outP.epd, so manifest-pc never appears. A link to /dev/full opens normally
    // but fails on writing for lack of space, while the other two outputs are still complete.
    std::vector<Case> cases = {
        {.name = "no_arguments_print_usage", .program = "Hobrantel", .console = usage, .status = 1,
         .absent = allOutputs},
        {.name = "two_arguments_print_usage", .program = "Hobrantel", .args = {"m.epd", "10"},
         .inputs = {{"m.epd", mixed}}, .console = usage, .status = 1, .absent = allOutputs},
        {.name = "four_arguments_print_usage", .program = "Hobrantel", .args = {"m.epd", "10", "10", "x"},
         .inputs = {{"m.epd", mixed}}, .console = usage, .status = 1, .absent = allOutputs},

        // Blank lines (empty, blanks only, a lone mark), a short line, marks and the line as held;
        // every line counts in the first summary line and in the manifest's line numbers.
        {.name = "exact_total_with_every_kind_of_line", .program = "Hobrantel", .args = {"alpha.epd", "10", "10"},
         .inputs = {{"alpha.epd", ten + " id \"t\";\r\n\r\n  \t\r\n" + eleven + "\r\n8/8/8/8/8/8/8/8 w -\r\n" + bom +
                                      ten + "\r\n" + bom + "\r\n\t" + ten + "  bm e4;"}},
         .console = summary("alpha.epd", 8, 3),
         .outputs = {{"outP.epd", lines({ten + " id \"t\";", ten, ten + "  bm e4;"})},
                     {"excludeP.epd", lines({eleven})},
                     {"manifest-pc", entry(ten + " id \"t\";", 1, 10) + entry(ten, 6, 10) +
                                         entry(ten + "  bm e4;", 8, 10)}}},
        {.name = "line_number_counts_blank_lines", .program = "Hobrantel", .args = {"b.epd", "2", "2"},
         .inputs = {{"b.epd", lines({start, start, start, "", "", start, kings})}},
         .console = summary("b.epd", 7, 1),
         .outputs = {{"outP.epd", lines({kings})}, {"excludeP.epd", lines({start, start, start, start})},
                     {"manifest-pc", entry(kings, 7, 2)}}},
        {.name = "empty_input", .program = "Hobrantel", .args = {"e.epd", "2", "32"}, .inputs = {{"e.epd", ""}},
         .console = summary("e.epd", 0, 0),
         .outputs = {{"outP.epd", ""}, {"excludeP.epd", ""}, {"manifest-pc", ""}}},
        {.name = "high_bytes_pass_through", .program = "Hobrantel", .args = {"h.epd", "2", "2"},
         .inputs = {{"h.epd", "4k3/8/8/8/8/8/8/4K2\xE9 w - - c0 \"\xFF\";\n"}}, .console = summary("h.epd", 1, 1),
         .outputs = {{"outP.epd", "4k3/8/8/8/8/8/8/4K2\xE9 w - - c0 \"\xFF\";\r\n"},
                     {"manifest-pc", entry("4k3/8/8/8/8/8/8/4K2\xE9 w - - c0 \"\xFF\";", 1, 2)}}},

        rangeCase("usage_example_ten_to_ten", "10", "10", 10, 10),
        rangeCase("usage_example_eight_to_eleven", "8", "11", 8, 11),
        rangeCase("widest_range_takes_two_to_32", "2", "32", 2, 32),
        rangeCase("only_the_full_board", "32", "32", 32, 32),
        rangeCase("full_board_excluded_below_32", "2", "31", 2, 31),
        rangeCase("only_odd_characters_of_kings_count", "4", "4", 4, 4),
        rangeCase("fractions_are_truncated", "2.9", "32.5", 2, 32),
        rangeCase("exponent_and_suffix_forms", "1e1", " 11d ", 10, 11),

        // The range tests come after the outputs are created and the input is opened.
        refusedCase("minimum_one_is_refused", "1", "10", invalidRange),
        refusedCase("minimum_zero_is_refused", "0", "10", invalidRange),
        refusedCase("maximum_33_is_refused", "2", "33", invalidRange),
        refusedCase("reversed_range_is_refused", "10", "9", invalidParameters),
        refusedCase("range_test_comes_first", "1", "0", invalidRange),
        refusedCase("half_is_truncated_to_zero", "-0.5", "10", invalidRange),
        refusedCase("huge_maximum_saturates", "2", "3e9", invalidRange),
        {.name = "missing_input_before_range_test", .program = "Hobrantel", .args = {"none.epd", "1", "10"},
         .console = notFound, .status = 1,
         .outputs = {{"outP.epd", ""}, {"excludeP.epd", ""}, {"manifest-pc", ""}}},
        {.name = "output_that_cannot_be_created_before_range_test", .program = "Hobrantel",
         .args = {"m.epd", "1", "10"}, .inputs = {{"m.epd", mixed}}, .console = notFound, .status = 1,
         .outputs = {{"outP.epd", ""}}, .absent = {"manifest-pc"},
         .setup = [](const std::string& dir) { std::filesystem::create_directory(dir + "/excludeP.epd"); }},
        {.name = "missing_input", .program = "Hobrantel", .args = {"none.epd", "2", "10"}, .console = notFound,
         .status = 1, .outputs = {{"outP.epd", ""}, {"excludeP.epd", ""}, {"manifest-pc", ""}}},

        malformedCase("malformed_minimum", "ten", "10"),
        malformedCase("malformed_maximum", "2", "1e"),
        malformedCase("malformed_maximum_after_refusable_minimum", "0", "0x10"),
        malformedCase("empty_argument", "", "10"),
        malformedCase("blank_before_suffix", "2", "10 f"),
        {.name = "conflict_test_comes_before_numbers", .program = "Hobrantel", .args = {"OutP.EPD", "x", "10"},
         .inputs = {{"OutP.EPD", mixed}}, .console = conflict, .status = 1, .outputs = {{"OutP.EPD", mixed}},
         .absent = {"excludeP.epd", "manifest-pc"}},
        {.name = "input_named_like_the_manifest", .program = "Hobrantel", .args = {"MANIFEST-PC", "2", "32"},
         .inputs = {{"MANIFEST-PC", mixed}, {"excludeP.epd", "keep\r\n"}}, .console = conflict, .status = 1,
         .outputs = {{"excludeP.epd", "keep\r\n"}}, .absent = {"outP.epd"}},
        {.name = "input_that_is_an_output_by_link", .program = "Hobrantel", .args = {"link.epd", "2", "32"},
         .inputs = {{"manifest-pc", mixed}}, .console = conflict, .status = 1, .outputs = {{"manifest-pc", mixed}},
         .absent = {"outP.epd"},
         .setup = [](const std::string& dir) { std::filesystem::create_symlink("manifest-pc", dir + "/link.epd"); }},
        {.name = "full_disk_is_reported_not_summarised", .program = "Hobrantel", .args = {"m.epd", "8", "11"},
         .inputs = {{"m.epd", mixed}}, .console = "", .status = 1,
         .outputs = {{"outP.epd", lines({eight, ten, eleven})},
                     {"excludeP.epd", lines({kings, start, overfull, oddChars})}},
         .stderrHas = "manifest-pc",
         .setup = [](const std::string& dir) { std::filesystem::create_symlink("/dev/full", dir + "/manifest-pc"); }},
    };
    return cases;
}

}  // namespace

E2E_CASES(Hobrantel);
