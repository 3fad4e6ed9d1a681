// Wendraly: records sorted by position, stable in both directions.
#include <filesystem>

#include "growing_input.hpp"
#include "runner.hpp"

using namespace e2e;
using namespace std::string_literals;

namespace {

// Builds the table of end-to-end cases for Wendraly and hands it to the runner. A case pairs
// arguments and input files with the console text, exit status and output files they must lead to.
// The text constants and summary() supply the console side, sorting() wraps successful runs on
// in.epd, and WendralyCases() joins these with refusals, failing files and inputs that change
// between two readings. Together the cases fix an order of work: the name conflict is reported
// before a bad parameter, and a bad parameter or a missing input leaves an existing outS.epd as it
// was.
const std::string usage =
    messages({"\nWendraly.exe 1.12", "\nsyntax:  Wendraly filename.epd [down]", "\nexample: Wendraly alpha.epd",
              "\nexample: Wendraly alpha.epd down", "\noutput:  outS.epd"});

// The three counts are passed separately because they need not add up. For a file that stays the
// same, lines equals written plus deleted, as in 6 = 2 + 4, but an input that grows between the
// readings is expected to report 3, 2 and 0. "Deleted" also covers lines with fewer than four
// fields, not just blank ones.
std::string summary(const std::string& input, int lines, int written, int deleted) {
    return messages({"\nNumber of lines in " + input + " = " + std::to_string(lines),
                     "\nNumber of lines in outS.epd = " + std::to_string(written),
                     "\nNumber of  blank lines deleted = " + std::to_string(deleted),
                     "\nfinished: be sure to rename/copy outS.epd"});
}

// Names are matched without regard to case: the case using this text passes outs.EPD. It also
// passes the invalid word "up", so this message has to win over the next one.
const std::string conflict = messages({"\nInput filename conflicts with an output filename."});
const std::string notDown = messages({"\nParameter must be \"down\"."});
// The UTF-8 byte order mark, dropped at the start of a line but kept after leading blanks, where
// it sorts as part of the first field. It is joined on at run time because a hex escape swallows
// every hex digit after it: "\xBFa" in one literal would not be the mark's last byte followed by
// an a.
const std::string bom = "\xEF\xBB\xBF";

// A, B and C must stay in ascending order, since the expected outputs are written out by hand on
// that basis. A and B first differ at 5N2 against 8, and '5' sorts before '8'.
const std::string A = "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq -";
const std::string B = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -";
// Sorts after B because pppp1ppp and pppppppp first differ at '1' against 'p', and digits come
// before letters.
const std::string C = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -";

// The input is stored as in.epd, so args must begin with that name and the summary must mention
// it. No status is set, which leaves this helper to runs that succeed; refusals are spelled out in
// the table.
Case sorting(std::string name, std::vector<std::string> args, std::string input, std::string console,
             std::string outS) {
    // Designated initialisers have to follow the order in which Case declares its members, here
    // and in the table below.
    return {.name = std::move(name), .program = "Wendraly", .args = std::move(args),
            .inputs = {{"in.epd", std::move(input)}}, .console = std::move(console),
            .outputs = {{"outS.epd", std::move(outS)}}};
}

std::vector<Case> WendralyCases() {
    // Records of one position differ in their operations and spacing; input order is
    // kept among them in both directions.
    const std::string mixed = lines({B + " id \"1\";", A + " id \"2\";", B + " id \"3\";", C + " id \"4\";",
                                     A + " id \"5\";", "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR\tw KQkq  -"});
    // Descending order is not ascending order reversed: for mixed, the ids run 2, 5, 1, 3, 4 going
    // up but 4, 1, 3, 2, 5 going down, with the unnumbered record after 3 both times. In the byte
    // order cases "a\0 w" precedes "a w", so the fields compare as joined by blanks, not one by
    // one. The s suffix there keeps the text after the NUL, which a plain literal would lose on
    // conversion to std::string.
    std::vector<Case> cases = {
        {.name = "no_arguments_prints_usage", .program = "Wendraly", .console = usage, .status = 1,
         .absent = {"outS.epd"}},
        {.name = "three_arguments_print_usage", .program = "Wendraly", .args = {"in.epd", "down", "x"},
         .inputs = {{"in.epd", B + "\r\n"}}, .console = usage, .status = 1, .absent = {"outS.epd"}},
        sorting("same_position_keeps_input_order_ascending", {"in.epd"},
                lines({B + " x;", A, B + " y;"}), summary("in.epd", 3, 3, 0), lines({A, B + " x;", B + " y;"})),
        sorting("same_position_keeps_input_order_descending", {"in.epd", "down"},
                lines({B + " x;", A, B + " y;"}), summary("in.epd", 3, 3, 0), lines({B + " x;", B + " y;", A})),
        sorting("stable_ascending", {"in.epd"}, mixed, summary("in.epd", 6, 6, 0),
                lines({A + " id \"2\";", A + " id \"5\";", B + " id \"1\";", B + " id \"3\";",
                       "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR\tw KQkq  -", C + " id \"4\";"})),
        sorting("stable_descending", {"in.epd", "down"}, mixed, summary("in.epd", 6, 6, 0),
                lines({C + " id \"4\";", B + " id \"1\";", B + " id \"3\";",
                       "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR\tw KQkq  -", A + " id \"2\";",
                       A + " id \"5\";"})),
        // Byte order: NUL, vertical tab, blank; upper before lower case; a beginning first;
        // 233 after z. A leading control character belongs to the first field.
        sorting("unsigned_byte_order", {"in.epd"},
                lines({"\xE9 w - -", "a w - -x", "z w - -", "a w - -", "a\v w - -", "Z w - -", "a\0 w - -"s,
                       "\x01z w - -"}),
                summary("in.epd", 8, 8, 0),
                lines({"\x01z w - -", "Z w - -", "a\0 w - -"s, "a\v w - -", "a w - -", "a w - -x", "z w - -",
                       "\xE9 w - -"})),
        sorting("unsigned_byte_order_down", {"in.epd", "down"},
                lines({"\xE9 w - -", "a w - -x", "z w - -", "a w - -", "a\v w - -", "Z w - -", "a\0 w - -"s,
                       "\x01z w - -"}),
                summary("in.epd", 8, 8, 0),
                lines({"\xE9 w - -", "z w - -", "a w - -x", "a w - -", "a\v w - -", "a\0 w - -"s, "Z w - -",
                       "\x01z w - -"})),
        sorting("lines_written_as_read_short_lines_left_out", {"in.epd"},
                bom + "  " + B + "  bm  Nf3;  \r\n\r\n" + bom + "\r\n" + "8/8 w -\r\n \t \r\n" + A + " ce 3;",
                summary("in.epd", 6, 2, 4), lines({A + " ce 3;", "  " + B + "  bm  Nf3;  "})),
        sorting("five_lines_two_blank_one_of_three_tokens", {"in.epd"},
                "\r\n" + C + "\r\n" + "a b c\r\n" + "\r\n" + A + "\r\n", summary("in.epd", 5, 2, 3), lines({A, C})),
        // A record whose fields are control characters only is a record like any other.
        sorting("record_of_control_characters_is_written", {"in.epd"},
                lines({C, "\x01 \x02 \x03 \x04 bm e4;"}), summary("in.epd", 2, 2, 0),
                lines({"\x01 \x02 \x03 \x04 bm e4;", C})),
        sorting("mark_after_blanks_stays_in_the_first_field", {"in.epd"}, lines({"  " + bom + "a w - -", "b w - -"}),
                summary("in.epd", 2, 2, 0), lines({"b w - -", "  " + bom + "a w - -"})),
        sorting("empty_input", {"in.epd"}, "", summary("in.epd", 0, 0, 0), ""),
        sorting("carriage_returns_only", {"in.epd", "down"}, A + "\r" + C + "\r\r", summary("in.epd", 3, 2, 1),
                lines({C, A})),
        {.name = "parameter_in_upper_case_is_refused", .program = "Wendraly", .args = {"in.epd", "DOWN"},
         .inputs = {{"in.epd", B + "\r\n"}, {"outS.epd", "keep\r\n"}}, .console = notDown, .status = 1,
         .outputs = {{"outS.epd", "keep\r\n"}}},
        {.name = "parameter_capitalised_is_refused", .program = "Wendraly", .args = {"in.epd", "Down"},
         .inputs = {{"in.epd", B + "\r\n"}}, .console = notDown, .status = 1, .absent = {"outS.epd"}},
        {.name = "parameter_up_is_refused", .program = "Wendraly", .args = {"in.epd", "up"},
         .inputs = {{"in.epd", B + "\r\n"}}, .console = notDown, .status = 1, .absent = {"outS.epd"}},
        {.name = "conflict_comes_before_the_parameter", .program = "Wendraly", .args = {"outs.EPD", "up"},
         .inputs = {{"outs.EPD", B + "\r\n"}}, .console = conflict, .status = 1,
         .outputs = {{"outs.EPD", B + "\r\n"}}},
        {.name = "missing_input_is_unhandled", .program = "Wendraly", .args = {"none.epd"},
         .inputs = {{"outS.epd", "keep\r\n"}}, .console = "", .status = 1, .outputs = {{"outS.epd", "keep\r\n"}},
         .stderrHas = "file not found"},
        {.name = "output_that_cannot_be_created", .program = "Wendraly", .args = {"in.epd"},
         .inputs = {{"in.epd", B + "\r\n"}}, .console = messages({"File not found!"}), .status = 1,
         .setup = [](const std::string& dir) { std::filesystem::create_directory(dir + "/outS.epd"); }},
        {.name = "full_disk_is_reported_not_summarised", .program = "Wendraly", .args = {"in.epd"},
         .inputs = {{"in.epd", B + "\r\n"}}, .console = "", .status = 1, .stderrHas = "outS.epd",
         .setup = [](const std::string& dir) { std::filesystem::create_symlink("/dev/full", dir + "/outS.epd"); }},
        // One line in the counting pass leaves room for two records. Both are written,
        // although they are more than the lines first counted (and none is deleted).
        {.name = "input_grown_by_one_record_is_written_whole", .program = "Wendraly", .args = {"grow.epd"},
         .console = summary("grow.epd", 3, 2, 0), .outputs = {{"outS.epd", lines({A, B + " x;"})}},
         .setup = [](const std::string& dir) {
             // The first text is what gets counted, the second what gets sorted. The second has
             // three lines, the last one blank, yet the summary expects 0 deleted.
             growingInput(dir, "grow.epd", A + "\r\n", lines({B + " x;", A, ""}));
         },
         .unavailable = growingInputUnavailable},
        // A third record finds no place: refused with the line as read, before anything is written.
        {.name = "input_grown_past_the_places_is_refused", .program = "Wendraly", .args = {"grow.epd", "down"},
         .console = messages({"Array Index Out of Bounds error!", "line number 4", "  " + C + "  d;"}),
         .status = 1, .outputs = {{"outS.epd", ""}},
         .setup = [](const std::string& dir) {
             growingInput(dir, "grow.epd", A + "\r\n", lines({B, "", A + " c;", "  " + C + "  d;", C}));
         },
         .unavailable = growingInputUnavailable},
    };
    // The reference is not const so that std::move can really move each case; from a const one it
    // would quietly copy.
    for (Case& c : readTwiceRefusals("Wendraly", "in.epd", {"in.epd"}, false, {}, {"outS.epd"})) cases.push_back(std::move(c));
    return cases;
}

}  // namespace

// WendralyCases has internal linkage and is not called by name above, so the table depends on this
// line staying in the same source file.
E2E_CASES(Wendraly);
