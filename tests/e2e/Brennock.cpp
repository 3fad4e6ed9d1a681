// Brennock: castling availability set from the king and rook squares.
#include <filesystem>

#include "runner.hpp"

using namespace e2e;

namespace {

const std::string usage =
    messages({"\nBrennock.exe 1.05", "\nsyntax: Brennock filename.epd", "\noutput: outCP.epd, manifest-cp"});

// The first two counts leave out blank lines, though outCP.epd keeps an empty line for each; a
// line holding only a byte-order mark counts as blank. restored counts records whose castling
// field changed in either direction: the last record of g.epd goes from "KQ" to "-" and is one of
// its two.
std::string summary(const std::string& input, int numin, int numout, int restored) {
    return messages({"\nNumber of records in " + input + " = " + std::to_string(numin),
                     "\nNumber of records in outCP.epd = " + std::to_string(numout),
                     "\nNumber of records in outCP2.epd = " + std::to_string(restored),
                     "\nfinished: be sure to rename/copy outCP.epd, outCP2.epd, manifest-cp"});
}

std::string entry(int line, const std::string& read, const std::string& written) {
    return "Line " + std::to_string(line) + "\r\n" + read + "\r\n" + written + "\r\n\r\n";
}

// A record and what Brennock writes for it; `changed` when its castling field changes.
struct Rewrite {
    // A changed row must carry no leading or trailing blanks: the expected manifest quotes line as
    // it stands, but the program quotes it trimmed.
    std::string line, written;
    // Given by hand, since comparing the two strings would not do: two blanks after "Paris;"
    // shrink to one, so line and written differ, yet the castling field is the same and the record
    // stays out of outCP2.epd and the manifest.
    bool changed;
};

// Builds a case from a table: the three outputs follow from the rows.
Case tableCase(const std::string& name, const std::vector<Rewrite>& rows) {
    std::string input, outCP, outCP2, manifest;
    int n = 0, restored = 0;
    for (const Rewrite& r : rows) {
        ++n;
        input += r.line + "\r\n";
        outCP += r.written + "\r\n";
        if (r.changed) {
            outCP2 += r.written + "\r\n";
            manifest += entry(n, r.line, r.written);
            ++restored;
        }
    }
    return {.name = name, .program = "Brennock", .args = {"c.epd"}, .inputs = {{"c.epd", input}},
            .console = summary("c.epd", n, n, restored),
            .outputs = {{"outCP.epd", outCP}, {"outCP2.epd", outCP2}, {"manifest-cp", manifest}}};
}

// Expected outputs lack the mark even where it starts a line in the middle of the input, so it has
// to be dropped there too, not just on the first line.
const std::string bom = "\xEF\xBB\xBF";
// Kings and rooks all stand on their home squares, so "-" becomes "KQkq". The text is 43
// characters long, which puts the uneven spacing after "Paris;" in the long records at offset 77,
// or 74 when the field is "-", past the first 64 bytes.
const std::string initial = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
const std::string immortalTN =
    " c0 Adolf Anderssen-Lionel Kieseritzky London casual game London ENG 1851.06.21; c1 1-0;";
// Has to match the operations in steinitz-bardeleben.epd byte for byte: the expected lines and the
// manifest quotes are built from it.
const std::string steinitzTN =
    " c0 Wilhelm Steinitz-Curt von Bardeleben Hastings Hastings ENG 1895.08.17; c1 1-0;";

// The castling cases turn on one rule: K needs a white king on e1 and a white rook on h1, Q the
// same king and a rook on a1; k and q need the black king on e8 with a black rook on h8 or a8.
// Letters are added and taken away until the field says just that, "-" standing for none. A field
// not in a standard form, such as "qkQK", "KK" or "--", stays as it is. Earlier moves cannot be
// seen in a placement, so a king that has come back regains its right.
std::vector<Case> BrennockCases() {
    // Serves a missing input and an output that cannot be created. The input is opened first, so a
    // missing one leaves no outputs. A folder in place of outCP2.epd leaves outCP.epd empty and
    // manifest-cp absent, as the outputs are created in that order.
    const std::string notFound = messages({"File not found!"});
    // Names are compared without regard to case, so "OUTcp2.EPD" is refused, and before an output
    // is created, as that could empty the input.
    const std::string conflict = messages({"\nInput filename conflicts with an output filename."});

    // Steinitz-von Bardeleben: after 21...Ke8 the king is back on e8 beside the rook
    // that never left a8; pgn-extract writes "-", the placement allows "q".
    const std::string sb43 = "r1r1k3/pp1qn2p/5pp1/3p2N1/6Q1/8/PP3PPP/2R1R1K1 w";
    // One move on, the rook from e1 stands on e7. King e8 and rook a8 are still there, so "q" is
    // due again; h8 is empty, so "k" is not. Both texts stop after the side to move, so that " -
    // -" or " q -" can follow.
    const std::string sb44 = "r1r1k3/pp1qR2p/5pp1/3p2N1/6Q1/8/PP3PPP/2R3K1 b";
    // Starts from the fixture as read and alters two of its 50 records, so the case also checks
    // that the other 48 come out unchanged.
    std::vector<std::string> sbOut = fixtureLines("steinitz-bardeleben.epd");
    sbOut.at(42) = sb43 + " q -" + steinitzTN;
    sbOut.at(43) = sb44 + " q -" + steinitzTN;

    std::vector<Case> cases = {
        {.name = "no_arguments_prints_usage", .program = "Brennock", .console = usage, .status = 1,
         .absent = {"outCP.epd", "outCP2.epd", "manifest-cp"}},
        {.name = "two_arguments_print_usage", .program = "Brennock", .args = {"a.epd", "b.epd"},
         .inputs = {{"a.epd", initial + " w - -\r\n"}}, .console = usage, .status = 1,
         .absent = {"outCP.epd", "outCP2.epd", "manifest-cp"}},
        // The second output is not in the usage text but is still refused.
        {.name = "input_named_like_the_second_output", .program = "Brennock", .args = {"OUTcp2.EPD"},
         .inputs = {{"OUTcp2.EPD", initial + " w - -\r\n"}}, .console = conflict, .status = 1,
         .outputs = {{"OUTcp2.EPD", initial + " w - -\r\n"}}, .absent = {"outCP.epd", "manifest-cp"}},
        {.name = "input_named_like_the_manifest", .program = "Brennock", .args = {"MANIFEST-cp"},
         .inputs = {{"MANIFEST-cp", initial + " w - -\r\n"}}, .console = conflict, .status = 1,
         .absent = {"outCP.epd", "outCP2.epd"}},
        {.name = "missing_input_is_reported_before_outputs_are_created", .program = "Brennock",
         .args = {"none.epd"}, .console = notFound, .status = 1,
         .absent = {"outCP.epd", "outCP2.epd", "manifest-cp"}},
        {.name = "output_that_cannot_be_created", .program = "Brennock", .args = {"a.epd"},
         .inputs = {{"a.epd", initial + " w - -\r\n"}}, .console = notFound, .status = 1,
         .outputs = {{"outCP.epd", ""}}, .absent = {"manifest-cp"},
         .setup = [](const std::string& dir) { std::filesystem::create_directory(dir + "/outCP2.epd"); }},
        {.name = "empty_input", .program = "Brennock", .args = {"e.epd"}, .inputs = {{"e.epd", ""}},
         .console = summary("e.epd", 0, 0, 0),
         .outputs = {{"outCP.epd", ""}, {"outCP2.epd", ""}, {"manifest-cp", ""}}},
        tableCase("each_right_added_alone",
                  {
                      {"4k3/8/8/8/8/8/8/4K2R w - -", "4k3/8/8/8/8/8/8/4K2R w K -", true},
                      {"4k3/8/8/8/8/8/8/R3K3 w - -", "4k3/8/8/8/8/8/8/R3K3 w Q -", true},
                      {"4k2r/8/8/8/8/8/8/4K3 b - -", "4k2r/8/8/8/8/8/8/4K3 b k -", true},
                      {"r3k3/8/8/8/8/8/8/4K3 b - -", "r3k3/8/8/8/8/8/8/4K3 b q -", true},
                      // Letters go in their place in K, Q, k, q order.
                      {"r3k2r/8/8/8/8/8/8/R3K2R w Kq -", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", true},
                      {"r3k2r/8/8/8/8/8/8/4K2R b Q e3 bm O-O;", "r3k2r/8/8/8/8/8/8/4K2R b Kkq e3 bm O-O;", true},
                  }),
        tableCase("each_right_removed_alone",
                  {
                      {"r3k3/8/8/8/8/8/8/R3K2R w KQkq -", "r3k3/8/8/8/8/8/8/R3K2R w KQq -", true},
                      {"4k2r/8/8/8/8/8/8/R3K2R w KQkq -", "4k2r/8/8/8/8/8/8/R3K2R w KQk -", true},
                      {"r3k2r/8/8/8/8/8/8/R3K3 w KQkq -", "r3k2r/8/8/8/8/8/8/R3K3 w Qkq -", true},
                      {"r3k2r/8/8/8/8/8/8/4K2R w KQkq -", "r3k2r/8/8/8/8/8/8/4K2R w Kkq -", true},
                      {"r3k2r/8/8/8/8/8/8/4K2R w Q -", "r3k2r/8/8/8/8/8/8/4K2R w Kkq -", true},
                      {"4k3/8/8/8/8/8/8/4K3 b KQkq -", "4k3/8/8/8/8/8/8/4K3 b - -", true},
                      {"4k3/8/8/8/8/8/8/4K3 w Kk -", "4k3/8/8/8/8/8/8/4K3 w - -", true},
                  }),
        tableCase("pieces_of_the_wrong_colour_allow_nothing",
                  {
                      {"R3k2R/8/8/8/8/8/8/r3K2r w KQkq -", "R3k2R/8/8/8/8/8/8/r3K2r w - -", true},
                      {"r3K2r/8/8/8/8/8/8/R3k2R w - -", "r3K2r/8/8/8/8/8/8/R3k2R w - -", false},
                      // Queens beside the kings are no rooks; the king off e1 allows nothing.
                      {"q3k2q/8/8/8/8/8/8/R4K1R b KQkq -", "q3k2q/8/8/8/8/8/8/R4K1R b - -", true},
                  }),
        tableCase("side_to_move_and_target_square_are_not_read",
                  {
                      {"r3k3/8/8/8/8/8/8/4K2R w - -", "r3k3/8/8/8/8/8/8/4K2R w Kq -", true},
                      {"r3k3/8/8/8/8/8/8/4K2R b - -", "r3k3/8/8/8/8/8/8/4K2R b Kq -", true},
                      {"r3k3/8/8/8/8/8/8/4K2R x - zz", "r3k3/8/8/8/8/8/8/4K2R x Kq zz", true},
                  }),
        // Records around 64 bytes, where the placement and the spacing are read in one
        // look at the line, and past them: a placement longer than 64 bytes, fields that
        // end after byte 64, spacing that breaks after it.
        tableCase("long_records_and_long_placements",
                  {
                      // 72 squares described: reading stops at h1 of "1P1P1P1P", the last rank is never read.
                      {"r3k2r/pppppppp/1p1p1p1p/p1p1p1p1/pppppppp/PPPPPPPP/P1P1P1P1/1P1P1P1P/R3K2R w KQkq - bm Kf1;",
                       "r3k2r/pppppppp/1p1p1p1p/p1p1p1p1/pppppppp/PPPPPPPP/P1P1P1P1/1P1P1P1P/R3K2R w kq - bm Kf1;", true},
                      {"r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R w - - c0 Italian;",
                       "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R w KQkq - c0 Italian;", true},
                      {"rn1qkb1r/pp2pppp/2p2n2/3p1b2/2PP4/2N1PN2/PP3PPP/R1BQKB1R b KQkq - c0 Slav;",
                       "rn1qkb1r/pp2pppp/2p2n2/3p1b2/2PP4/2N1PN2/PP3PPP/R1BQKB1R b KQkq - c0 Slav;", false},
                      {"r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R w KQkq e3",
                       "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R w KQkq e3", false},
                      {initial + " w KQkq - c0 Morphy-Isouard Paris;  c1 1-0;",
                       initial + " w KQkq - c0 Morphy-Isouard Paris; c1 1-0;", false},
                      {initial + " w KQkq - c0 Morphy-Isouard Paris;\tc1 1-0;",
                       initial + " w KQkq - c0 Morphy-Isouard Paris; c1 1-0;", false},
                      {initial + " w - - c0 Morphy-Isouard Paris;\fc1 1-0;",
                       initial + " w KQkq - c0 Morphy-Isouard Paris; c1 1-0;", true},
                      // A vertical tab is no separator: the line is its own rebuild.
                      {initial + " w KQkq - c0 Paris\v1858;", initial + " w KQkq - c0 Paris\v1858;", false},
                      {"4k3/8/8/8/8/8/8/R3K3 w KQkq -", "4k3/8/8/8/8/8/8/R3K3 w Q -", true},
                  }),
        tableCase("fields_not_in_a_standard_form_are_kept",
                  {
                      {"r3k2r/8/8/8/8/8/8/R3K2R w qkQK -", "r3k2r/8/8/8/8/8/8/R3K2R w qkQK -", false},
                      {"4k3/8/8/8/8/8/8/4K3 w KK -", "4k3/8/8/8/8/8/8/4K3 w KK -", false},
                      {"4k3/8/8/8/8/8/8/4K3 w kQ -", "4k3/8/8/8/8/8/8/4K3 w kQ -", false},
                      {"4k3/8/8/8/8/8/8/4K3 w KQkq- -", "4k3/8/8/8/8/8/8/4K3 w KQkq- -", false},
                      {"r3k2r/8/8/8/8/8/8/R3K2R w -- -", "r3k2r/8/8/8/8/8/8/R3K2R w -- -", false},
                  }),
        {.name = "spacing_blank_lines_short_lines_and_byte_order_marks", .program = "Brennock",
         .args = {"g.epd"},
         .inputs = {{"g.epd", "  " + initial + "\tw  -   -  \t hmvc 0;   fmvn 1;  \r\n" + "\r\n" + " \t \n" + bom +
                                  "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -\r" + "8/8/8  w  -\r\n" + bom + "\r\n" +
                                  "r3k2r/8/8/8/8/8/8/R3K2R\tw KQkq  -  id \"\xE9\";\r\n" + "x\r\n" +
                                  "4k3/8/8/8/8/8/8/4K3 w KQ -"}},
         .console = summary("g.epd", 6, 6, 2),
         .outputs = {{"outCP.epd", lines({initial + " w KQkq - hmvc 0; fmvn 1;", "", "",
                                          "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "8/8/8  w  -", "",
                                          "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - id \"\xE9\";", "x",
                                          "4k3/8/8/8/8/8/8/4K3 w - -"})},
                     {"outCP2.epd", lines({initial + " w KQkq - hmvc 0; fmvn 1;", "4k3/8/8/8/8/8/8/4K3 w - -"})},
                     {"manifest-cp",
                      entry(1, initial + "\tw  -   -  \t hmvc 0;   fmvn 1;", initial + " w KQkq - hmvc 0; fmvn 1;") +
                          entry(9, "4k3/8/8/8/8/8/8/4K3 w KQ -", "4k3/8/8/8/8/8/8/4K3 w - -")}}},
        {.name = "full_disk_is_reported_not_summarised", .program = "Brennock", .args = {"a.epd"},
         .inputs = {{"a.epd", initial + " w - -\r\n"}}, .console = "", .status = 1,
         .outputs = {{"outCP.epd", lines({initial + " w KQkq -"})}}, .stderrHas = "outCP2.epd",
         .setup = [](const std::string& dir) {
             // /dev/full opens normally but fails writes for lack of space, so the error shows
             // only when text reaches the file. outCP.epd must still be complete, and the run must
             // end with status 1, no summary on the console and outCP2.epd named on standard
             // error.
             std::filesystem::create_symlink("/dev/full", dir + "/outCP2.epd");
         }},
        // Real positions from pgn-extract output, their castling fields as pgn-extract
        // wrote them or changed by hand.
        tableCase("real_positions_with_their_fields_changed_by_hand",
                  {
                      // The start of the Immortal Game with "-": all four rights come back.
                      {initial + " w -" + " -" + immortalTN, initial + " w KQkq -" + immortalTN, true},
                      // After 4.Kf1 the white king has left e1: "KQkq" becomes "kq".
                      {"rnb1kbnr/pppp1ppp/8/8/2B1Pp1q/8/PPPP2PP/RNBQ1KNR b KQkq -" + immortalTN,
                       "rnb1kbnr/pppp1ppp/8/8/2B1Pp1q/8/PPPP2PP/RNBQ1KNR b kq -" + immortalTN, true},
                      // The same as pgn-extract wrote it: nothing to change.
                      {"rnb1kbnr/pppp1ppp/8/8/2B1Pp1q/8/PPPP2PP/RNBQ1KNR b kq -" + immortalTN,
                       "rnb1kbnr/pppp1ppp/8/8/2B1Pp1q/8/PPPP2PP/RNBQ1KNR b kq -" + immortalTN, false},
                      // Steinitz-von Bardeleben after 19...Rhc8: Kf7, no rook on h8; "kq" goes.
                      {"r1r5/pp1qnkpp/4Np2/3p4/8/8/PP2QPPP/2R1R1K1 w kq -" + steinitzTN,
                       "r1r5/pp1qnkpp/4Np2/3p4/8/8/PP2QPPP/2R1R1K1 w - -" + steinitzTN, true},
                      // After 12...Qxd5 with "-": both black rights, no white one (castled).
                      {"r3k2r/ppp1bppp/2n5/3q2B1/3P4/5N2/PP3PPP/R2Q1RK1 w - -" + steinitzTN,
                       "r3k2r/ppp1bppp/2n5/3q2B1/3P4/5N2/PP3PPP/R2Q1RK1 w kq -" + steinitzTN, true},
                      // After 8...Nxd5 with "k" only: White's K and Q and Black's q are added.
                      {"r1bqk2r/ppp2ppp/2n5/3n4/1bBP4/2N2N2/PP3PPP/R1BQK2R w k -" + steinitzTN,
                       "r1bqk2r/ppp2ppp/2n5/3n4/1bBP4/2N2N2/PP3PPP/R1BQK2R w KQkq -" + steinitzTN, true},
                  }),
        {.name = "immortal_game_rights_match_the_placement", .program = "Brennock", .args = {"im.epd"},
         .inputs = {{"im.epd", fixture("immortal.epd")}},
         .console = summary("im.epd", 46, 46, 0),
         .outputs = {{"outCP.epd", joined(fixtureLines("immortal.epd"))}, {"outCP2.epd", ""}, {"manifest-cp", ""}}},
        {.name = "steinitz_bardeleben_king_back_on_e8", .program = "Brennock", .args = {"sb.epd"},
         .inputs = {{"sb.epd", fixture("steinitz-bardeleben.epd")}},
         .console = summary("sb.epd", 50, 50, 2),
         .outputs = {{"outCP.epd", joined(sbOut)},
                     {"outCP2.epd", lines({sb43 + " q -" + steinitzTN, sb44 + " q -" + steinitzTN})},
                     {"manifest-cp", entry(43, sb43 + " - -" + steinitzTN, sb43 + " q -" + steinitzTN) +
                                         entry(44, sb44 + " - -" + steinitzTN, sb44 + " q -" + steinitzTN)}}},
    };
    return cases;
}

}  // namespace

E2E_CASES(Brennock);
