// Yomberk: best moves, evaluations and principal variations from an engine log.
#include <filesystem>
#include <string>
#include <vector>

#include "runner.hpp"

using namespace e2e;

namespace {

const std::string usage = messages({"\nYomberk.exe 1.12", "\nsyntax: Yomberk Analyses.log", "\noutput: bmlist, pvlist"});
const std::string notFound = messages({"File not found!"});
const std::string conflict = messages({"\nInput filename conflicts with an output filename."});
const std::string bom = "\xEF\xBB\xBF";

std::string summary(int bm, int pv) {
    return messages({"\nNumber of lines in bmlist = " + std::to_string(bm),
                     "\nNumber of lines in pvlist = " + std::to_string(pv),
                     "\nfinished: be sure to rename/copy bmlist and pvlist"});
}

// A log as a list of lines, each ended with CR LF.
std::string logOf(const std::vector<std::string>& lines) {
    std::string log;
    for (const std::string& l : lines) log += l + "\r\n";
    return log;
}

// n lines of engine chatter that are neither blank nor "Analyzing" nor "Best move".
std::vector<std::string> chatter(int n) {
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) lines.push_back("info depth " + std::to_string(i + 1) + " nodes 100");
    return lines;
}

// One analysed position: its "Analyzing" line, nine chatter lines, the data line, the
// "Best move" line and the blank trigger, 13 lines. The trigger is 12 lines after the
// "Analyzing" line, the nearest that is accepted.
std::vector<std::string> position(const std::string& data, int chatterLines = 9) {
    std::vector<std::string> lines = {"Analyzing position"};
    for (const std::string& l : chatter(chatterLines)) lines.push_back(l);
    lines.push_back(data);
    lines.push_back("Best move: whatever");
    lines.push_back("");
    return lines;
}

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

const std::string nf3 = "18/42 00:03 2345k 812k +0.35 Nf3 d5 g3 Bg4";

Case logCase(std::string name, const std::vector<std::string>& lines, const std::string& bmlist,
             const std::string& pvlist, int bmCount, int pvCount) {
    return {.name = std::move(name), .program = "Yomberk", .args = {"Analyses.log"},
            .inputs = {{"Analyses.log", logOf(lines)}}, .console = summary(bmCount, pvCount),
            .outputs = {{"bmlist", bmlist}, {"pvlist", pvlist}}};
}

// A log of one position per score, each scored on an otherwise equal data line.
Case scoreCase(const std::vector<std::pair<std::string, std::string>>& scores) {
    std::vector<std::string> log;
    std::string bm, pv;
    bool first = true;
    for (const auto& [score, ce] : scores) {
        for (const std::string& l : position("9/20 00:01 10k 10k " + score + " e4 e5")) log.push_back(l);
        if (!first) {
            bm += "\r\n";
            pv += "\r\n";
        }
        first = false;
        bm += "bm e4; ce " + ce + ";\r\n";
        pv += "pv e4 e5;\r\n";
    }
    int n = static_cast<int>(2 * scores.size() - 1);
    return {.name = "scores_to_centipawns", .program = "Yomberk", .args = {"Analyses.log"},
            .inputs = {{"Analyses.log", logOf(log)}}, .console = summary(n, n),
            .outputs = {{"bmlist", bm}, {"pvlist", pv}}};
}

