// Hulvent: the control and extended characters of a text file, reported to charList.
#include <gtest/gtest.h>

#include <filesystem>

#include "runner.hpp"

using namespace e2e;
using namespace std::string_literals;

namespace {

// Expected for no argument and for two arguments alike, both times with status 1 and no charList
// created.
const std::string usage = messages(
    {"\nHulvent.exe 1.04", "\nsyntax: Hulvent textfile_name", "\nexample: Hulvent alpha.txt", "\noutput: charList"});

// `characters` counts occurrences, not distinct codes: the input with 255 twice and 160 once
// expects 3 here but only two summary rows.
std::string summary(const std::string& input, int lines, int characters) {
    return messages({"\nNumber of lines in " + input + " is " + std::to_string(lines),
                     "\nNumber of control/extended characters in " + input + " is " + std::to_string(characters),
                     "\nfinished: be sure to rename/copy charList"});
}

// Expected for both "charlist" and "CHARLIST", so the check against the output name has to ignore
// case.
const std::string conflict = messages({"\nInput filename conflicts with an output filename."});
// Hulvent reports these bytes like other extended characters, as EF, BB and BF at positions 1 to
// 3, and they move the rest of the line on by three.
const std::string bom = "\xEF\xBB\xBF";

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// Reports are compared byte for byte, so the spelling, the spacing and the "\n\r\n" ending are all
// part of the expected result.
const std::string header = "      Line      Postion    Ascii(Hex)    Ascii(Dec)      Char\n\r\n";
// Follows the last entry, or the header directly when nothing is reported, as for an empty input.
const std::string summaryHeader =
    "\n-----------------------------------\n\r\n                SUMMARY\n\r\n    Ascii(Dec)   #Occur      Char\n\r\n";

// An entry from its fields as they stand in the report: the line number in 8
// places, the position in 3, the code in 2 hexadecimal digits and in 3 decimal places.
std::string entry(const std::string& line, const std::string& position, const std::string& hex,
                  const std::string& dec, const std::string& character) {
    // Nothing is padded here: callers pass fields already at full width. A longer field, such as
    // position 1000, pushes the rest of the line to the right. The character is a std::string so
    // that a NUL can be passed as "\0"s; a plain "\0" would convert to an empty string and lose
    // the byte.
    return "  " + line + blanks(8) + position + blanks(10) + hex + blanks(11) + dec + blanks(11) + character + "\n\r\n";
}

// A summary row: the code in 3 places, the count in 6.
std::string row(const std::string& code, const std::string& count, const std::string& character) {
    // Ends in a single "\r\n", unlike an entry. Rows are expected in ascending order of code, and
    // only for codes that occur.
    return blanks(7) + code + blanks(6) + count + blanks(9) + character + "\r\n";
}

std::vector<Case> HulventCases() {
    const std::string input = bom + "ab\r\n"   // line 1: the mark is three extended characters
                              "\tx\ty\t\r\n"   // 2: only the inner tab is inside the trimmed line
                              "\r\n"           // 3
                              "a\x7F" "b\x80\r\n"  // 4: 127 is not reported, 128 is
                              "a\0b\r\n"s      // 5
                              "plain\r\nplain\r\nplain\r\nplain\r\nplain\r\nplain\r\n"  // 6 to 11
                              "abcd\x07" "e\r\n"  // 12
                              "   \x01  ";     // 13: trimmed away
    // Entries stand in file order and rows in order of unsigned code, so 128 and above come after
    // the tab. The seven entries match the 7 in the console summary.
    const std::string report = header +
                               entry("       1", "  1", "EF", "239", "\xEF") +
                               entry("       1", "  2", "BB", "187", "\xBB") +
                               entry("       1", "  3", "BF", "191", "\xBF") +
                               entry("       2", "  2", "09", "  9", "\t") +
                               entry("       4", "  4", "80", "128", "\x80") +
                               entry("       5", "  2", "00", "  0", "\0"s) +
                               entry("      12", "  5", "07", "  7", "\x07") + summaryHeader +
                               row("  0", "     1", "\0"s) + row("  7", "     1", "\x07") + row("  9", "     1", "\t") +
                               row("128", "     1", "\x80") + row("187", "     1", "\xBB") +
                               row("191", "     1", "\xBF") + row("239", "     1", "\xEF");
    // The codes fall at positions 1000 and 1001. The closing "y" keeps them inside the line, since
    // control characters at its end would be trimmed.
    const std::string longLine = std::string(999, 'x') + "\x01\x1F" + "y";
    // A missing input still leaves a charList holding the header, so the report is begun before
    // the input is found missing. The two setups make the report fail in different ways: a
    // directory named charList prevents its creation, while a link to /dev/full can be opened but
    // refuses the data written to it, which must show on stderr with no summary on the console.
    return {
        {.name = "no_arguments_print_usage", .program = "Hulvent", .console = usage, .status = 1,
         .absent = {"charList"}},
        {.name = "two_arguments_print_usage", .program = "Hulvent", .args = {"in.txt", "in.txt"},
         .inputs = {{"in.txt", "a\tb\r\n"}}, .console = usage, .status = 1, .absent = {"charList"}},
        {.name = "entries_and_summary_rows", .program = "Hulvent", .args = {"in.txt"}, .inputs = {{"in.txt", input}},
         .console = summary("in.txt", 13, 7), .outputs = {{"charList", report}}},
        {.name = "printable_characters_only", .program = "Hulvent", .args = {"in.txt"},
         .inputs = {{"in.txt", "a ~\x7F b\r\n\r\n \t \nxyz\r"}}, .console = summary("in.txt", 4, 0),
         .outputs = {{"charList", header + summaryHeader}}},
        {.name = "empty_input", .program = "Hulvent", .args = {"in.txt"}, .inputs = {{"in.txt", ""}},
         .console = summary("in.txt", 0, 0), .outputs = {{"charList", header + summaryHeader}}},
        // A position of four digits fills its field and more.
        {.name = "position_longer_than_its_field", .program = "Hulvent", .args = {"in.txt"},
         .inputs = {{"in.txt", longLine}}, .console = summary("in.txt", 1, 2),
         .outputs = {{"charList", header + entry("       1", "1000", "01", "  1", "\x01") +
                                      entry("       1", "1001", "1F", " 31", "\x1F") + summaryHeader +
                                      row("  1", "     1", "\x01") + row(" 31", "     1", "\x1F")}}},
        // Reported bytes among the last of a line that no whole step of 16 or 32 bytes covers.
        {.name = "reported_bytes_near_the_end_of_longer_lines", .program = "Hulvent", .args = {"in.txt"},
         .inputs = {{"in.txt", std::string(35, 'x') + "\txx\x80x\n" + std::string(63, 'y') + "\xE9\n" +
                                   std::string(32, 'z') + "\xFF\n"}},
         .console = summary("in.txt", 3, 4),
         .outputs = {{"charList", header + entry("       1", " 36", "09", "  9", "\t") +
                                      entry("       1", " 39", "80", "128", "\x80") +
                                      entry("       2", " 64", "E9", "233", "\xE9") +
                                      entry("       3", " 33", "FF", "255", "\xFF") + summaryHeader +
                                      row("  9", "     1", "\t") + row("128", "     1", "\x80") +
                                      row("233", "     1", "\xE9") + row("255", "     1", "\xFF")}}},
        {.name = "every_extended_code_from_unsigned_bytes", .program = "Hulvent", .args = {"in.txt"},
         .inputs = {{"in.txt", ".\xFF\xA0\xFF."}}, .console = summary("in.txt", 1, 3),
         .outputs = {{"charList", header + entry("       1", "  2", "FF", "255", "\xFF") +
                                      entry("       1", "  3", "A0", "160", "\xA0") +
                                      entry("       1", "  4", "FF", "255", "\xFF") + summaryHeader +
                                      row("160", "     1", "\xA0") + row("255", "     2", "\xFF")}}},
        {.name = "input_named_charlist", .program = "Hulvent", .args = {"charlist"},
         .inputs = {{"charlist", "a\tb\r\n"}}, .console = conflict, .status = 1, .absent = {"charList"}},
        {.name = "input_named_CHARLIST", .program = "Hulvent", .args = {"CHARLIST"},
         .inputs = {{"CHARLIST", "a\tb\r\n"}}, .console = conflict, .status = 1, .absent = {"charList"}},
        {.name = "missing_input_leaves_the_header", .program = "Hulvent", .args = {"none.txt"},
         .console = messages({"File not found!"}), .status = 1, .outputs = {{"charList", header}}},
        {.name = "report_that_cannot_be_created", .program = "Hulvent", .args = {"in.txt"},
         .inputs = {{"in.txt", "a\tb\r\n"}}, .console = messages({"File not found!"}), .status = 1,
         .setup = [](const std::string& dir) { std::filesystem::create_directory(dir + "/charList"); }},
        {.name = "full_disk_is_reported_not_summarised", .program = "Hulvent", .args = {"in.txt"},
         .inputs = {{"in.txt", "a\tb\r\n"}}, .console = "", .status = 1, .stderrHas = "charList",
         .setup = [](const std::string& dir) { std::filesystem::create_symlink("/dev/full", dir + "/charList"); }},
    };
}

// A count of four digits in its field of six: 1234 vertical tabs, one entry each.
TEST(E2E_Hulvent, CountInItsField) {
    // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/epd-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string dir = pattern;
    // The brackets keep the vertical tabs from being trimmed off as the ends of the line. They
    // also put the first tab at position 2 and the last at 1235.
    std::string text = "[";
    for (int i = 0; i < 1234; ++i) text += '\v';
    writeFile(dir + "/in.txt", text + "]\r\n");
    std::string out, err;
    EXPECT_EQ(runProgram(dir, "Hulvent", {"in.txt"}, out, err), 0);
    EXPECT_EQ(out, summary("in.txt", 1, 1234));
    std::string report = readFile(dir + "/charList");
    const std::string tail = summaryHeader + row(" 11", "  1234", "\v");
    // Must stop the test on failure: with a shorter report the unsigned subtraction below would
    // wrap and substr would throw.
    ASSERT_GE(report.size(), tail.size());
    EXPECT_EQ(report.substr(report.size() - tail.size()), tail);
    // Of the 1234 entries only the last is looked for, at position 1 + 1234.
    EXPECT_NE(report.find(entry("       1", "1235", "0B", " 11", "\v")), std::string::npos);
    std::filesystem::remove_all(dir);
}

// Lines with nothing to report are passed over in bulk and still counted: a file of
// several megabytes (more than the reader holds at once) with every ending, an escape
// inside every 997th line.
TEST(E2E_Hulvent, LinesBetweenReportsAreCounted) {
    char pattern[] = "/tmp/epd-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string dir = pattern;
    // Pads on the left. The number must fit its width, or the unsigned subtraction wraps and asks
    // for a huge string; here 70000 fits in 8 places and the highest position, 62, in 3.
    auto field = [](int n, std::size_t width) {
        const std::string digits = std::to_string(n);
        return blanks(width - digits.size()) + digits;
    };
    // A lone "\r" is followed by the "p" of the next line, never by "\n", so no two endings merge
    // and the line count stays exact.
    const char* endings[] = {"\n", "\r\n", "\r"};
    std::string text, expected = header;
    const int lines = 70000;
    for (int i = 1; i <= lines; ++i) {
        std::string line(63, 'p');
        if (i % 997 == 0) {
            const int at = 1 + i % 61;
            line[static_cast<std::size_t>(at)] = '\x1B';
            expected += entry(field(i, 8), field(at + 1, 3), "1B", " 27", "\x1B");
        }
        text += line + endings[i % 3];
    }
    writeFile(dir + "/in.txt", text);
    std::string out, err;
    EXPECT_EQ(runProgram(dir, "Hulvent", {"in.txt"}, out, err), 0);
    EXPECT_EQ(out, summary("in.txt", lines, lines / 997));
    // The 70 is written out and equals 70000 / 997 rounded down; changing the number of lines or
    // the interval means changing it too.
    EXPECT_EQ(readFile(dir + "/charList"), expected + summaryHeader + row(" 27", "    70", "\x1B"));
    std::filesystem::remove_all(dir);
}

}  // namespace

E2E_CASES(Hulvent);
