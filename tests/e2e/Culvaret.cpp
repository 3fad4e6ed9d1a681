// Culvaret: records selected by the material difference for the side to move, and every
// record with its difference as an "smd" operation.
#include <set>

#include "runner.hpp"

using namespace e2e;

namespace {

const std::string usage = messages({"\nCulvaret 1.17", "\nsyntax: Culvaret filename.epd min_diff max_diff [Qval Rval Bval Nval]",
                                    "\nexample: Culvaret alpha.epd 3 5", "\nexample: Culvaret alpha.epd 3 5 10 5 3.1 3",
                                    "\noutput: outM.epd, outSMD.epd, excludeM.epd"});

std::string summary(const std::string& input, int records, int kept) {
    return messages({"\nNumber of records in " + input + " is " + std::to_string(records),
                     "\nNumber of records in outM.epd is " + std::to_string(kept),
                     "\nfinished: be sure to rename/copy outM.epd, outSMD.epd and excludeM.epd"});
}

const std::string notFound =
    messages({"\nFileNotFound exception!", "Check that correct filename is an input parameter."});
const std::string conflict = messages({"\nInput filename conflicts with an output filename."});
const std::string numberFormat = messages({"\nNumberFormat error!", "line number 0", ""});
const std::string outOfOrder = messages({"\nRange values out of order."});
const std::string minimumValue = messages({"\nMinimum Piece value is 1."});
const std::string activeColour = messages({"\n\"epd\" active color error"});
const std::string bom = "\xEF\xBB\xBF";
const std::vector<std::string> allOutputs = {"outM.epd", "excludeM.epd", "outSMD.epd"};

// The records of m.epd with, beside each, its difference with the default values
// (queen 9, rook 5, bishop 3, knight 3) and with the values 10 5 3.1 3.
const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";  // 0; 0
const std::string pawnUp = "4k3/8/8/8/8/8/4P3/4K3 b - -";                            // -1.0; -1.0
const std::string queenUp = "4k3/8/8/8/8/8/8/3QK3 w - - bm Qd8+;";                   // 9.0; 10.0
const std::string queenDown = "3qk3/8/8/8/8/8/8/4K3 w - -";                          // -9.0; -10.0
const std::string bishopKnight = "4kn2/8/8/8/8/8/8/4KB2 white - -";                  // 0.0; 0.1
const std::string rookBishop = "r3k3/8/8/8/8/8/8/4KB2 b - -";                        // 2.0; 1.9
const std::string oddBytes = "4k3/8/3x4/8/9/0/KK6/4K3 w - -";                         // 0.0; 0.0: no pieces
const std::vector<std::string> records = {start, pawnUp, queenUp, queenDown, bishopKnight, rookBishop, oddBytes};
const std::vector<std::string> byDefault = {"0.0", "-1.0", "9.0", "-9.0", "0.0", "2.0", "0.0"};
const std::vector<std::string> byChosen = {"0.0", "-1.0", "10.0", "-10.0", "0.1", "1.9", "0.0"};

// Blank lines, a mark alone and a short line among the records: m.epd has 9 counted lines
// (the seven records, the mark and the short line).
const std::string input = lines({start, "", pawnUp, queenUp, " \t", bom, queenDown, "8/8/8/8/8/8/8/QQQK3k w -",
                                 bishopKnight, bom + rookBishop + "  ", oddBytes});

Case rangeCase(const std::string& name, std::vector<std::string> ranges, const std::vector<std::string>& smd,
               std::set<int> selected) {
    std::string out, exclude, outSMD;
    for (int i = 0; i < static_cast<int>(records.size()); ++i) {
        (selected.count(i) ? out : exclude) += records[i] + "\r\n";
        outSMD += records[i] + " smd " + smd[i] + ";\r\n";
    }
    std::vector<std::string> args = {"m.epd"};
    args.insert(args.end(), ranges.begin(), ranges.end());
    return {.name = name, .program = "Culvaret", .args = args, .inputs = {{"m.epd", input}},
            .console = summary("m.epd", 9, static_cast<int>(selected.size())),
            .outputs = {{"outM.epd", out}, {"excludeM.epd", exclude}, {"outSMD.epd", outSMD}}};
}

// An argument refused before any file is touched.
Case refusedCase(const std::string& name, std::vector<std::string> args, const std::string& console) {
    args.insert(args.begin(), "m.epd");
    return {.name = name, .program = "Culvaret", .args = args, .inputs = {{"m.epd", input}}, .console = console,
            .status = 1, .absent = allOutputs};
}

std::vector<Case> CulvaretCases() {
    std::vector<Case> cases = {
        {.name = "no_arguments_print_usage", .program = "Culvaret", .console = usage, .status = 1,
         .absent = allOutputs},
        refusedCase("two_arguments_print_usage", {"0"}, usage),
        refusedCase("four_arguments_print_usage", {"0", "0", "9"}, usage),
        refusedCase("eight_arguments_print_usage", {"0", "0", "9", "5", "3", "3", "1"}, usage),

        rangeCase("no_difference", {"0", "0"}, byDefault, {0, 4, 6}),
        rangeCase("a_pawn_either_way", {"-1", "1"}, byDefault, {0, 1, 4, 6}),
        rangeCase("behind_by_a_pawn_exactly", {"-1", "-1"}, byDefault, {1}),
        rangeCase("up_by_one_to_two", {"1", "2"}, byDefault, {5}),
        rangeCase("queen_down", {"-9.0", "-8.5"}, byDefault, {3}),
        rangeCase("equal_fractions_accepted", {"0.3", "0.3"}, byDefault, {}),
        rangeCase("wide_range_clamped", {"-200", "200"}, byDefault, {0, 1, 2, 3, 4, 5, 6}),
        // 200 to 300 becomes 20000 to 10300: nothing selected, no message.
        rangeCase("lower_above_the_maximum_stays", {"200", "300"}, byDefault, {}),
        // A queen 10, a bishop 3.1: the maximum is 9000 + 2 x 1110 = 11220.
        rangeCase("chosen_values", {"-0.1", "0.1", "10", "5", "3.1", "3"}, byChosen, {0, 4, 6}),
        rangeCase("chosen_values_maximum", {"-112.2", "112.2", "10", "5", "3.1", "3"}, byChosen,
                  {0, 1, 2, 3, 4, 5, 6}),
        rangeCase("chosen_values_upper_clamp", {"10", "1000", "10", "5", "3.1", "3"}, byChosen, {2}),
        rangeCase("argument_forms", {" +1e0 ", "2.0d", "9", "5", "3", "3F"}, byDefault, {5}),

        refusedCase("malformed_lower", {"a", "3"}, numberFormat),
        refusedCase("malformed_upper", {"3", "5x"}, numberFormat),
        refusedCase("range_out_of_order", {"5", "3"}, outOfOrder),
        // The order test comes before the piece values are read.
        refusedCase("range_out_of_order_before_piece_values", {"5", "3", "x", "5", "3", "3"}, outOfOrder),
        refusedCase("piece_value_below_one", {"0", "0", "9", "5", "3", "0.99"}, minimumValue),
        // All four values are read before the minimum is tested.
        refusedCase("malformed_piece_value_after_one_below", {"0", "0", "0.5", "5", "3", "y"}, numberFormat),
    };
    cases.push_back({.name = "piece_value_of_one_accepted", .program = "Culvaret",
                     .args = {"k.epd", "-1", "1", "1", "1", "1", "1"},
                     .inputs = {{"k.epd", "1q2k3/8/8/8/8/8/8/1RB1K3 w - -\n"}}, .console = summary("k.epd", 1, 1),
                     .outputs = {{"outM.epd", "1q2k3/8/8/8/8/8/8/1RB1K3 w - -\r\n"}, {"excludeM.epd", ""},
                                 {"outSMD.epd", "1q2k3/8/8/8/8/8/8/1RB1K3 w - - smd 1.0;\r\n"}}});
    // A knight of 1.1 is 110.00000000000001 hundredths; three of them add up, one after
    // another in doubles, to 330.00000000000006, and a hundredth of that is 3.3000000000000007.
    cases.push_back({.name = "differences_in_doubles", .program = "Culvaret",
                     .args = {"n.epd", "3.3", "3.31", "9", "5", "3", "1.1"},
                     .inputs = {{"n.epd", "4k3/8/8/8/8/8/8/1NNNK3 w - -\n4k3/8/8/8/8/8/8/1NNNK3 b - -\n"}},
                     .console = summary("n.epd", 2, 1),
                     .outputs = {{"outM.epd", "4k3/8/8/8/8/8/8/1NNNK3 w - -\r\n"},
                                 {"excludeM.epd", "4k3/8/8/8/8/8/8/1NNNK3 b - -\r\n"},
                                 {"outSMD.epd", "4k3/8/8/8/8/8/8/1NNNK3 w - - smd 3.3000000000000007;\r\n"
                                                "4k3/8/8/8/8/8/8/1NNNK3 b - - smd -3.3000000000000007;\r\n"}}});
    // A knight of 10 million pawns (m = 1) or 30 million (m = 3): differences of m, 2m and
    // 3m knights, in the exponent form from 10 million pawns on; the maximum material is
    // 81 + 2 x (5 + 3 + m x 10 million) pawns, so the range is clamped to it and 3m knights
    // fall outside. CR endings, the last line without one.
    for (const int m : {1, 3}) {
        const std::string knights[] = {"4k3/8/8/8/8/8/8/1N2K3 w - -", "4k3/8/8/8/8/8/8/NN2K3 b - -",
                                       "nnn1k3/8/8/8/8/8/8/4K3 w - -", "nn2k3/8/8/8/8/8/8/NN2K3 w - -"};
        const std::string smd[] = {std::to_string(m) + ".0E7", std::to_string(-2 * m) + ".0E7",
                                   std::to_string(-3 * m) + ".0E7", "0.0"};
        std::string outSMD;
        for (int i = 0; i < 4; ++i) outSMD += knights[i] + " smd " + smd[i] + ";\r\n";
        cases.push_back({.name = "knights_of_" + std::to_string(m) + "0_million_pawns", .program = "Culvaret",
                         .args = {"b.epd", "-1e9", "1e9", "9", "5", "3", std::to_string(m) + "e7"},
                         .inputs = {{"b.epd", knights[0] + "\r" + knights[1] + "\r" + knights[2] + "\r" + knights[3]}},
                         .console = summary("b.epd", 4, 3),
                         .outputs = {{"outM.epd", lines({knights[0], knights[1], knights[3]})},
                                     {"excludeM.epd", lines({knights[2]})}, {"outSMD.epd", outSMD}}});
    }
    // A side to move other than w or b stops the run at that record.
    for (const std::string side : {"W", "B", "-", "x"}) {
        cases.push_back({.name = "active_colour_" + std::string(side == "-" ? "dash" : side), .program = "Culvaret",
                         .args = {"c.epd", "-1", "1"},
                         .inputs = {{"c.epd", lines({start, pawnUp, "4k3/8/8/8/8/8/8/4K3 " + side + " - -", start})}},
                         .console = activeColour, .status = 1,
                         .outputs = {{"outM.epd", lines({start, pawnUp})}, {"excludeM.epd", ""},
                                     {"outSMD.epd", lines({start + " smd 0.0;", pawnUp + " smd -1.0;"})}}});
    }
    cases.push_back({.name = "empty_input", .program = "Culvaret", .args = {"e.epd", "0", "0"},
                     .inputs = {{"e.epd", ""}}, .console = summary("e.epd", 0, 0),
                     .outputs = {{"outM.epd", ""}, {"excludeM.epd", ""}, {"outSMD.epd", ""}}});
    cases.push_back({.name = "missing_input_after_the_outputs", .program = "Culvaret", .args = {"none.epd", "0", "0"},
                     .console = notFound, .status = 1,
                     .outputs = {{"outM.epd", ""}, {"excludeM.epd", ""}, {"outSMD.epd", ""}}});
    for (const std::string name : {"outm.epd", "ExcludeM.epd", "OUTSMD.EPD"}) {
        cases.push_back({.name = "conflict_" + name.substr(0, name.find('.')), .program = "Culvaret",
                         .args = {name, "x", "y"}, .inputs = {{name, start + "\n"}}, .console = conflict, .status = 1,
                         .outputs = {{name, start + "\n"}}, .absent = allOutputs});
    }
    return cases;
}

}  // namespace

E2E_CASES(Culvaret);
