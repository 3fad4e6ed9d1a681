// Jaskerel: records sorted by tripled and by quadrupled pawns.
#include <filesystem>

#include "runner.hpp"

using namespace e2e;

namespace {

const std::string usage = messages(
    {"\nJaskerel.exe 1.02", "\nsyntax: Jaskerel filename.epd", "\noutput: outTP.epd, excludeTP.epd, outQP.epd, excludeQP.epd"});

std::string summary(const std::string& input, int records, int tp, int xtp, int qp, int xqp) {
    return messages({"\nNumber of records in " + input + " = " + std::to_string(records),
                     "\nNumber of records in outTP.epd = " + std::to_string(tp),
                     "\nNumber of records in excludeTP.epd = " + std::to_string(xtp),
                     "\nNumber of records in outQP.epd = " + std::to_string(qp),
                     "\nNumber of records in excludeQP.epd = " + std::to_string(xqp),
                     "\nfinished: be sure to rename/copy outTP.epd, excludeTP.epd, outQP.epd, excludeQP.epd"});
}

const std::string notFound = messages({"File not found!"});
const std::string conflict = messages({"\nInput filename conflicts with an output filename."});
const std::string bom = "\xEF\xBB\xBF";
const std::vector<std::string> allOutputs = {"outTP.epd", "excludeTP.epd", "outQP.epd", "excludeQP.epd"};

enum Pawns { None, Tripled, Quadrupled, NoRecord };

struct Row {
    std::string raw;
    std::string held;
    Pawns pawns;
};
Row row(const std::string& line, Pawns pawns) { return {line, line, pawns}; }

const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
const std::vector<Row> rows = {
    row(start, None),
    row("4k3/8/8/2P5/2P5/2P5/8/4K3 w - -", Tripled),                 // three white pawns on c
    row("4k3/7p/7p/7p/7p/8/8/4K3 b - - bm Kd7;", Quadrupled),        // four black pawns on h
    row("4k3/8/8/2p5/2P5/2P5/8/4K3 w - -", None),                    // three on c, of both colours
    row("4k3/8/8/P6p/P6p/P6p/8/4K3 w - -", Tripled),                 // three on a and three on h: once
    row("P3k3/P7/8/8/8/8/P7/P3K3 w - -", Quadrupled),                // pawns on the first and eighth rank count
    row("P7/P8/P7/P7/8/8/8/K6k w - -", None),                        // nine squares on rank 7 shift ranks 6 and 5 to b
    row("p7/p7/p7/7/8/8/8/K6k w - -", Tripled),                      // seven squares on rank 5 shift nothing before it
    row("8/8/8/8/8/8/8/8/PPP w - -", None),                          // squares past the 64th are not read
    row("P7/P7/9P6/8/8/8/8/K6k w - -", None),                        // a 9 takes a square of its own
    row("8/8/8/8/8/8/8/8/ppp/ppp", None),                            // one token: a record without pawns
    row("4k3/8/8/2P5/2P5/2P5/8/4K3 w -", None),                      // three tokens: no placement read
    row("", NoRecord),
    {" \t", "", NoRecord},
    {bom, "", NoRecord},                                              // blank once the mark is stripped
    {"\t" + bom + "4k3/8/8/2P5/2P5/2P5/2P5/4K3 w - -  ", "4k3/8/8/2P5/2P5/2P5/2P5/4K3 w - -", Quadrupled},
    {bom + "  4k3/p7/p7/p7/8/8/8/4K3 b - -", "  4k3/p7/p7/p7/8/8/8/4K3 b - -", Tripled},  // blanks after the mark stay
    row("4k3/8/8/8/8/8/8/4K2\xE9 w - - c0 \"\xFF\";", None),
};

Case pawnsCase() {
    std::string input, tp, xtp, qp, xqp;
    int records = 0, ntp = 0, nqp = 0;
    for (const Row& r : rows) {
        input += r.raw + "\n";
        if (r.pawns == NoRecord) continue;
        ++records;
        const std::string line = r.held + "\r\n";
        (r.pawns >= Tripled ? tp : xtp) += line;
        (r.pawns == Quadrupled ? qp : xqp) += line;
        ntp += r.pawns >= Tripled;
        nqp += r.pawns == Quadrupled;
    }
    return {.name = "tripled_and_quadrupled", .program = "Jaskerel", .args = {"alpha.epd"},
            .inputs = {{"alpha.epd", input}}, .console = summary("alpha.epd", records, ntp, records - ntp, nqp, records - nqp),
            .outputs = {{"outTP.epd", tp}, {"excludeTP.epd", xtp}, {"outQP.epd", qp}, {"excludeQP.epd", xqp}}};
}

std::vector<Case> JaskerelCases() {
    std::vector<Case> cases = {
        {.name = "no_arguments_print_usage", .program = "Jaskerel", .console = usage, .status = 1, .absent = allOutputs},
        {.name = "two_arguments_print_usage", .program = "Jaskerel", .args = {"a.epd", "b.epd"},
         .inputs = {{"a.epd", start + "\n"}}, .console = usage, .status = 1, .absent = allOutputs},
        pawnsCase(),
        // CR, CR LF and LF endings, the last line without one; form feeds separate tokens, a
        // vertical tab does not, so the line with one before "b" has no placement to read.
        {.name = "line_endings_and_separators", .program = "Jaskerel", .args = {"e.epd"},
         .inputs = {{"e.epd", "4k3/8/8/2P5/2P5/2P5/8/4K3\fw\f-\f-\r\r\n"
                              "1p6/1p6/1p6/1p6/8/8/8/8 b - -\n"
                              "p7/p7/p7/8/8/8/8/8\vb - -\r\n\r" +
                                  start}},
         .console = summary("e.epd", 4, 2, 2, 1, 3),
         .outputs = {{"outTP.epd", lines({"4k3/8/8/2P5/2P5/2P5/8/4K3\fw\f-\f-", "1p6/1p6/1p6/1p6/8/8/8/8 b - -"})},
                     {"excludeTP.epd", lines({"p7/p7/p7/8/8/8/8/8\vb - -", start})},
                     {"outQP.epd", lines({"1p6/1p6/1p6/1p6/8/8/8/8 b - -"})},
                     {"excludeQP.epd", lines({"4k3/8/8/2P5/2P5/2P5/8/4K3\fw\f-\f-", "p7/p7/p7/8/8/8/8/8\vb - -", start})}}},
        {.name = "empty_input", .program = "Jaskerel", .args = {"e.epd"}, .inputs = {{"e.epd", ""}},
         .console = summary("e.epd", 0, 0, 0, 0, 0),
         .outputs = {{"outTP.epd", ""}, {"excludeTP.epd", ""}, {"outQP.epd", ""}, {"excludeQP.epd", ""}}},
        // The input is opened first: a missing one leaves the outputs as they were.
        {.name = "missing_input_before_the_outputs", .program = "Jaskerel", .args = {"none.epd"},
         .inputs = {{"outTP.epd", "keep\r\n"}}, .console = notFound, .status = 1,
         .outputs = {{"outTP.epd", "keep\r\n"}}, .absent = {"excludeTP.epd", "outQP.epd", "excludeQP.epd"}},
        {.name = "output_that_cannot_be_created", .program = "Jaskerel", .args = {"a.epd"},
         .inputs = {{"a.epd", start + "\n"}}, .console = notFound, .status = 1,
         .outputs = {{"outTP.epd", ""}, {"excludeTP.epd", ""}}, .absent = {"excludeQP.epd"},
         .setup = [](const std::string& dir) { std::filesystem::create_directory(dir + "/outQP.epd"); }},
    };
    for (const std::string name : {"outtp.epd", "Excludetp.epd", "outqp.epd", "EXCLUDEQP.EPD"}) {
        cases.push_back({.name = "conflict_" + name.substr(0, name.find('.')), .program = "Jaskerel", .args = {name},
                         .inputs = {{name, start + "\n"}}, .console = conflict, .status = 1,
                         .outputs = {{name, start + "\n"}}, .absent = allOutputs});
    }
    return cases;
}

}  // namespace

E2E_CASES(Jaskerel);
