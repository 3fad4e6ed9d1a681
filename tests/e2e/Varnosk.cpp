// Varnosk: false en-passant target squares replaced by "-".
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "runner.hpp"

using namespace e2e;

namespace {

const std::string usage =
    messages({"\nVarnosk.exe 1.07", "\nsyntax: Varnosk filename.epd", "\noutput: outFaux.epd, manifest-fx"});

std::string summary(const std::string& input, int numin, int numout, int epin, int removed, int epout) {
    return messages({"\nNumber of records in " + input + " = " + std::to_string(numin),
                     "\nNumber of records in outFaux.epd = " + std::to_string(numout),
                     "\nNumber of input \"En Passant\" target squares = " + std::to_string(epin),
                     "\nNumber of false \"En Passant\" target squares removed = " + std::to_string(removed),
                     "\nNumber of output \"En Passant\" target squares = " + std::to_string(epout),
                     "\nfinished: be sure to rename/copy outFaux.epd, manifest-fx"});
}

// One manifest entry: its first line starts with a bare line feed.
std::string entry(int line, const std::string& first, const std::string& second) {
    return "\nInput Line Number: " + std::to_string(line) + "\r\n" + first + "\r\n" + second + "\r\n\r\n";
}

const std::string bom = "\xEF\xBB\xBF";

// White to move. Each record is followed by what Varnosk must make of it.
const std::vector<std::pair<std::string, std::string>> whiteRecords = {
    // Rank: b5xc6 would clear the fifth rank between Ka5 and the rook on h5.
    {"8/8/8/KPp4r/8/8/8/7k w - c6", "8/8/8/KPp4r/8/8/8/7k w - - "},
    // A knight on h5 attacks nothing along the rank.
    {"8/8/8/KPp4n/8/8/8/7k w - c6 id \"knight\";", ""},
    // File: e5xd6 opens the e-file from Ke1 to the rook on e8.
    {"4r2k/8/8/3pP3/8/8/8/4K3 w - d6", "4r2k/8/8/3pP3/8/8/8/4K3 w - - "},
    // Diagonal: e5xd6 opens b2-h8 to the bishop.
    {"7b/8/8/3pP3/8/8/1K6/7k w - d6", "7b/8/8/3pP3/8/8/1K6/7k w - - "},
    // Nothing pinned: legal.
    {"8/8/8/3pP3/8/8/8/4K2k w - d6", ""},
    // No white pawn beside d5.
    {"8/8/8/3p4/8/8/8/4K2k w - d6", "8/8/8/3p4/8/8/8/4K2k w - - "},
    // Not on White's target rank; operations follow two blanks.
    {"8/8/8/8/8/8/8/4K2k w - e3 bm Kd2;", "8/8/8/8/8/8/8/4K2k w - -  bm Kd2;"},
    // Already in check from b8 along b8-f4; c5xd6 would block it, but still counts as illegal.
    {"1b6/8/8/2Pp4/5K2/8/8/7k w - d6", "1b6/8/8/2Pp4/5K2/8/8/7k w - - "},
    // Two candidates: d5xe6 opens b7-f3 (illegal), f5xe6 is legal.
    {"8/1K6/8/3PpP2/8/5b2/8/7k w - e6", ""},
    // Two candidates: d5xe6 is legal, f5xe6 would open h7-d3.
    {"8/7K/8/3PpP2/8/3b4/8/k7 w - e6", ""},
    // Two candidates, both pinned to Ke4 along a diagonal.
    {"8/1b5b/8/3PpP2/4K3/8/8/k7 w - e6", "8/1b5b/8/3PpP2/4K3/8/8/k7 w - - "},
    // a-file: only b5 counts; the pawn on h6 is not its neighbour.
    {"8/8/7P/p7/8/8/8/4K2k w - a6", "8/8/7P/p7/8/8/8/4K2k w - - "},
    // h-file: g5xh6 is legal.
    {"8/8/8/6Pp/8/8/8/4K2k w - h6", ""},
    // h-file: only g5 counts; the pawn on a4 is not its neighbour.
    {"8/8/8/7p/P7/8/8/4K2k w - h6", "8/8/8/7p/P7/8/8/4K2k w - - "},
    // A queen attacks along the rank like a rook.
    {"8/8/8/KPp4q/8/8/8/7k w - c6", "8/8/8/KPp4q/8/8/8/7k w - - "},
    // Two white kings: the one found last (b1, higher file) counts, and it is not exposed.
    {"7k/8/8/KPp4r/8/8/8/1K6 w - c6", ""},
    // White's own rook ends the ray without an attack.
    {"8/8/8/KPp4R/8/8/8/7k w - c6", ""},
    // No white king: nothing to expose, the capture stands.
    {"8/8/8/3pP3/8/8/8/7k w - d6", ""},
    // Only the first character of the side to move is read.
    {"8/8/8/3pP3/8/8/8/4K2k white - d6", ""},
    // A target field that is not exactly a square of the sixth rank.
    {"8/8/8/3pP3/8/8/8/4K2k w - d6x", "8/8/8/3pP3/8/8/8/4K2k w - - "},
};

// Black to move; Black's removals by the legality test list the rebuilt record first.
struct BlackRecord {
    std::string line, rebuilt;
    bool byPawnTest;  // removed because no black pawn stands beside the square
};
const std::vector<BlackRecord> blackRecords = {
    // Rank: e4xd3 clears the fourth rank between the rook on a4 and Kh4.
    {"8/8/8/8/R2Pp2k/8/8/7K b - d3", "8/8/8/8/R2Pp2k/8/8/7K b - - ", false},
    // Legal; the white king on e1 is no attacker.
    {"8/8/8/8/3Pp3/8/8/k3K3 b - d3", "", false},
    // File: e4xd3 opens the e-file to the rook on e8.
    {"4R2K/8/8/8/3Pp3/8/8/4k3 b - d3", "4R2K/8/8/8/3Pp3/8/8/4k3 b - - ", false},
    // Diagonal through the captured pawn: removing d4 opens b6-g1 to the bishop.
    {"8/8/1k6/8/3Pp3/8/8/6BK b - d3", "8/8/1k6/8/3Pp3/8/8/6BK b - - ", false},
    // No black pawn beside d4.
    {"8/8/8/8/3P4/8/8/4K2k b - d3", "8/8/8/8/3P4/8/8/4K2k b - - ", true},
    // Not on Black's target rank.
    {"4k3/8/8/8/8/8/8/4K3 b - e6", "4k3/8/8/8/8/8/8/4K3 b - - ", false},
    // A queen on the rank.
    {"8/8/8/8/Q2Pp2k/8/8/7K b - d3 c0 \"queen\";", "8/8/8/8/Q2Pp2k/8/8/7K b - -  c0 \"queen\";", false},
    // e4 is pinned on the e-file, c4xd3 is legal.
    {"4R3/8/8/8/2pPp3/8/8/4k2K b - d3", "", false},
    // a-file: only b4 counts, not h5.
    {"8/8/8/7p/P7/8/8/4K2k b - a3", "8/8/8/7p/P7/8/8/4K2k b - - ", true},
    // h-file: only g4 counts, not a3.
    {"8/8/8/8/7P/p7/8/4K2k b - h3", "8/8/8/8/7P/p7/8/4K2k b - - ", true},
};

Case whiteCase() {
    std::string input, out, manifest;
    int n = 0, removed = 0;
    for (const auto& [line, rebuilt] : whiteRecords) {
        ++n;
        input += line + "\n";
        out += (rebuilt.empty() ? line : rebuilt) + "\r\n";
        if (!rebuilt.empty()) {
            manifest += entry(n, line, rebuilt);
            ++removed;
        }
    }
    return {.name = "white_to_move", .program = "Varnosk", .args = {"w.epd"}, .inputs = {{"w.epd", input}},
            .console = summary("w.epd", n, n, n, removed, n - removed),
            .outputs = {{"outFaux.epd", out}, {"manifest-fx", manifest}}};
}

Case blackCase() {
    std::string input, out, manifest;
    int n = 0, removed = 0;
    for (const BlackRecord& r : blackRecords) {
        ++n;
        input += r.line + "\r\n";
        out += (r.rebuilt.empty() ? r.line : r.rebuilt) + "\r\n";
        if (!r.rebuilt.empty()) {
            manifest += r.byPawnTest ? entry(n, r.line, r.rebuilt) : entry(n, r.rebuilt, r.line);
            ++removed;
        }
    }
    return {.name = "black_to_move", .program = "Varnosk", .args = {"b.epd"}, .inputs = {{"b.epd", input}},
            .console = summary("b.epd", n, n, n, removed, n - removed),
            .outputs = {{"outFaux.epd", out}, {"manifest-fx", manifest}}};
}

// The lines of a fixture made by pgn-extract (LF endings, a blank line after the game).
std::vector<std::string> replaced(std::vector<std::string> ls, const std::map<int, std::string>& byLine) {
    for (const auto& [n, text] : byLine) ls.at(static_cast<std::size_t>(n - 1)) = text;
    return ls;
}

const std::string immortalTN =
    " c0 Adolf Anderssen-Lionel Kieseritzky London casual game London ENG 1851.06.21; c1 1-0;";
const std::string steinitzTN =
    " c0 Wilhelm Steinitz-Curt von Bardeleben Hastings Hastings ENG 1895.08.17; c1 1-0;";

std::vector<Case> VarnoskCases() {
    const std::string notFound = messages({"File not found!"});
    const std::string conflict = messages({"\nInput filename conflicts with an output filename."});
    const std::string legal = "8/8/8/3pP3/8/8/8/4K2k w - d6";

    // pgn-extract without --nofauxep writes a target square after every double step:
    // after 1.e4, 1...e5, 2.f4 and 4...b5 nobody can capture, after 10.g4 f4xg3 is
    // legal, and after 12.h4 the pawn beside h4 is White's.
    const std::string immortal2 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq";
    const std::string immortal3 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq";
    const std::string immortal4 = "rnbqkbnr/pppp1ppp/8/4p3/4PP2/8/PPPP2PP/RNBQKBNR b KQkq";
    const std::string immortal9 = "rnb1kbnr/p1pp1ppp/8/1p6/2B1Pp1q/8/PPPP2PP/RNBQ1KNR w kq";
    const std::string immortal24 = "rnb1kb1r/p2p1ppp/5n2/1p3Nq1/4PpPP/3P4/PPP5/RNBQ1KR1 b kq";
    const std::map<int, std::string> immortalRemoved = {
        {2, immortal2 + " - " + immortalTN},   {3, immortal3 + " - " + immortalTN},
        {4, immortal4 + " - " + immortalTN},   {9, immortal9 + " - " + immortalTN},
        {24, immortal24 + " - " + immortalTN},
    };
    const std::string immortalManifest =
        entry(2, immortal2 + " e3" + immortalTN, immortal2 + " - " + immortalTN) +
        entry(3, immortal3 + " e6" + immortalTN, immortal3 + " - " + immortalTN) +
        entry(4, immortal4 + " f3" + immortalTN, immortal4 + " - " + immortalTN) +
        entry(9, immortal9 + " b6" + immortalTN, immortal9 + " - " + immortalTN) +
        entry(24, immortal24 + " h3" + immortalTN, immortal24 + " - " + immortalTN);

    // After 1.e4, 1...e5, 5.d4 and 7...d5 no pawn stands beside the one that moved.
    const std::string steinitz2 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq";
    const std::string steinitz3 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq";
    const std::string steinitz10 = "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2BPP3/2P2N2/PP3PPP/RNBQK2R b KQkq";
    const std::string steinitz15 = "r1bqk2r/ppp2ppp/2n2n2/3p4/1bBPP3/2N2N2/PP3PPP/R1BQK2R w KQkq";
    const std::map<int, std::string> steinitzRemoved = {
        {2, steinitz2 + " - " + steinitzTN},
        {3, steinitz3 + " - " + steinitzTN},
        {10, steinitz10 + " - " + steinitzTN},
        {15, steinitz15 + " - " + steinitzTN},
    };
    const std::string steinitzManifest =
        entry(2, steinitz2 + " e3" + steinitzTN, steinitz2 + " - " + steinitzTN) +
        entry(3, steinitz3 + " e6" + steinitzTN, steinitz3 + " - " + steinitzTN) +
        entry(10, steinitz10 + " d3" + steinitzTN, steinitz10 + " - " + steinitzTN) +
        entry(15, steinitz15 + " d6" + steinitzTN, steinitz15 + " - " + steinitzTN);

    std::vector<Case> cases = {
        {.name = "no_arguments_prints_usage", .program = "Varnosk", .console = usage, .status = 1,
         .absent = {"outFaux.epd", "manifest-fx"}},
        {.name = "two_arguments_print_usage", .program = "Varnosk", .args = {"a.epd", "b.epd"},
         .inputs = {{"a.epd", legal + "\r\n"}}, .console = usage, .status = 1,
         .absent = {"outFaux.epd", "manifest-fx"}},
        {.name = "input_named_like_the_output_in_other_case", .program = "Varnosk", .args = {"OUTfaux.EPD"},
         .inputs = {{"OUTfaux.EPD", legal + "\r\n"}}, .console = conflict, .status = 1,
         .outputs = {{"OUTfaux.EPD", legal + "\r\n"}}, .absent = {"manifest-fx"}},
        {.name = "input_named_like_the_manifest", .program = "Varnosk", .args = {"Manifest-FX"},
         .inputs = {{"Manifest-FX", legal + "\r\n"}}, .console = conflict, .status = 1,
         .outputs = {{"Manifest-FX", legal + "\r\n"}}, .absent = {"outFaux.epd"}},
        {.name = "missing_input_is_reported_before_outputs_are_created", .program = "Varnosk",
         .args = {"none.epd"}, .console = notFound, .status = 1, .absent = {"outFaux.epd", "manifest-fx"}},
        {.name = "output_that_cannot_be_created", .program = "Varnosk", .args = {"a.epd"},
         .inputs = {{"a.epd", legal + "\r\n"}}, .console = notFound, .status = 1, .outputs = {{"outFaux.epd", ""}},
         .setup = [](const std::string& dir) { std::filesystem::create_directory(dir + "/manifest-fx"); }},
        {.name = "empty_input", .program = "Varnosk", .args = {"e.epd"}, .inputs = {{"e.epd", ""}},
         .console = summary("e.epd", 0, 0, 0, 0, 0), .outputs = {{"outFaux.epd", ""}, {"manifest-fx", ""}}},
        whiteCase(),
        blackCase(),
        {.name = "blank_lines_spacing_and_byte_order_marks", .program = "Varnosk", .args = {"g.epd"},
         .inputs = {{"g.epd",
                     "  rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR\tb  KQkq   -   hmvc 0;  \r\n"
                     "\n"
                     "   \t  \r" +
                         bom + "8/8/8/3pP3/8/8/8/4K2k w - d6 bm exd6;\r\n" +
                         "8/8/8/8/8/8/8/4K2k  w\tKQ  e3 \t bm  Kd2;   id \"x\";\n"
                         "8/8/8/8/8/8/8/4K2k w - -x\r\n"
                         "8/8/8/3pP3/8/8/8/4K2k x - d6\r\n" +
                         bom + "\r\n" + "8/8/8/8/8/8/8/4K2k w \xE9 e6 c0 \"\xFF\";"}},
         .console = summary("g.epd", 6, 6, 4, 2, 2),
         .outputs = {{"outFaux.epd",
                      lines({"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR\tb  KQkq   -   hmvc 0;", "", "",
                             "8/8/8/3pP3/8/8/8/4K2k w - d6 bm exd6;",
                             "8/8/8/8/8/8/8/4K2k w KQ -  bm Kd2; id \"x\";", "8/8/8/8/8/8/8/4K2k w - -x",
                             "8/8/8/3pP3/8/8/8/4K2k x - d6", "",
                             "8/8/8/8/8/8/8/4K2k w \xE9 -  c0 \"\xFF\";"})},
                     {"manifest-fx",
                      entry(5, "8/8/8/8/8/8/8/4K2k  w\tKQ  e3 \t bm  Kd2;   id \"x\";",
                            "8/8/8/8/8/8/8/4K2k w KQ -  bm Kd2; id \"x\";") +
                          entry(9, "8/8/8/8/8/8/8/4K2k w \xE9 e6 c0 \"\xFF\";",
                                "8/8/8/8/8/8/8/4K2k w \xE9 -  c0 \"\xFF\";")}}},
        {.name = "three_tokens_is_a_string_index_failure", .program = "Varnosk", .args = {"f.epd"},
         .inputs = {{"f.epd", "8/8/8/3p4/8/8/8/4K2k w - d6\r\n\r\n  " + bom + "8/8/8/8 w -  \r\n" + legal + "\r\n"}},
         .console = messages({"String Index Out of Bounds error!", "line number 3", "8/8/8/8 w -"}), .status = 1,
         .outputs = {{"outFaux.epd", lines({"8/8/8/3p4/8/8/8/4K2k w - - ", ""})},
                     {"manifest-fx", entry(1, "8/8/8/3p4/8/8/8/4K2k w - d6", "8/8/8/3p4/8/8/8/4K2k w - - ")}}},
        {.name = "one_token_is_a_string_index_failure", .program = "Varnosk", .args = {"f.epd"},
         .inputs = {{"f.epd", "8/8/8/8/8/8/8/8\r\n"}},
         .console = messages({"String Index Out of Bounds error!", "line number 1", "8/8/8/8/8/8/8/8"}),
         .status = 1, .outputs = {{"outFaux.epd", ""}, {"manifest-fx", ""}}},
        {.name = "full_disk_is_reported_not_summarised", .program = "Varnosk", .args = {"a.epd"},
         .inputs = {{"a.epd", legal + "\r\n"}}, .console = "", .status = 1, .stderrHas = "outFaux.epd",
         .setup = [](const std::string& dir) {
             std::filesystem::create_symlink("/dev/full", dir + "/outFaux.epd");
         }},
        // Real games through pgn-extract -Wepd --nofauxep -s: every target square it
        // writes is a possible capture, so Varnosk keeps them all.
        {.name = "immortal_game_nofauxep_is_kept", .program = "Varnosk", .args = {"immortal.epd"},
         .inputs = {{"immortal.epd", fixture("immortal.epd")}},
         .console = summary("immortal.epd", 46, 46, 1, 0, 1),
         .outputs = {{"outFaux.epd", joined(fixtureLines("immortal.epd"))}, {"manifest-fx", ""}}},
        {.name = "steinitz_bardeleben_nofauxep_has_no_target_squares", .program = "Varnosk",
         .args = {"sb.epd"},
         .inputs = {{"sb.epd", fixture("steinitz-bardeleben.epd")}},
         .console = summary("sb.epd", 50, 50, 0, 0, 0),
         .outputs = {{"outFaux.epd", joined(fixtureLines("steinitz-bardeleben.epd"))}, {"manifest-fx", ""}}},
        {.name = "immortal_game_every_double_step", .program = "Varnosk", .args = {"all.epd"},
         .inputs = {{"all.epd", fixture("immortal-allep.epd")}},
         .console = summary("all.epd", 46, 46, 6, 5, 1),
         .outputs = {{"outFaux.epd", joined(replaced(fixtureLines("immortal-allep.epd"), immortalRemoved))},
                     {"manifest-fx", immortalManifest}}},
        {.name = "steinitz_bardeleben_every_double_step", .program = "Varnosk", .args = {"all.epd"},
         .inputs = {{"all.epd", fixture("steinitz-bardeleben-allep.epd")}},
         .console = summary("all.epd", 50, 50, 4, 4, 0),
         .outputs = {{"outFaux.epd",
                      joined(replaced(fixtureLines("steinitz-bardeleben-allep.epd"), steinitzRemoved))},
                     {"manifest-fx", steinitzManifest}}},
    };
    return cases;
}

}  // namespace