std::vector<Case> YomberkCases() {
    std::vector<Case> cases = {
        {.name = "no_arguments_prints_usage", .program = "Yomberk", .console = usage, .status = 1,
         .absent = {"bmlist", "pvlist"}},
        {.name = "two_arguments_print_usage", .program = "Yomberk", .args = {"Analyses.log", "x"},
         .inputs = {{"Analyses.log", logOf(position(nf3))}}, .console = usage, .status = 1,
         .absent = {"bmlist", "pvlist"}},
        {.name = "other_log_name_is_refused", .program = "Yomberk", .args = {"Analyses.txt"},
         .inputs = {{"Analyses.txt", logOf(position(nf3))}}, .console = messages({"\n\"Analyses.log\" missing."}),
         .status = 1, .absent = {"bmlist", "pvlist"}},
        {.name = "log_name_in_a_folder_is_refused", .program = "Yomberk", .args = {"./Analyses.log"},
         .inputs = {{"Analyses.log", logOf(position(nf3))}}, .console = messages({"\n\"Analyses.log\" missing."}),
         .status = 1, .absent = {"bmlist", "pvlist"}},
        {.name = "log_name_in_any_letter_case", .program = "Yomberk", .args = {"analyses.LOG"},
         .inputs = {{"analyses.LOG", logOf(position(nf3))}}, .console = summary(1, 1),
         .outputs = {{"bmlist", lines({"bm Nf3; ce 35;"})}, {"pvlist", lines({"pv Nf3 d5 g3 Bg4;"})}}},
        // The conflict test comes before the name test.
        {.name = "output_name_is_a_conflict", .program = "Yomberk", .args = {"PVList"},
         .inputs = {{"PVList", "x\r\n"}, {"bmlist", "keep\r\n"}}, .console = conflict, .status = 1,
         .outputs = {{"bmlist", "keep\r\n"}, {"PVList", "x\r\n"}}},
        {.name = "log_that_is_an_output_by_link", .program = "Yomberk", .args = {"Analyses.log"},
         .inputs = {{"bmlist", "keep\r\n"}}, .console = conflict, .status = 1, .outputs = {{"bmlist", "keep\r\n"}},
         .absent = {"pvlist"},
         .setup = [](const std::string& dir) { std::filesystem::create_symlink("bmlist", dir + "/Analyses.log"); }},
        {.name = "missing_log_after_lists_are_created", .program = "Yomberk", .args = {"Analyses.log"},
         .inputs = {{"pvlist", "old\r\n"}}, .console = notFound, .status = 1,
         .outputs = {{"bmlist", ""}, {"pvlist", ""}}},
        logCase("empty_log", {}, "", "", 0, 0),
        logCase("analyzing_lines_only", {"Analyzing a", "Analyzing b", "Analyzing c"}, "\r\n\r\n", "\r\n\r\n", 2, 2),
        logCase("one_position_one_result", position(nf3), lines({"bm Nf3; ce 35;"}), lines({"pv Nf3 d5 g3 Bg4;"}), 1,
                1),
        logCase("two_positions", join({position(nf3), position("20/40 00:09 9000k 1000k -1.07 e5 Nf3 Nc6")}),
                lines({"bm Nf3; ce 35;", "", "bm e5; ce -107;"}), lines({"pv Nf3 d5 g3 Bg4;", "", "pv e5 Nf3 Nc6;"}),
                3, 3),
        // Trigger 11 lines after the "Analyzing" line: too close.
        logCase("trigger_eleven_lines_after_analyzing", position(nf3, 8), lines({"bm ...; ce ...;"}),
                lines({"pv ...;"}), 1, 1),
        // Triggers at lines 13 (accepted), 23 (10 after it: rejected), 33 (10 after the
        // rejected one, which moved the count on: rejected) and 44 (accepted).
        logCase("ten_line_rule_between_triggers",
                join({position(nf3), chatter(7), {"1 2 3 4 +0.10 a3", "Best move: a3", ""}, chatter(7),
                      {"1 2 3 4 +0.20 b3", "Best move: b3", ""}, chatter(8), {"1 2 3 4 +0.30 c3", "Best move", ""}}),
                lines({"bm Nf3; ce 35;", "bm ...; ce ...;", "bm ...; ce ...;", "bm c3; ce 30;"}),
                lines({"pv Nf3 d5 g3 Bg4;", "pv ...;", "pv ...;", "pv c3;"}), 4, 4),
        // Before any trigger or "Analyzing" line the count runs from line 0.
        logCase("first_trigger_at_line_ten_is_rejected", join({chatter(7), {nf3, "Best move", ""}}),
                lines({"bm ...; ce ...;"}), lines({"pv ...;"}), 1, 1),
        logCase("first_trigger_at_line_eleven_is_accepted", join({chatter(8), {nf3, "Best move", ""}}),
                lines({"bm Nf3; ce 35;"}), lines({"pv Nf3 d5 g3 Bg4;"}), 1, 1),
        // Five tokens: the evaluation is the best move, the whole line the variation.
        logCase("five_token_data_line", position("18/42 00:03 2345k 812k 0.35"), lines({"bm 35; ce 35;"}),
                lines({"pv 18/42 00:03 2345k 812k 0.35;"}), 1, 1),
        logCase("five_tokens_opening_with_a_parenthesis", position("(18/42) 00:03 2345k 812k +M4"),
                lines({"bm +M4; ce +M4;"}), lines({"pv ...;"}), 1, 1),
        // The passes reject by different rules, one entry per trigger each.
        logCase("pass_rules_differ",
                join({position("Mate by 3 moves +M3 Qh5+ Kf8 Qf7#"), position("12 -2220 x y +0.10 e4"),
                      position("a b c d ! e4 e5"), position("No Mate found in 5 moves"), position("a b c d"),
                      position("1 2 3 4 +0.5 ...Nf6 e5"), position("1 2 3 4 -0.5 (e4) e5"),
                      position("1 2 3 4 -M2 Qxf7+ Kxf7")}),
                lines({"bm ...; ce ...;", "", "bm ...; ce ...;", "", "bm ...; ce ...;", "", "bm ...; ce ...;", "",
                       "bm ...; ce ...;", "", "bm ...Nf6; ce 50;", "", "bm (e4); ce -50;", "", "bm Qxf7+; ce -M2;"}),
                lines({"pv Qh5+ Kf8 Qf7#;", "", "pv e4;", "", "pv e4 e5;", "", "pv ...;", "", "pv ...;", "", "pv ...;",
                       "", "pv ...;", "", "pv Qxf7+ Kxf7;"}),
                15, 15),
        // A blank line before "Best move" moves through the window: the data line of
        // the trigger is that blank line.
        logCase("blank_lines_move_through_the_window",
                join({{"Analyzing"}, chatter(8), {nf3, "", "Best move: Nf3", ""}}), lines({"bm ...; ce ...;"}),
                lines({"pv ...;"}), 1, 1),
        // A line after "Best move" makes the "Best move" line itself the data line.
        logCase("data_line_is_two_lines_before_the_trigger",
                join({{"Analyzing"}, chatter(9), {"Best move: 19/30 1:02 +0.2 e6 Nc3", "ponder e6", ""}}),
                lines({"bm e6; ce 20;"}), lines({"pv e6 Nc3;"}), 1, 1),
        // Letter case counts; an "Analyzing" line does not disarm.
        logCase("tests_are_case_exact_and_analyzing_keeps_arming",
                join({{"Analyzing"}, chatter(9), {nf3, "best move: Nf3", "", "ANALYZING", nf3, "Best move", "Analyzing",
                                                  ""}}),
                lines({"", "bm ...; ce ...;"}), lines({"", "pv ...;"}), 2, 2),
        // A last "Best move" line with no blank line after it gives nothing; the last
        // line needs no ending.
        {.name = "best_move_at_the_end_gives_nothing", .program = "Yomberk", .args = {"Analyses.log"},
         .inputs = {{"Analyses.log", logOf(join({position(nf3), {"Analyzing"}, chatter(9), {nf3}})) + "Best move"}},
         .console = summary(2, 2), .outputs = {{"bmlist", lines({"bm Nf3; ce 35;", ""})},
                                               {"pvlist", lines({"pv Nf3 d5 g3 Bg4;", ""})}}},
        {.name = "carriage_return_endings", .program = "Yomberk", .args = {"Analyses.log"},
         .inputs = {{"Analyses.log", [] {
                         std::string log;
                         for (const std::string& l : position(nf3)) log += l + "\r";
                         return log;
                     }()}},
         .console = summary(1, 1),
         .outputs = {{"bmlist", lines({"bm Nf3; ce 35;"})}, {"pvlist", lines({"pv Nf3 d5 g3 Bg4;"})}}},
        // Both passes remove a byte-order mark, so the lists keep lining up: here a log
        // that is two logs joined, each beginning with a mark, and a mark on a
        // "Best move" line.
        logCase("byte_order_marks_in_both_passes",
                join({{bom + "Analyzing one"}, chatter(9), {nf3, bom + "Best move: Nf3", ""},
                      {bom + "Analyzing two"}, chatter(9), {"1 2 3 4 -0.01 h3 h6", "Best move: h3", ""}}),
                lines({"bm Nf3; ce 35;", "", "bm h3; ce -1;"}), lines({"pv Nf3 d5 g3 Bg4;", "", "pv h3 h6;"}), 3, 3),
        // With the mark removed the first line is an "Analyzing" line in both passes, and
        // the trigger at line 12 is too close to it in both.
        logCase("byte_order_mark_before_analyzing_counts_in_both_passes",
                join({{bom + "Analyzing"}, chatter(8), {nf3, "Best move: Nf3", ""}}), lines({"bm ...; ce ...;"}),
                lines({"pv ...;"}), 1, 1),
        {.name = "score_that_is_no_number", .program = "Yomberk", .args = {"Analyses.log"},
         .inputs = {{"Analyses.log", logOf(join({position(nf3), position("1 2 3 4 +0.35x e4")}))}},
         .console = messages({"\nNumberFormat error!", "line number 26", ""}), .status = 1,
         .outputs = {{"bmlist", ""}, {"pvlist", ""}}},
        {.name = "full_disk_is_reported_not_summarised", .program = "Yomberk", .args = {"Analyses.log"},
         .inputs = {{"Analyses.log", logOf(position(nf3))}}, .console = "", .status = 1,
         .outputs = {{"pvlist", ""}}, .stderrHas = "bmlist",
         .setup = [](const std::string& dir) { std::filesystem::create_symlink("/dev/full", dir + "/bmlist"); }},
        scoreCase({{"+0.35", "35"},
                   {"-1.07", "-107"},
                   {"0.125", "13"},
                   {"-0.125", "-13"},
                   {"0.004", "0"},
                   {"-0.004", "0"},
                   {"-0.0", "0"},
                   {"7", "700"},
                   {"2.675", "267"},
                   {"-2.675", "-267"},
                   {"0.015", "1"},
                   {"0.045", "4"},
                   {"1.005", "100"},
                   {"0.005", "1"},
                   {"+M12", "+M12"},
                   {"-M3", "-M3"},
                   {"21474836.47", "2147483647"},
                   {"21474836.48", "2147483647"},
                   {"-21474836.48", "-2147483648"},
                   {"-21474836.49", "-2147483648"},
                   {"1e12", "2147483647"},
                   {"-1e400", "-2147483648"},
                   {"1e-300", "0"}}),
    };

    // The capacity is 50,000 entries a pass: separators count as entries.
    auto analyzingLines = [](int n) {
        std::string log;
        for (int i = 0; i < n; ++i) log += "Analyzing\r\n";
        return log;
    };
    std::string full;
    for (int i = 0; i < 49999; ++i) full += "\r\n";
    cases.push_back({.name = "fifty_thousand_entries_fit", .program = "Yomberk", .args = {"Analyses.log"},
                     .inputs = {{"Analyses.log", analyzingLines(50000)}}, .console = summary(49999, 49999),
                     .outputs = {{"bmlist", full}, {"pvlist", full}}});
    cases.push_back({.name = "one_entry_too_many_at_a_separator", .program = "Yomberk", .args = {"Analyses.log"},
                     .inputs = {{"Analyses.log", analyzingLines(50000) + "Analyzing last\r\n"}},
                     .console = messages({"Array Index Out of Bounds error!", "line number 50001", "Analyzing last"}),
                     .status = 1, .outputs = {{"bmlist", ""}, {"pvlist", ""}}});
    cases.push_back({.name = "one_entry_too_many_at_a_trigger", .program = "Yomberk", .args = {"Analyses.log"},
                     .inputs = {{"Analyses.log", analyzingLines(50000) + logOf(join({chatter(9), {nf3, "Best move", ""}}))}},
                     .console = messages({"Array Index Out of Bounds error!", "line number 50012", ""}),
                     .status = 1, .outputs = {{"bmlist", ""}, {"pvlist", ""}}});
    // A log of several megabytes, more than the reader holds at once: every data line is
    // still the one two lines before its trigger, wherever the bytes held end (long
    // "Best move" lines put most such ends between a data line and its trigger).
    cases.push_back({.name = "data_lines_wherever_the_bytes_held_end", .build = [](Case& c) {
        std::vector<std::string> lines;
        std::string bm, pv;
        const int positions = 700;
        for (int i = 0; i < positions; ++i) {
            std::string move = std::to_string(i);
            move.insert(move.begin(), 'm');
            for (const std::string& l : position("1 2 3 4 +0.01 " + move + " e4", 9 + i % 5)) lines.push_back(l);
            lines[lines.size() - 2] = "Best move: " + std::string(8000 + i, 'x');
            if (i > 0) {
                bm += "\r\n";
                pv += "\r\n";
            }
            bm += "bm " + move + "; ce 1;\r\n";
            pv += "pv " + move + " e4;\r\n";
        }
        c = logCase("data_lines_wherever_the_bytes_held_end", lines, bm, pv, 2 * positions - 1, 2 * positions - 1);
    }});
    // Logs of megabytes, read in pieces that begin after triggers: positions taken,
    // too close to their "Analyzing" line, scored as a mate, and refused by the first
    // list only, in turn, some triggers blanks or tabs, some "Analyzing" lines marked.
    cases.push_back({.name = "many_positions", .build = [](Case& c) {
                         std::vector<std::string> lines;
                         std::string bm, pv;
                         const int positions = 20'000;
                         for (int i = 0; i < positions; ++i) {
                             std::vector<std::string> one;
                             std::string bmLine, pvLine;
                             switch (i % 4) {
                                 case 0:
                                     one = position("20/31 00:04 6120k 1530k +0.35 Nf3 d5");
                                     bmLine = "bm Nf3; ce 35;", pvLine = "pv Nf3 d5;";
                                     break;
                                 case 1:
                                     one = position("20/31 00:04 6120k 1530k +0.35 Nf3 d5", 3);
                                     bmLine = "bm ...; ce ...;", pvLine = "pv ...;";
                                     break;
                                 case 2:
                                     one = position("1 2 3 4 +M5 Qh7");
                                     bmLine = "bm Qh7; ce +M5;", pvLine = "pv Qh7;";
                                     break;
                                 default:
                                     one = position("1 by 3 4 +0.10 e4 e5");
                                     bmLine = "bm ...; ce ...;", pvLine = "pv e4 e5;";
                                     break;
                             }
                             if (i % 7 == 3) one.front() = bom + one.front();
                             if (i % 5 == 2) one.back() = i % 2 ? " " : "\t";
                             lines.insert(lines.end(), one.begin(), one.end());
                             if (i > 0) {
                                 bm += "\r\n";
                                 pv += "\r\n";
                             }
                             bm += bmLine + "\r\n";
                             pv += pvLine + "\r\n";
                         }
                         c = logCase("many_positions", lines, bm, pv, 2 * positions - 1, 2 * positions - 1);
                     }});
    cases.push_back({.name = "entry_50001_in_a_large_log", .build = [](Case& c) {
                         // 25,001 positions: the separator of the last one is the 50,001st entry.
                         std::vector<std::string> full;
                         for (int i = 0; i <= 25'000; ++i) {
                             const std::vector<std::string> one = position(nf3);
                             full.insert(full.end(), one.begin(), one.end());
                         }
                         c = {.name = "entry_50001_in_a_large_log", .program = "Yomberk", .args = {"Analyses.log"},
                              .inputs = {{"Analyses.log", logOf(full)}},
                              .console = messages({"Array Index Out of Bounds error!",
                                                   "line number " + std::to_string(13 * 25'000 + 1),
                                                   "Analyzing position"}),
                              .status = 1, .outputs = {{"bmlist", ""}, {"pvlist", ""}}};
                     }});
    for (Case& c : readTwiceRefusals("Yomberk", "Analyses.log", {"Analyses.log"}, true, {"bmlist", "pvlist"}, {})) cases.push_back(std::move(c));
    return cases;
}

}  // namespace

E2E_CASES(Yomberk);
