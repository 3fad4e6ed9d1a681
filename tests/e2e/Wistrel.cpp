// Wistrel: records split by side to move, with the share of each side in per cent.
#include <filesystem>

#include "runner.hpp"

using namespace e2e;

namespace {

const std::string usage = messages({"\nWistrel.exe 1.03", "\nsyntax: Wistrel filename.epd", "\noutput: outW.epd, outB.epd"});

const std::string finished = "\nfinished: be sure to rename/copy outW.epd, outB.epd";

// The summary with the shares as the text they must show.
std::string summary(const std::string& input, int white, int black, const std::string& whiteShare,
                    const std::string& blackShare) {
    return messages({"\nNumber of records in " + input + " = " + std::to_string(white + black),
                     "\nNumber of records with White to move: " + std::to_string(white) + " ( " + whiteShare + " % )",
                     "\nNumber of records with Black to move: " + std::to_string(black) + " ( " + blackShare + " % )",
                     finished});
}

const std::string noRecords = messages({"\nNumber of records in e.epd = 0", "\nNumber of records with White to move: 0",
                                        "\nNumber of records with Black to move: 0", finished});

const std::string notFound = messages({"File not found!"});
const std::string conflict = messages({"\nInput filename conflicts with an output filename."});

const std::string bom = "\xEF\xBB\xBF";

const std::string white = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
const std::string black = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3";

std::string repeated(const std::string& line, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += line + "\r\n";
    return s;
}

// w records with White to move, then b with Black to move, and the shares they must show.
Case shareCase(const std::string& name, int w, int b, const std::string& whiteShare, const std::string& blackShare) {
    return {.name = name, .program = "Wistrel", .args = {"s.epd"},
            .inputs = {{"s.epd", repeated(white, w) + repeated(black, b)}},
            .console = summary("s.epd", w, b, whiteShare, blackShare),
            .outputs = {{"outW.epd", repeated(white, w)}, {"outB.epd", repeated(black, b)}}};
}

// The positions of each game alternate White, Black, White ... from White's first move,
// so White's are the odd positions of each game.
Case fixtureCase() {
    std::string outW, outB;
    int position = 0;
    for (const std::string& line : fixtureLines("famous-games.epd")) {
        if (line.empty()) {
            position = 0;
            continue;
        }
        (++position % 2 == 1 ? outW : outB) += line + "\r\n";
    }
    // Legall's mate 14 positions, the Opera Game 34, the Immortal Game 46, the Evergreen Game 48.
    return {.name = "real_games_split_evenly", .program = "Wistrel", .args = {"games.epd"},
            .inputs = {{"games.epd", fixture("famous-games.epd")}},
            .console = summary("games.epd", 71, 71, "50.0", "50.0"),
            .outputs = {{"outW.epd", outW}, {"outB.epd", outB}}};
}

std::vector<Case> WistrelCases() {
    const std::vector<std::string> allOutputs = {"outW.epd", "outB.epd"};
    std::vector<Case> cases = {
        {.name = "no_arguments_print_usage", .program = "Wistrel", .console = usage, .status = 1, .absent = allOutputs},
        {.name = "two_arguments_print_usage", .program = "Wistrel", .args = {"a.epd", "b.epd"},
         .inputs = {{"a.epd", white + "\r\n"}}, .console = usage, .status = 1, .absent = allOutputs},

        // Halves go up, in whole numbers: 14.375 gives 14.38 and 85.625 gives 85.63.
        shareCase("shares_round_halves_up", 23, 137, "14.38", "85.63"),
        shareCase("thirds", 1, 2, "33.33", "66.67"),
        shareCase("halves_drop_the_second_decimal", 1, 1, "50.0", "50.0"),
        shareCase("one_side_only", 1, 0, "100.0", "0.0"),
        shareCase("none_of_five", 0, 5, "0.0", "100.0"),
        shareCase("one_in_two_thousand", 1, 1999, "0.05", "99.95"),
        // 215,000 x 10,000 is beyond 32 bits: 6718.75 and 3281.25 hundredths.
        shareCase("counts_beyond_32_bit_products", 215000, 105000, "67.19", "32.81"),
        fixtureCase(),

        // Only a second token of exactly w or b counts; short and blank lines count nowhere.
        // CR, LF and CR LF endings; the last line has none.
        {.name = "every_kind_of_line", .program = "Wistrel", .args = {"alpha.epd"},
         .inputs = {{"alpha.epd", white + " id \"a\";\r\n\r \t\n8/8/8/8/8/8/8/8 w -\r\n" + bom + black + "\n" + bom +
                                      "\r\n8/8/8/8/8/8/8/8 W - -\r\n8/8/8/8/8/8/8/8 B - -\n8/8/8/8/8/8/8/8 white - -\r"
                                      "8/8/8/8/8/8/8/8 - - -\n\t" +
                                      black + "  bm e4; \r" + white}},
         .console = summary("alpha.epd", 2, 2, "50.0", "50.0"),
         .outputs = {{"outW.epd", lines({white + " id \"a\";", white})},
                     {"outB.epd", lines({black, black + "  bm e4;"})}}},
        {.name = "empty_input", .program = "Wistrel", .args = {"e.epd"}, .inputs = {{"e.epd", ""}},
         .console = noRecords, .outputs = {{"outW.epd", ""}, {"outB.epd", ""}}},
        {.name = "blank_lines_only", .program = "Wistrel", .args = {"e.epd"}, .inputs = {{"e.epd", "\r\n  \r\n\t\n"}},
         .console = noRecords, .outputs = {{"outW.epd", ""}, {"outB.epd", ""}}},
        {.name = "high_bytes_pass_through", .program = "Wistrel", .args = {"h.epd"},
         .inputs = {{"h.epd", "4k3/8/8/8/8/8/8/4K2\xE9 b - - c0 \"\xFF\";\n"}},
         .console = summary("h.epd", 0, 1, "0.0", "100.0"),
         .outputs = {{"outW.epd", ""}, {"outB.epd", "4k3/8/8/8/8/8/8/4K2\xE9 b - - c0 \"\xFF\";\r\n"}}},

        // The input is opened before the outputs are created.
        {.name = "missing_input_leaves_the_outputs_untouched", .program = "Wistrel", .args = {"none.epd"},
         .inputs = {{"outW.epd", "keep\r\n"}}, .console = notFound, .status = 1,
         .outputs = {{"outW.epd", "keep\r\n"}}, .absent = {"outB.epd"}},
        {.name = "output_that_cannot_be_created", .program = "Wistrel", .args = {"m.epd"},
         .inputs = {{"m.epd", white + "\r\n"}}, .console = notFound, .status = 1, .outputs = {{"outW.epd", ""}},
         .setup = [](const std::string& dir) { std::filesystem::create_directory(dir + "/outB.epd"); }},
        {.name = "input_named_like_out_w_in_lower_case", .program = "Wistrel", .args = {"outw.epd"},
         .inputs = {{"outw.epd", white + "\r\n"}}, .console = conflict, .status = 1,
         .outputs = {{"outw.epd", white + "\r\n"}}, .absent = {"outB.epd"}},
        {.name = "input_named_like_out_b_in_upper_case", .program = "Wistrel", .args = {"OUTB.EPD"},
         .inputs = {{"OUTB.EPD", black + "\r\n"}, {"outW.epd", "keep\r\n"}}, .console = conflict, .status = 1,
         .outputs = {{"outW.epd", "keep\r\n"}, {"OUTB.EPD", black + "\r\n"}}},
    };
    return cases;
}

}  // namespace

E2E_CASES(Wistrel);
