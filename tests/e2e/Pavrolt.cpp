// Pavrolt: merging a side list "inlist" into an EPD file line by line.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "runner.hpp"

using namespace e2e;

namespace {

// Checks Pavrolt by running it on small files, on files at and just past its line limit, and on
// arguments it must refuse. PavroltCases starts from a written table and then adds two generated
// groups, one for refused list names and one for line endings; both reuse the sample positions and
// the summary text. A separate test feeds the list written by one program into the other, which a
// single table entry cannot do because a file must be renamed between the two runs.
const std::string usage =
    messages({"\nPavrolt.exe 1.05", "\nsyntax: Pavrolt inlist filename.epd", "\noutput: outN.epd"});

// epdLines appears twice because the output has one line for each line of the EPD file, however
// short the list is.
std::string summary(const std::string& list, int listLines, const std::string& epd, int epdLines) {
    return messages({"\nNumber of lines in " + list + " = " + std::to_string(listLines),
                     "\nNumber of lines in " + epd + " = " + std::to_string(epdLines),
                     "\nNumber of lines in outN.epd = " + std::to_string(epdLines),
                     "\nfinished: be sure to rename/copy outN.epd"});
}

// Expected when the first argument is not the required name, even if the second argument is a good
// file. The list's contents play no part in this refusal.
const std::string nameMissing = messages({"\n\"inlist\" missing"});
// Covers a file argument that matches the output name in other letter case, and a list that
// reaches the output through a symbolic link. Comparing names alone would miss the second.
const std::string conflict = messages({"\nInput filename conflicts with an output filename."});
// Kept apart from the text that follows it: a hex escape takes in any hex digits after it, so
// writing the mark and c0 in one literal would swallow the c0.
const std::string bom = "\xEF\xBB\xBF";

// The sample lines all differ, so a list line joined to the wrong position shows up in the output.
// None begins or ends with a blank, so they can stand as the expected trimmed text.
const std::string kings = "8/8/8/8/8/8/8/K6k w - -";
const std::string pawns = "4k3/4p3/8/8/8/8/4P3/4K3 b - -";
const std::string rooks = "r3k3/8/8/8/8/8/8/R3K3 w Qq -";
const std::string queens = "3qk3/8/8/8/8/8/8/3QK3 w - -";
const std::string knights = "1n2k3/8/8/8/8/8/8/1N2K3 b - -";

// n lines, each the text and an LF.
std::string repeated(const std::string& text, int n) {
    std::string s;
    // Reserving once avoids regrowing a large string: one letter and its LF, a million times, is
    // 2,000,000 bytes. n must not be negative, as the cast would turn it into a huge size.
    s.reserve((text.size() + 1) * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) s.append(text).append("\n");
    return s;
}
// Builds the expected output for the capacity case, where the inputs end their lines in LF but the
// merged file must use CRLF.
std::string repeatedCrLf(const std::string& text, int n) {
    std::string s;
    s.reserve((text.size() + 2) * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) s.append(text).append("\r\n");
    return s;
}

// Together the cases fix an order of work. Argument count, list name and name conflicts are
// settled before outN.epd is touched; the output is then created, emptying any old one, before the
// inputs are found missing or too long. That is why some failures expect the file to be absent and
// others expect it to be empty.
std::vector<Case> PavroltCases() {
    // A merged line is the trimmed EPD line, one blank, then the trimmed list line. The blank
    // stays even when either side is empty, giving " ce 10;" or a trailing blank after the
    // position. Past the end of the list no blank is added. A leading mark is dropped from an EPD
    // line but kept in a list line.
    std::vector<Case> cases = {
        {.name = "no_arguments_prints_usage", .program = "Pavrolt", .args = {}, .console = usage, .status = 1,
         .absent = {"outN.epd"}},
        {.name = "one_argument_prints_usage", .program = "Pavrolt", .args = {"inlist"},
         .inputs = {{"inlist", "id \"1\";\r\n"}}, .console = usage, .status = 1, .absent = {"outN.epd"}},
        {.name = "three_arguments_print_usage", .program = "Pavrolt", .args = {"inlist", "a.epd", "b.epd"},
         .inputs = {{"inlist", "id \"1\";\r\n"}, {"a.epd", kings + "\r\n"}}, .console = usage, .status = 1,
         .absent = {"outN.epd"}},
        {.name = "merge_with_lines_beyond_the_list", .program = "Pavrolt", .args = {"inlist", "alpha.epd"},
         .inputs = {{"alpha.epd", "  " + kings + "  bm Kb2; \t\r\n" +  // trimmed; inner spacing kept
                                      " \t \r\n" +                      // blank, facing a list line
                                      bom + pawns + "\r\n" +            // mark removed
                                      rooks + "\r\n" +                  // facing a list line with a mark
                                      queens + "\r\n" +                 // beyond the list: unchanged
                                      " " + knights + " \r\n"},         // beyond the list: trimmed
                    {"inlist", std::string("\t id \"a\"; \r\n") +  // trimmed
                                   "ce 10;\r\n" +      // after one leading blank
                                   "\r\n" +            // empty: one trailing blank
                                   bom + "c0 \"x\";\r\n"}},  // the mark stays
         .console = summary("inlist", 4, "alpha.epd", 6),
         .outputs = {{"outN.epd", lines({kings + "  bm Kb2; id \"a\";", " ce 10;", pawns + " ",
                                         rooks + " " + bom + "c0 \"x\";", queens, knights})}}},
        {.name = "list_as_long_as_the_file", .program = "Pavrolt", .args = {"inlist", "a.epd"},
         .inputs = {{"a.epd", lines({kings, pawns})}, {"inlist", lines({"id \"1\";", "id \"2\";"})}},
         .console = summary("inlist", 2, "a.epd", 2),
         .outputs = {{"outN.epd", lines({kings + " id \"1\";", pawns + " id \"2\";"})}}},
        {.name = "list_one_line_longer_is_refused", .program = "Pavrolt", .args = {"inlist", "a.epd"},
         .inputs = {{"a.epd", lines({kings, pawns})}, {"inlist", lines({"id \"1\";", "id \"2\";", ""})}},
         .console = messages({"The number of lines in inlist is greater than the number of lines in a.epd"}),
         .status = 1, .outputs = {{"outN.epd", ""}}},
        {.name = "list_longer_than_an_empty_file_is_refused", .program = "Pavrolt", .args = {"InList", "e.epd"},
         .inputs = {{"e.epd", ""}, {"InList", "\r\n"}},
         .console = messages({"The number of lines in InList is greater than the number of lines in e.epd"}),
         .status = 1, .outputs = {{"outN.epd", ""}}},
        {.name = "empty_list_copies_the_file_trimmed", .program = "Pavrolt", .args = {"inlist", "a.epd"},
         .inputs = {{"a.epd", bom + kings + " \r\n\r\n\t" + pawns + "\r\n"}, {"inlist", ""}},
         .console = summary("inlist", 0, "a.epd", 3), .outputs = {{"outN.epd", lines({kings, "", pawns})}}},
        {.name = "empty_list_and_empty_file", .program = "Pavrolt", .args = {"inlist", "e.epd"},
         .inputs = {{"e.epd", ""}, {"inlist", ""}}, .console = summary("inlist", 0, "e.epd", 0),
         .outputs = {{"outN.epd", ""}}},
        {.name = "list_name_in_upper_case_is_shown_as_typed", .program = "Pavrolt", .args = {"INLIST", "a.epd"},
         .inputs = {{"a.epd", kings + "\r\n"}, {"INLIST", "id \"1\";\r\n"}},
         .console = summary("INLIST", 1, "a.epd", 1), .outputs = {{"outN.epd", lines({kings + " id \"1\";"})}}},
        {.name = "high_bytes_pass_through", .program = "Pavrolt", .args = {"inlist", "h.epd"},
         .inputs = {{"h.epd", "7\xE9/8/8/8/8/8/8/8 w - -\r\n"}, {"inlist", "c1 \"\xFF\x80\";\r\n"}},
         .console = summary("inlist", 1, "h.epd", 1),
         .outputs = {{"outN.epd", lines({"7\xE9/8/8/8/8/8/8/8 w - - c1 \"\xFF\x80\";"})}}},
        {.name = "missing_list_after_the_output_is_created", .program = "Pavrolt", .args = {"inlist", "a.epd"},
         .inputs = {{"a.epd", kings + "\r\n"}}, .console = messages({"File not found!"}), .status = 1,
         .outputs = {{"outN.epd", ""}}},
        {.name = "missing_file_after_the_output_is_created", .program = "Pavrolt", .args = {"inlist", "none.epd"},
         .inputs = {{"inlist", "id \"1\";\r\n"}, {"outN.epd", "old\r\n"}}, .console = messages({"File not found!"}),
         .status = 1, .outputs = {{"outN.epd", ""}}},
        {.name = "file_named_like_the_output", .program = "Pavrolt", .args = {"inlist", "outn.EPD"},
         .inputs = {{"inlist", "id \"1\";\r\n"}, {"outn.EPD", kings + "\r\n"}}, .console = conflict, .status = 1,
         .absent = {"outN.epd"}},
        // Under another name the list can still be the output file, which creating the output would empty.
        {.name = "list_that_is_the_output_by_link", .program = "Pavrolt", .args = {"inlist", "a.epd"},
         .inputs = {{"a.epd", kings + "\r\n"}, {"outN.epd", "id \"1\";\r\n"}}, .console = conflict, .status = 1,
         .outputs = {{"outN.epd", "id \"1\";\r\n"}},
         .setup = [](const std::string& dir) { std::filesystem::create_symlink("outN.epd", dir + "/inlist"); }},
        {.name = "full_disk_is_reported_not_summarised", .program = "Pavrolt", .args = {"inlist", "a.epd"},
         .inputs = {{"a.epd", kings + "\r\n"}, {"inlist", "id \"1\";\r\n"}}, .console = "", .status = 1,
         .stderrHas = "outN.epd",
         .setup = [](const std::string& dir) { std::filesystem::create_symlink("/dev/full", dir + "/outN.epd"); }},
        // Both files at the capacity of 1,000,000 lines: accepted.
        {.name = "capacity_reached_by_both_files", .program = "Pavrolt", .args = {"inlist", "big.epd"},
         .inputs = {{"big.epd", repeated("e", 1000000)}, {"inlist", repeated("l", 1000000)}},
         .console = summary("inlist", 1000000, "big.epd", 1000000),
         .outputs = {{"outN.epd", repeatedCrLf("e l", 1000000)}}},
        {.name = "file_beyond_capacity", .program = "Pavrolt", .args = {"inlist", "big.epd"},
         .inputs = {{"big.epd", repeated("e", 1000000) + " line 1000001 \nline 1000002\n"}, {"inlist", ""}},
         .console = messages({"Array Index Out of Bounds error!", "line number 1000001", "line 1000001"}),
         .status = 1, .outputs = {{"outN.epd", ""}}},
        // The list's capacity is reported before its length is compared with the file's.
        {.name = "list_beyond_capacity", .program = "Pavrolt", .args = {"inlist", "a.epd"},
         .inputs = {{"a.epd", lines({kings})}, {"inlist", repeated("l", 1000000) + bom + " id \"x\"; \n"}},
         .console = messages({"Array Index Out of Bounds error!", "line number 1000001", bom + " id \"x\";"}),
         .status = 1, .outputs = {{"outN.epd", ""}}},
    };
    // Upper case is accepted elsewhere in the table, but a suffix, a path, a trailing blank or an
    // empty argument is not.
    for (std::string name : {"inlist.txt", "list", "./inlist", "inlist ", ""}) {
        // The empty name and the one with a trailing blank get words of their own, because an
        // empty tag or a lone final underscore would say little in a test name.
        std::string tag = name.empty() ? "empty" : name == "inlist " ? "trailing_blank" : name;
        // Turns the rest into letters, digits and underscores, like the written case names:
        // "./inlist" becomes "__inlist".
        for (char& c : tag)
            if (c == '.' || c == '/' || c == ' ') c = '_';
        // a.epd exists, so the refusal can come only from the list name.
        cases.push_back({.name = "list_name_refused_" + tag, .program = "Pavrolt", .args = {name, "a.epd"},
                         .inputs = {{"a.epd", kings + "\r\n"}}, .console = nameMissing, .status = 1,
                         .absent = {"outN.epd"}});
    }
    // The same lines under each line ending, with and without a final ending, in both files.
    for (auto [tag, ending] : {std::pair{"lf", "\n"}, {"cr", "\r"}, {"crlf", "\r\n"}}) {
        // Both files change together, so the three endings make six cases with the same expected
        // output.
        for (bool finalEnding : {true, false}) {
            // Three lines whether or not the last one is ended: the position, an empty line, the
            // pawns. With "cr" the two adjacent CRs must count as two endings, not one.
            std::string epdFile = kings + ending + ending + pawns + (finalEnding ? ending : "");
            // The first piece is made a std::string because the pieces after it are plain
            // character pointers, which cannot be added to one another.
            std::string list = std::string("id \"1\";") + ending + ending + "id \"3\";" + (finalEnding ? ending : "");
            cases.push_back({.name = std::string("line_endings_") + tag + (finalEnding ? "_final" : "_unended"),
                             .program = "Pavrolt", .args = {"inlist", "le.epd"},
                             .inputs = {{"le.epd", epdFile}, {"inlist", list}},
                             .console = summary("inlist", 3, "le.epd", 3),
                             .outputs = {{"outN.epd", lines({kings + " id \"1\";", " ", pawns + " id \"3\";"})}}});
        }
    }
    return cases;
}

// Querrand's list, renamed "inlist", gives every record of the same file its own "id"
// operation; blank and short lines line up and get only the blank.
TEST(PavroltRoundTrip, QuerrandIdsMergedIntoEveryRecord) {
    // mkdtemp writes the chosen name over the six X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/epd-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    // Two games as pgn-extract writes them, a blank line after each, with a stray short line.
    writeFile(dir + "/alpha.epd", lines({kings, pawns + " bm e5;", "", bom + rooks, "end of games", queens, ""}));

    std::string out, err;
    // ASSERT leaves the test at once, since without a good idlist the later steps would only add
    // misleading failures.
    ASSERT_EQ(runProgram(dir, "Querrand", {"alpha.epd", "100"}, out, err), 0) << out << err;
    // Four of the seven lines are records and use up the ids 100 to 103. The two blank lines and
    // the short one get an empty list line, which keeps the list as long as the file.
    EXPECT_EQ(out, messages({"\nNumber of lines in alpha.epd = 7", "\nNumber of lines in idlist = 7",
                             "\nNumber of opcodes in idlist = 4", "\nfinished: be sure to rename/copy idlist"}));
    EXPECT_EQ(readFile(dir + "/idlist"), lines({"id \"100\";", "id \"101\";", "", "id \"102\";", "", "id \"103\";", ""}));

    // Pavrolt refuses the name idlist, so the rename is a required step between the two programs.
    std::filesystem::rename(dir + "/idlist", dir + "/inlist");
    ASSERT_EQ(runProgram(dir, "Pavrolt", {"inlist", "alpha.epd"}, out, err), 0) << out << err;
    EXPECT_EQ(out, summary("inlist", 7, "alpha.epd", 7));
    EXPECT_EQ(err, "");
    EXPECT_EQ(readFile(dir + "/outN.epd"),
              lines({kings + " id \"100\";", pawns + " bm e5; id \"101\";", " ", rooks + " id \"102\";",
                     "end of games ", queens + " id \"103\";", " "}));

    // After a failure the directory is left in place with its files; a failed ASSERT returns
    // earlier and leaves it too.
    if (!HasFailure()) std::filesystem::remove_all(dir);
}

}  // namespace

// PavroltCases is likewise local to this file and must be defined above this line. The round trip
// test is registered by its own TEST macro and does not depend on it.
E2E_CASES(Pavrolt);
