// Nobrisk: every line sorted by the surplus pieces of its position.
#include "runner.hpp"

using namespace e2e;

namespace {

const std::string usage = messages({"\nNobrisk 1.03", "\nsyntax: Nobrisk filename.epd", "\nexample: Nobrisk alpha.epd",
                                    "\noutput: outX0.epd, outX1.epd, outX2.epd"});

std::string summary(const std::string& input, int records, int x0, int x1, int x2) {
    return messages({"\nNumber of records in " + input + " is " + std::to_string(records),
                     "\nNumber of records in outX0.epd is " + std::to_string(x0),
                     "\nNumber of records in outX1.epd is " + std::to_string(x1),
                     "\nNumber of records in outX2.epd is " + std::to_string(x2),
                     "\nfinished: be sure to rename/copy outX0.epd, outX1.epd, outX2.epd"});
}

const std::string notFound =
    messages({"\nFileNotFound exception!", "Check that correct filename is an input parameter."});
const std::string conflict = messages({"\nInput filename conflicts with an output filename."});
const std::string bom = "\xEF\xBB\xBF";
const std::vector<std::string> allOutputs = {"outX0.epd", "outX1.epd", "outX2.epd"};

// An input line, the line as written to its file, and its class.
struct Row {
    std::string raw;
    std::string held;
    int cls;
};
Row row(const std::string& line, int cls) { return {line, line, cls}; }

const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
const std::vector<Row> rows = {
    row(start, 0),                                                     // the initial set
    row("4k3/8/8/8/8/8/8/4K3 w - - bm Kd2;", 0),                       // fewer pieces
    row("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNQ w Qkq -", 1),     // two white queens
    row("rnbqkbnq/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNQ b Qq -", 1),      // two queens each
    row("rrbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNQ w Qk -", 1),      // two white queens, three black rooks
    row("4k3/8/8/8/8/8/1QQ5/1Q2K3 w - -", 2),                          // three white queens
    row("4k3/8/8/8/8/8/1QQ5/NNN1K3 w - -", 2),                         // two white queens and three knights
    row("4k3/rrrr4/8/8/8/8/8/4K3 b - -", 2),                           // four black rooks
    row("4k3/bbb5/8/8/8/8/8/4K3 b - -", 1),                            // three black bishops
    row("4k3/8/8/8/8/8/PPPPPPPP/P3K3 w - -", 0),                       // nine pawns: pawns and kings never count
    row("kkkk4/8/8/8/8/8/8/KKKK4 w - -", 0),
    row("", 0),                                                         // a blank line is an empty line
    {" \t ", "", 0},
    {bom, "", 0},                                                       // a mark alone: empty once stripped
    row("QQQ/qqq w -", 0),                                             // three tokens: counts stay 0
    row("QQQQ", 0),
    row("4k3/8/8/8/8/8/8/4K3 w - - c0 \"QQQ\";", 0),                  // only the placement is counted
    {"\t" + bom + "  2Q1k3/8/8/8/8/8/8/3QK3 w - -  ", "  2Q1k3/8/8/8/8/8/8/3QK3 w - -", 1},  // blanks after the mark stay
    row("4k3/8/8/8/8/8/8/4K2\xE9 w - - c0 \"\xFF\";", 0),             // high bytes unchanged
    row(std::string(254, '/') + "QQ w - -", 1),                         // two queens across the 255th byte
    row(std::string(256, 'Q') + " w - -", 2),                           // a count beyond one byte's 255
    row(std::string(255, 'N') + "Q" + std::string(256, 'R') + " b - -", 2),
};

Case classesCase() {
    std::string input, out[3];
    int count[3] = {};
    for (const Row& r : rows) {
        input += r.raw + "\r\n";
        out[r.cls] += r.held + "\r\n";
        ++count[r.cls];
    }
    return {.name = "classes", .program = "Nobrisk", .args = {"alpha.epd"}, .inputs = {{"alpha.epd", input}},
            .console = summary("alpha.epd", static_cast<int>(rows.size()), count[0], count[1], count[2]),
            .outputs = {{"outX0.epd", out[0]}, {"outX1.epd", out[1]}, {"outX2.epd", out[2]}}};
}

std::vector<Case> NobriskCases() {
    std::vector<Case> cases = {
        {.name = "no_arguments_print_usage", .program = "Nobrisk", .console = usage, .status = 1,
         .absent = allOutputs},
        {.name = "two_arguments_print_usage", .program = "Nobrisk", .args = {"a.epd", "b.epd"},
         .inputs = {{"a.epd", start + "\n"}}, .console = usage, .status = 1, .absent = allOutputs},
        classesCase(),
        // Line endings of every kind, the last line without one.
        {.name = "line_endings", .program = "Nobrisk", .args = {"e.epd"},
         .inputs = {{"e.epd", start + "\r" + start + "\n\n" + "4k3/8/8/8/8/8/8/QQ2K3 w - -\r\n" + start}},
         .console = summary("e.epd", 5, 4, 1, 0),
         .outputs = {{"outX0.epd", lines({start, start, "", start})},
                     {"outX1.epd", lines({"4k3/8/8/8/8/8/8/QQ2K3 w - -"})}, {"outX2.epd", ""}}},
        {.name = "empty_input", .program = "Nobrisk", .args = {"e.epd"}, .inputs = {{"e.epd", ""}},
         .console = summary("e.epd", 0, 0, 0, 0),
         .outputs = {{"outX0.epd", ""}, {"outX1.epd", ""}, {"outX2.epd", ""}}},
        {.name = "missing_input_after_the_outputs", .program = "Nobrisk", .args = {"none.epd"}, .console = notFound,
         .status = 1, .outputs = {{"outX0.epd", ""}, {"outX1.epd", ""}, {"outX2.epd", ""}}},
        {.name = "conflict_in_other_case", .program = "Nobrisk", .args = {"OutX1.EPD"},
         .inputs = {{"OutX1.EPD", start + "\n"}, {"outX0.epd", "keep\r\n"}}, .console = conflict, .status = 1,
         .outputs = {{"OutX1.EPD", start + "\n"}, {"outX0.epd", "keep\r\n"}}, .absent = {"outX1.epd", "outX2.epd"}},
        {.name = "conflict_by_the_same_name", .program = "Nobrisk", .args = {"outX2.epd"},
         .inputs = {{"outX2.epd", start + "\n"}}, .console = conflict, .status = 1,
         .outputs = {{"outX2.epd", start + "\n"}}, .absent = {"outX0.epd", "outX1.epd"}},
    };
    return cases;
}

}  // namespace

E2E_CASES(Nobrisk);