E2E_CASES(Varnosk);

// The EPD fixtures are what pgn-extract makes of the PGN fixtures.
TEST(VarnoskFixtures, EpdFilesArePgnExtractOutput) {
    const std::string tool = pgnExtract();
    if (tool.empty()) GTEST_SKIP() << "pgn-extract not installed";
    const std::string dir = EPD_FIXTURE_DIR;
    const std::string tmp = std::filesystem::temp_directory_path() / ("varnosk-fixture-" + std::to_string(getpid()));
    struct Made {
        std::string pgn, epd, flags;
    };
    for (const Made& m : {Made{"immortal.pgn", "immortal.epd", "-Wepd --nofauxep -s"},
                          Made{"immortal.pgn", "immortal-allep.epd", "-Wepd -s"},
                          Made{"steinitz-bardeleben.pgn", "steinitz-bardeleben.epd", "-Wepd --nofauxep -s"},
                          Made{"steinitz-bardeleben.pgn", "steinitz-bardeleben-allep.epd", "-Wepd -s"}}) {
        std::string command = tool + " " + m.flags + " '" + dir + "/" + m.pgn + "' > '" + tmp + "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        EXPECT_EQ(readFile(tmp), readFile(dir + "/" + m.epd)) << m.epd;
    }
    std::filesystem::remove(tmp);
}
