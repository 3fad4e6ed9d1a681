// Groventa: an opcode removed from every record into "outR.epd", the removed
// operations into the side list "rlist".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "realgames.hpp"
#include "runner.hpp"

using namespace e2e;

namespace {

const std::string usage =
    messages({"\nGroventa.exe 1.06", "\nsyntax: Groventa filename.epd opcode_type", "\noutput: outR.epd, rlist"});
const std::string conflict = messages({"\nInput filename conflicts with an output filename."});
const std::string bom = "\xEF\xBB\xBF";
const std::string kings = "8/8/8/8/8/8/8/K6k w - -";
const std::string afterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3";

std::string summary(const std::string& input, int lineCount) {
    return messages({"\nNumber of lines in " + input + " = " + std::to_string(lineCount),
                     "\nfinished: be sure to rename/copy outR.epd and rlist"});
}

Case removal(std::string name, const std::string& opcode, const std::string& input, int lineCount,
             const std::string& outR, const std::string& rlist) {
    return {.name = std::move(name), .program = "Groventa", .args = {"a.epd", opcode}, .inputs = {{"a.epd", input}},
            .console = summary("a.epd", lineCount), .outputs = {{"outR.epd", outR}, {"rlist", rlist}}};
}

// Runs of one letter, to place tokens at chosen bytes of a long record.
std::string run(std::size_t n, char c = 'a') { return std::string(n, c); }

std::vector<Case> GroventaCases() {
    std::vector<Case> cases = {
        {.name = "one_argument_prints_usage", .program = "Groventa", .args = {"a.epd"},
         .inputs = {{"a.epd", kings + "\r\n"}}, .console = usage, .status = 1, .absent = {"outR.epd", "rlist"}},
        {.name = "three_arguments_print_usage", .program = "Groventa", .args = {"a.epd", "bm", "ce"},
         .inputs = {{"a.epd", kings + "\r\n"}}, .console = usage, .status = 1, .absent = {"outR.epd", "rlist"}},
        {.name = "input_named_like_the_list", .program = "Groventa", .args = {"RList", "bm"},
         .inputs = {{"RList", kings + "\r\n"}}, .console = conflict, .status = 1, .absent = {"outR.epd", "rlist"}},
        {.name = "input_named_like_the_records", .program = "Groventa", .args = {"outr.EPD", "bm"},
         .inputs = {{"outr.EPD", kings + "\r\n"}}, .console = conflict, .status = 1, .absent = {"outR.epd", "rlist"}},
        {.name = "missing_input_leaves_both_outputs_empty", .program = "Groventa", .args = {"none.epd", "bm"},
         .console = messages({"File not found!"}), .status = 1, .outputs = {{"outR.epd", ""}, {"rlist", ""}}},
        {.name = "full_disk_is_reported_not_summarised", .program = "Groventa", .args = {"a.epd", "bm"},
         .inputs = {{"a.epd", kings + " bm Kb2;\r\n"}}, .console = "", .status = 1, .stderrHas = "rlist",
         .setup = [](const std::string& dir) { std::filesystem::create_symlink("/dev/full", dir + "/rlist"); }},
        removal("empty_input", "bm", "", 0, "", ""),

        // Every record is rebuilt with single blanks and one trailing blank, whether or
        // not anything was removed; lines of three tokens or fewer are copied as read.
        removal("records_rebuilt_short_lines_copied", "bm",
                lines({kings + "  ce 35;\tpv Kb2  Kg7;", kings, "", " \t ", "a \t b  c", bom + "x y", bom,
                       "  " + afterE4}),
                8,
                lines({kings + " ce 35; pv Kb2 Kg7; ", kings + " ", "", "", "a \t b  c", "x y", "", afterE4 + " "}),
                lines({"", "", "", "", "", "", "", ""})),
        removal("every_occurrence_removed", "bm", lines({kings + " bm e4; ce 35; bm d4;", kings + " bm Kb2 Ka2; id 1;"}),
                2, lines({kings + " ce 35; ", kings + " id 1; "}), lines({"bm e4; bm d4; ", "bm Kb2 Ka2; "})),
        // Only the whole token, in its letter case, starts an operation; inside it every
        // token is taken up to one ending with ";".
        removal("only_the_exact_token_starts_an_operation", "bm",
                lines({kings + " bm; bmx 1; BM 2; bm pv e4 id;"}), 1, lines({kings + " bm; bmx 1; BM 2; "}),
                lines({"bm pv e4 id; "})),
        removal("opcode_given_with_its_semicolon", "bm;", lines({kings + " bm; ce 1; bm e4;"}), 1,
                lines({kings + " ce 1; bm e4; "}), lines({"bm; "})),
        removal("opcode_blanks_are_ignored", " \tbm ", lines({kings + " bm e4;"}), 1, lines({kings + " "}),
                lines({"bm e4; "})),
        removal("position_fields_are_never_removed", "-", lines({kings + " - x;"}), 1, lines({kings + " "}),
                lines({"- x; "})),
        removal("empty_opcode_removes_nothing", "", lines({kings + " bm e4;"}), 1, lines({kings + " bm e4; "}),
                lines({""})),
        removal("opcode_with_a_blank_removes_nothing", "bm e4;", lines({kings + " bm e4;"}), 1,
                lines({kings + " bm e4; "}), lines({""})),
        // An operation still open at the end of its line goes to the list like any other.
        removal("operation_open_at_the_end_of_the_line", "bm", lines({kings + " ce 5; bm e4", kings + " bm"}), 2,
                lines({kings + " ce 5; ", kings + " "}), lines({"bm e4 ", "bm "})),
        // A ";" inside a quoted operand does not end the operation.
        removal("semicolon_inside_quotes", "id",
                lines({kings + " id \"a; b\"; bm e4;", kings + " c0 \"x;\" id \"p;\" \"q; r\"; ce 1;"}), 2,
                lines({kings + " bm e4; ", kings + " c0 \"x;\" ce 1; "}),
                lines({"id \"a; b\"; ", "id \"p;\" \"q; r\"; "})),
        // A token inside a quoted operand that equals the opcode is operand text: only the
        // real operation is removed, and the rest of the record stays in it.
        removal("opcode_word_inside_a_quoted_operand", "bm",
                lines({kings + " c0 \"see bm here\"; ce 1; bm e4;"}), 1,
                lines({kings + " c0 \"see bm here\"; ce 1; "}), lines({"bm e4; "})),
        // Tabs and runs of blanks inside and around a removed operation; an opcode of more
        // than eight bytes.
        removal("operations_between_tabs", "bm", lines({kings + "\tbm\te4;\tce  1;\t\"a bm c\" bm d4;"}), 1,
                lines({kings + " ce 1; \"a bm c\" "}), lines({"bm e4; bm d4; "})),
        removal("opcode_of_nine_bytes", "annotated", lines({kings + " annotated x y; ce 1; annotatedx 2;"}), 1,
                lines({kings + " ce 1; annotatedx 2; "}), lines({"annotated x y; "})),
        removal("high_bytes_pass_through", "c0", lines({"\xE9/8/8/8/8/8/8/8 w - - c0 \"\xFF\"; c1 \xC3\xA9;"}), 1,
                lines({"\xE9/8/8/8/8/8/8/8 w - - c1 \xC3\xA9; "}), lines({"c0 \"\xFF\"; "})),
        removal("carriage_return_endings_and_unended_last_line", "bm", kings + " bm e4;\r\r" + kings, 3,
                lines({kings + " ", "", kings + " "}), lines({"bm e4; ", "", ""})),
        // A quote in the position fields opens no quoted operand.
        removal("quote_in_the_position_fields", "bm", lines({"8/8/8/8/8/8/8/K6k w - \"- bm e4; ce 1;"}), 1,
                lines({"8/8/8/8/8/8/8/K6k w - \"- ce 1; "}), lines({"bm e4; "})),
        // A blank left at the front by a byte-order mark goes like any other.
        removal("blank_after_a_byte_order_mark", "bm", lines({bom + " " + kings + " bm e4; ce 1;", bom + " a b"}), 2,
                lines({kings + " ce 1; ", " a b"}), lines({"bm e4; ", ""})),
        // An opcode that is a ";" ends where it starts; one that begins with a quote opens
        // a quoted operand, which the second time runs to the end of the line.
        removal("opcode_that_is_a_semicolon", ";", lines({kings + " ; x; ;"}), 1, lines({kings + " x; "}),
                lines({"; ; "})),
        removal("opcode_that_begins_with_a_quote", "\"a", lines({kings + " \"a b\"; c; \"a x;"}), 1,
                lines({kings + " c; "}), lines({"\"a b\"; \"a x; "})),
        // Tokens one blank apart in a record of 142 bytes: an "id" inside a quoted operand
        // before the 64th byte, the real one after it, its operand running past the 128th,
        // a ";" in its quotes, and a short last stretch.
        removal("long_record_quotes_across_stretches", "id",
                lines({kings + " c0 \"" + run(30) + " id " + run(30) + "\"; id " + run(10, 'b') + " \"x; " + run(20) +
                       "\"; pv e4;"}),
                1, lines({kings + " c0 \"" + run(30) + " id " + run(30) + "\"; pv e4; "}),
                lines({"id " + run(10, 'b') + " \"x; " + run(20) + "\"; "})),
        // The same record with a tab in it, and with two blanks.
        removal("long_record_with_a_tab", "id",
                lines({kings + " c0 \"" + run(30) + " id " + run(30) + "\"; id\t" + run(10, 'b') + " \"x; " + run(20) +
                       "\"; pv e4;"}),
                1, lines({kings + " c0 \"" + run(30) + " id " + run(30) + "\"; pv e4; "}),
                lines({"id " + run(10, 'b') + " \"x; " + run(20) + "\"; "})),
        removal("long_record_with_two_blanks", "id",
                lines({kings + " c0 \"" + run(30) + " id " + run(30) + "\"; id " + run(10, 'b') + " \"x;  " + run(20) +
                       "\"; pv e4;"}),
                1, lines({kings + " c0 \"" + run(30) + " id " + run(30) + "\"; pv e4; "}),
                lines({"id " + run(10, 'b') + " \"x; " + run(20) + "\"; "})),
        // An operation open at the end of a long record; a record ending at the 64th byte.
        removal("long_record_ends_inside_an_operation", "c0", lines({kings + " id 1; c0 \"" + run(60) + ";\""}), 1,
                lines({kings + " id 1; "}), lines({"c0 \"" + run(60) + ";\" "})),
        removal("record_of_sixty_four_bytes", "id", lines({kings + " bm " + run(28) + "; id " + run(3) + ";"}), 1,
                lines({kings + " bm " + run(28) + "; "}), lines({"id " + run(3) + "; "})),
        // Single-blank records whose position fields end past the 64th byte; of three and
        // four tokens longer than 64 bytes.
        removal("position_fields_past_the_sixty_fourth_byte", "bm", lines({run(70) + " w - - bm e4; ce 1;"}), 1,
                lines({run(70) + " w - - ce 1; "}), lines({"bm e4; "})),
        removal("short_records_longer_than_sixty_four_bytes", "b",
                lines({run(70) + " b c", run(70) + " b c d", run(70) + " b"}), 3,
                lines({run(70) + " b c", run(70) + " b c d ", run(70) + " b"}), lines({"", "", ""})),
        // What a byte at the end of the first 64 tells the next: the ";" of an operation
        // as the 64th byte and its blank as the 65th; an opcode as the 65th; a quote as
        // the 64th, which makes the opcode after it operand text.
        removal("semicolon_ending_the_first_sixty_four_bytes", "bm", lines({kings + " bm " + run(36) + "; ce 1;"}), 1,
                lines({kings + " ce 1; "}), lines({"bm " + run(36) + "; "})),
        removal("opcode_beginning_the_second_sixty_four_bytes", "bm", lines({kings + " c0 " + run(36) + " bm e4;"}), 1,
                lines({kings + " c0 " + run(36) + " "}), lines({"bm e4; "})),
        removal("quote_ending_the_first_sixty_four_bytes", "bm",
                lines({kings + " c0 " + run(36) + "\" bm \"; bm e4;"}), 1,
                lines({kings + " c0 " + run(36) + "\" bm \"; "}), lines({"bm e4; "})),
        // An operation in a last stretch of more than 32 bytes.
        removal("operation_in_a_long_last_stretch", "bm", lines({kings + " c0 " + run(80) + "; bm e4; id 7;"}), 1,
                lines({kings + " c0 " + run(80) + "; id 7; "}), lines({"bm e4; "})),
    };
    // Records of 65536 and 65537 bytes, on either side of the longest that is read from
    // its marks, and of 1024 and 1025 bytes: all the same.
    for (std::size_t length : {65536u, 65537u}) {
        const std::string c0 = " c0 " + run(length - 35);
        cases.push_back(removal("record_of_" + std::to_string(length) + "_bytes", "bm", lines({kings + c0 + "; bm e4;"}),
                                1, lines({kings + c0 + "; "}), lines({"bm e4; "})));
    }
    for (std::size_t length : {1024u, 1025u}) {
        const std::string c0 = " c0 " + run(length - 41);
        cases.push_back(removal("record_of_" + std::to_string(length) + "_bytes", "bm",
                                lines({kings + c0 + "; bm e4; id 1;"}), 1, lines({kings + c0 + "; id 1; "}),
                                lines({"bm e4; "})));
    }
    return cases;
}

}  // namespace

