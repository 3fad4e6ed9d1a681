// Stofferil: records whose sides differ in the number of any kind of piece but the king.
#include <filesystem>

#include "runner.hpp"

using namespace e2e;

namespace {

const std::string usage =
    messages({"\nStofferil 1.05", "\nexample: Stofferil alpha.epd", "\noutput: outIM.epd, excludeIM.epd"});

std::string summary(const std::string& input, int records, int imbalanced, int equal) {
    return messages({"\nNumber of records in " + input + " is " + std::to_string(records),
                     "\nNumber of records in outIM.epd is " + std::to_string(imbalanced),
                     "\nNumber of records in excludeIM.epd is " + std::to_string(equal),
                     "\nfinished: be sure to rename/copy outIM.epd and excludeIM.epd"});
}

const std::string notFound =
    messages({"\nFileNotFound exception!", "Check that correct filename is an input parameter."});
const std::string conflict = messages({"\nInput filename conflicts with an output filename."});

const std::string bom = "\xEF\xBB\xBF";

// Equal material: the same count of each of P N B R Q for both sides.
const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
const std::string kingsOnly = "4k3/8/8/8/8/8/8/4K3 b - -";
const std::string queensNoKings = "3q4/8/8/8/8/8/8/3Q4 w - -";  // kings are never counted
const std::string oddCharacters = "4k3/8/8/3x4/8/9/0/KK2K3 w - -";  // kings, x, 0 and 9 are no pieces
const std::string lettersInOperations = "4k3/8/8/8/8/8/8/4K3 w - - c0 \"QQ r\";";  // only the placement counts

// An imbalance of one kind each.
const std::string bishopForKnight = "rn1qkbnr/pppppppp/8/8/8/8/PPPPPPPP/R1BQKBNR w KQkq -";  // B 2 N 1, b 1 n 2
const std::string extraPawn = "4k3/8/8/8/8/8/P7/4K3 w - -";
const std::string blackRook = "r3k3/8/8/8/8/8/8/4K3 b - -";
const std::string queenForRooks = "1r2k2r/8/8/8/8/8/8/3QK3 w - -";  // Q 1, r 2
const std::string whiteKnight = "4k3/8/8/8/8/8/8/1N2K3 w - -";

std::vector<Case> StofferilCases() {
    const std::vector<std::string> allOutputs = {"outIM.epd", "excludeIM.epd"};
    std::vector<Case> cases = {
        {.name = "no_arguments_print_usage", .program = "Stofferil", .console = usage, .status = 1,
         .absent = allOutputs},
        {.name = "two_arguments_print_usage", .program = "Stofferil", .args = {"a.epd", "b.epd"},
         .inputs = {{"a.epd", start + "\r\n"}}, .console = usage, .status = 1, .absent = allOutputs},

        {.name = "each_kind_of_imbalance_and_equal_material", .program = "Stofferil", .args = {"m.epd"},
         .inputs = {{"m.epd", lines({start, bishopForKnight, kingsOnly, extraPawn, queensNoKings, blackRook,
                                     oddCharacters, queenForRooks, lettersInOperations, whiteKnight})}},
         .console = summary("m.epd", 10, 5, 5),
         .outputs = {{"outIM.epd", lines({bishopForKnight, extraPawn, blackRook, queenForRooks, whiteKnight})},
                     {"excludeIM.epd", lines({start, kingsOnly, queensNoKings, oddCharacters, lettersInOperations})}}},

        // Blank lines (empty, blanks only) are not counted; a lone mark is tested for blank
        // before it is stripped, so it counts like a short line, written nowhere. CR, LF and
        // CR LF endings; the last line has none.
        {.name = "every_kind_of_line", .program = "Stofferil", .args = {"alpha.epd"},
         .inputs = {{"alpha.epd", extraPawn + " id \"a\";\r\n\r \t\n8/8/8/8/8/8/8/8 w -\r\n" + bom + blackRook +
                                      "\n" + bom + "\r\n\t" + start + "  bm e4; \r" + kingsOnly}},
         .console = summary("alpha.epd", 6, 2, 2),
         .outputs = {{"outIM.epd", lines({extraPawn + " id \"a\";", blackRook})},
                     {"excludeIM.epd", lines({start + "  bm e4;", kingsOnly})}}},
        {.name = "empty_input", .program = "Stofferil", .args = {"e.epd"}, .inputs = {{"e.epd", ""}},
         .console = summary("e.epd", 0, 0, 0), .outputs = {{"outIM.epd", ""}, {"excludeIM.epd", ""}}},
        {.name = "high_bytes_pass_through", .program = "Stofferil", .args = {"h.epd"},
         .inputs = {{"h.epd", "4k3/8/8/8/8/8/8/4K2\xE9 w - - c0 \"\xFF\";\n"}}, .console = summary("h.epd", 1, 0, 1),
         .outputs = {{"outIM.epd", ""}, {"excludeIM.epd", "4k3/8/8/8/8/8/8/4K2\xE9 w - - c0 \"\xFF\";\r\n"}}},

        {.name = "missing_input", .program = "Stofferil", .args = {"none.epd"}, .console = notFound, .status = 1,
         .outputs = {{"outIM.epd", ""}, {"excludeIM.epd", ""}}},
        {.name = "output_that_cannot_be_created", .program = "Stofferil", .args = {"m.epd"},
         .inputs = {{"m.epd", start + "\r\n"}}, .console = notFound, .status = 1, .outputs = {{"outIM.epd", ""}},
         .setup = [](const std::string& dir) { std::filesystem::create_directory(dir + "/excludeIM.epd"); }},
        {.name = "input_named_like_out_in_lower_case", .program = "Stofferil", .args = {"outim.epd"},
         .inputs = {{"outim.epd", start + "\r\n"}}, .console = conflict, .status = 1,
         .outputs = {{"outim.epd", start + "\r\n"}}, .absent = {"excludeIM.epd"}},
        {.name = "input_named_like_exclude_in_upper_case", .program = "Stofferil", .args = {"EXCLUDEIM.EPD"},
         .inputs = {{"EXCLUDEIM.EPD", start + "\r\n"}, {"outIM.epd", "keep\r\n"}}, .console = conflict, .status = 1,
         .outputs = {{"outIM.epd", "keep\r\n"}, {"EXCLUDEIM.EPD", start + "\r\n"}}},
    };
    return cases;
}

}  // namespace

E2E_CASES(Stofferil);
