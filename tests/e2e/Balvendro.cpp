// Balvendro: records whose kings have passed each other, the black king on a lower rank.
#include <filesystem>

#include "runner.hpp"

using namespace e2e;

namespace {

const std::string usage = messages({"\nBalvendro 1.00", "\nsyntax: Balvendro filename.epd",
                                    "\nexample: Balvendro alpha.epd", "\noutput: outG.epd, excludeG.epd"});

std::string summary(const std::string& input, int records, int kept) {
    return messages({"\nNumber of records in " + input + " is " + std::to_string(records),
                     "\nNumber of records in outG.epd is " + std::to_string(kept),
                     "\nfinished: be sure to rename/copy outG.epd and excludeG.epd"});
}

const std::string notFound =
    messages({"\nFileNotFound exception!", "Check that correct filename is an input parameter."});
const std::string conflict = messages({"\nInput filename conflicts with an output filename."});
const std::string kingError = messages({"\nError in king rank"});

const std::string bom = "\xEF\xBB\xBF";

// White king rank, black king rank beside each placement.
const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";  // 1, 8
const std::string passed = "8/8/8/4K3/3k4/8/8/8 w - -";                              // 5, 4
const std::string sameRank = "8/8/8/3kK3/8/8/8/8 b - -";                             // 4, 4
const std::string blackBelow = "8/8/8/8/8/8/K7/7k b - - bm Kb3;";                    // 2, 1
// Nine ranks: the eighth "/" leaves the rank at 1, so both kings stand on rank 1.
const std::string nineRanks = "8/8/8/8/8/8/8/K7/k7 w - -";                          // 1, 1
// Two black kings: the later one counts (rank 1, below the white king on 4).
const std::string twoBlackKings = "k7/8/8/8/K7/8/8/7k w - -";                       // 4, 1
// Two white kings: the later one counts (rank 1, below the black king on 4).
const std::string twoWhiteKings = "K7/8/8/8/k7/8/8/K7 w - -";                       // 1, 4

// Placements of every length: 3 bytes, exactly 64, and over 64 (white king first, so
// on rank 8, the other king after one "/", on rank 7).
const std::string tiny = "K/k w - -";                                                  // 8, 7
const std::string sixtyFour = "K" + std::string(61, '1') + "/k w - -";                // 8, 7
const std::string longWhiteFirst = "K" + std::string(70, '1') + "/k7 w - -";          // 8, 7
const std::string longBlackFirst = "k" + std::string(70, '1') + "/K7/8/8/8/8/8/8/K w - -";  // 1, 8

const std::string noBlackKing = "8/8/8/8/8/8/8/4K3 w - -";
const std::string noWhiteKing = "4k3/8/8/8/8/8/8/8 b - -";
const std::string kingsInOperations = "8/8/8/8/8/8/8/8 w - - c0 \"Kk\";";

// Records stop at a placement without a king of one colour; those before it are in their files.
Case kingErrorCase(const std::string& name, const std::string& missing) {
    return {.name = name, .program = "Balvendro", .args = {"k.epd"},
            .inputs = {{"k.epd", lines({passed, start, "", missing, blackBelow, sameRank})}}, .console = kingError,
            .status = 1, .outputs = {{"outG.epd", lines({passed})}, {"excludeG.epd", lines({start})}}};
}

std::vector<Case> BalvendroCases() {
    const std::vector<std::string> allOutputs = {"outG.epd", "excludeG.epd"};
    std::vector<Case> cases = {
        {.name = "no_arguments_print_usage", .program = "Balvendro", .console = usage, .status = 1,
         .absent = allOutputs},
        {.name = "two_arguments_print_usage", .program = "Balvendro", .args = {"a.epd", "b.epd"},
         .inputs = {{"a.epd", start + "\r\n"}}, .console = usage, .status = 1, .absent = allOutputs},

        {.name = "king_ranks", .program = "Balvendro", .args = {"m.epd"},
         .inputs = {{"m.epd", lines({start, passed, sameRank, blackBelow, nineRanks, twoBlackKings, twoWhiteKings})}},
         .console = summary("m.epd", 7, 3),
         .outputs = {{"outG.epd", lines({passed, blackBelow, twoBlackKings})},
                     {"excludeG.epd", lines({start, sameRank, nineRanks, twoWhiteKings})}}},

        {.name = "king_ranks_of_short_and_long_placements", .program = "Balvendro", .args = {"m.epd"},
         .inputs = {{"m.epd", lines({tiny, sixtyFour, longWhiteFirst, longBlackFirst})}},
         .console = summary("m.epd", 4, 3),
         .outputs = {{"outG.epd", lines({tiny, sixtyFour, longWhiteFirst})},
                     {"excludeG.epd", lines({longBlackFirst})}}},

        // Blank lines (empty, blanks only) are not counted; a short line and a lone mark (tested
        // for blank before it is stripped) are counted and written nowhere, kings or not. CR, LF
        // and CR LF endings; the last line has none.
        {.name = "every_kind_of_line", .program = "Balvendro", .args = {"alpha.epd"},
         .inputs = {{"alpha.epd", passed + " id \"a\";\r\n\r \t\n8/8/8 w -\r\n" + bom + blackBelow + "\n" + bom +
                                      "\r\n\t" + start + "  bm e4; \r" + sameRank}},
         .console = summary("alpha.epd", 6, 2),
         .outputs = {{"outG.epd", lines({passed + " id \"a\";", blackBelow})},
                     {"excludeG.epd", lines({start + "  bm e4;", sameRank})}}},
        {.name = "empty_input", .program = "Balvendro", .args = {"e.epd"}, .inputs = {{"e.epd", ""}},
         .console = summary("e.epd", 0, 0), .outputs = {{"outG.epd", ""}, {"excludeG.epd", ""}}},
        {.name = "high_bytes_pass_through", .program = "Balvendro", .args = {"h.epd"},
         .inputs = {{"h.epd", "8/8/8/4K3/3k4/8/8/7\xE9 w - - c0 \"\xFF\";\n"}}, .console = summary("h.epd", 1, 1),
         .outputs = {{"outG.epd", "8/8/8/4K3/3k4/8/8/7\xE9 w - - c0 \"\xFF\";\r\n"}, {"excludeG.epd", ""}}},

        kingErrorCase("no_black_king_stops_the_run", noBlackKing),
        kingErrorCase("no_white_king_stops_the_run", noWhiteKing),
        kingErrorCase("kings_in_the_operations_do_not_count", kingsInOperations),

        {.name = "missing_input", .program = "Balvendro", .args = {"none.epd"}, .console = notFound, .status = 1,
         .outputs = {{"outG.epd", ""}, {"excludeG.epd", ""}}},
        {.name = "output_that_cannot_be_created", .program = "Balvendro", .args = {"m.epd"},
         .inputs = {{"m.epd", start + "\r\n"}}, .console = notFound, .status = 1, .outputs = {{"outG.epd", ""}},
         .setup = [](const std::string& dir) { std::filesystem::create_directory(dir + "/excludeG.epd"); }},
        {.name = "input_named_like_out_in_lower_case", .program = "Balvendro", .args = {"outg.epd"},
         .inputs = {{"outg.epd", start + "\r\n"}}, .console = conflict, .status = 1,
         .outputs = {{"outg.epd", start + "\r\n"}}, .absent = {"excludeG.epd"}},
        {.name = "input_named_like_exclude_in_mixed_case", .program = "Balvendro", .args = {"ExcludeG.Epd"},
         .inputs = {{"ExcludeG.Epd", start + "\r\n"}, {"outG.epd", "keep\r\n"}}, .console = conflict, .status = 1,
         .outputs = {{"outG.epd", "keep\r\n"}, {"ExcludeG.Epd", start + "\r\n"}}},
    };
    return cases;
}

}  // namespace

E2E_CASES(Balvendro);