E2E_CASES(Groventa);

// Real games with the move played from each position merged in as "sm" (Quiraft's list,
// Pavrolt's merge): taking the "sm" operations out gives back pgn-extract's lines, each
// record with the one trailing blank that every record line of "outR.epd" ends with, and
// the list of the removed operations merges back into the same file.
TEST(GroventaRealGames, MergedMovesTakenOutAgain) {
    const TempDir dir("groventa-roundtrip");
    const std::vector<std::string> merged = mergedRealGames(dir.path);
    const std::vector<std::string> epd = fixtureLines(realGamesEpd);
    ASSERT_EQ(merged.size(), epd.size());

    std::string out, err;
    ASSERT_EQ(runProgram(dir.path, "Groventa", {"outN.epd", "sm"}, out, err), 0) << out << err;
    EXPECT_EQ(out, summary("outN.epd", static_cast<int>(epd.size())));

    std::vector<std::string> records, removed;
    for (std::size_t i = 0; i < epd.size(); ++i) {
        records.push_back(epd[i].empty() ? "" : epd[i] + " ");
        const std::size_t sm = merged[i].find(" sm ");
        removed.push_back(sm == std::string::npos ? "" : merged[i].substr(sm + 1) + " ");
    }
    EXPECT_EQ(readFile(dir.path + "/outR.epd"), joined(records));
    EXPECT_EQ(readFile(dir.path + "/rlist"), joined(removed));

    // Merged back, every line is as it was; the last (the blank after the last game, which
    // the move list did not reach) now meets an empty list line and gets its blank.
    std::filesystem::rename(dir.path + "/outR.epd", dir.path + "/games.epd");
    std::filesystem::rename(dir.path + "/rlist", dir.path + "/inlist");
    ASSERT_EQ(runProgram(dir.path, "Pavrolt", {"inlist", "games.epd"}, out, err), 0) << out << err;
    std::vector<std::string> again = crLfLines(readFile(dir.path + "/outN.epd"));
    ASSERT_EQ(again.size(), merged.size());
    EXPECT_EQ(again.back(), " ");
    again.back() = merged.back();
    EXPECT_EQ(again, merged);
}
