// Kelthorn: records of insufficient material sorted into four classes, with game-number lists.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <utility>

#include "runner.hpp"

using namespace e2e;

namespace {

const std::string usage =
    messages({"\nKelthorn 1.01", "\nsyntax: Kelthorn filename.epd", "\nexample: Kelthorn alpha.epd",
              "\noutput: outUT.epd, outU0.epd, outU1.epd, outU2.epd, outU3.epd,", "    numsT, nums0, nums1, nums2, nums3"});

std::string summary(const std::string& input, int records, int t, int u0, int u1, int u2, int u3) {
    return messages({"\nNumber of records in " + input + " is " + std::to_string(records),
                     "\nNumber of output records in outUT.epd is " + std::to_string(t),
                     "\nNumber of output records in outU0.epd is " + std::to_string(u0),
                     "\nNumber of output records in outU1.epd is " + std::to_string(u1),
                     "\nNumber of output records in outU2.epd is " + std::to_string(u2),
                     "\nNumber of output records in outU3.epd is " + std::to_string(u3),
                     "\nfinished: be sure to rename/copy outUT.epd, outU0.epd, outU1.epd, ",
                     "   outU2.epd, outU3.epd, numsT, nums0, nums1, nums2, nums3."});
}

const std::string notFound =
    messages({"\nFileNotFound exception!", "Check that correct filename is an input parameter."});
const std::string conflict = messages({"\nInput filename conflicts with an output filename."});
const std::string bom = "\xEF\xBB\xBF";

const std::vector<std::string> allOutputs = {"outU0.epd", "outU1.epd", "outU2.epd", "outU3.epd", "outUT.epd",
                                             "nums0",     "nums1",     "nums2",     "nums3",     "numsT"};
std::vector<File> emptyOutputs() {
    std::vector<File> files;
    for (const std::string& name : allOutputs) files.push_back({name, ""});
    return files;
}

// The expected files, built up record by record: class 0 to 3, each with its game number.
struct Expected {
    std::string out[4], nums[4], outUT, numsT;
    int count[4] = {};
    int total = 0;
    void add(int cls, const std::string& line, int game) {
        out[cls] += line + "\r\n";
        nums[cls] += std::to_string(game) + "\r\n";
        outUT += line + "\r\n";
        numsT += std::to_string(game) + "\r\n";
        ++count[cls];
        ++total;
    }
    std::vector<File> files() const {
        return {{"outU0.epd", out[0]}, {"outU1.epd", out[1]}, {"outU2.epd", out[2]}, {"outU3.epd", out[3]},
                {"outUT.epd", outUT},  {"nums0", nums[0]},    {"nums1", nums[1]},    {"nums2", nums[2]},
                {"nums3", nums[3]},    {"numsT", numsT}};
    }
    std::string console(const std::string& input, int records) const {
        return summary(input, records, total, count[0], count[1], count[2], count[3]);
    }
};

// One input line: as written, as the program holds it, and its class (-1 for none).
struct Row {
    std::string raw;
    std::string held;
    int cls;
};
Row row(const std::string& line, int cls) { return {line, line, cls}; }

// A synthetic file in three games (blank lines, one of blanks only, end games 1 and 2).
const std::vector<Row> rows = {
    row("4k3/8/8/8/8/8/8/4K3 w - -", 0),                     // bare kings
    row("4k3/8/8/8/8/8/8/4KB2 w - -", 1),                    // a white bishop
    {"  3bk3/8/8/8/8/8/8/4K3 b - - bm Kd7;\t ", "3bk3/8/8/8/8/8/8/4K3 b - - bm Kd7;", 1},  // a black bishop
    row("4k3/8/8/8/8/8/8/4KN2 w - -", 2),                    // a white knight
    row("", -2),
    row("4kn2/8/8/8/8/8/8/4K3 b - -", 2),                    // a black knight
    row("4k3/8/8/8/8/8/8/1N2K1N1 w - -", 3),                 // two white knights
    row("1n2k1n1/8/8/8/8/8/8/4K3 b - -", 3),                 // two black knights
    row("4kn2/8/8/8/8/8/8/4KN2 w - -", -1),                  // a knight each
    row("4k3/8/8/8/8/8/8/2B1KB2 w - -", -1),                 // two bishops
    row("4k3/8/8/8/8/8/8/2B1KN2 w - -", -1),                 // bishop and knight
    row("4k3/8/8/8/8/8/8/1N1NK1N1 w - -", -1),               // three knights
    row("4kb2/8/8/8/8/8/8/4KB2 w - -", -1),                  // a bishop each
    {" \t ", "", -2},
    row("4k3/8/8/8/8/8/4P3/4K3 w - -", -1),                  // a pawn
    row("4k3/7p/8/8/8/8/8/4KB2 w - -", -1),                  // a pawn besides a signature
    row("3qk3/8/8/8/8/8/8/4K3 w - -", -1),                   // a queen
    row("4k3/8/8/8/8/8/8/R3K3 w - -", -1),                   // a rook
    row("4k3/8/8/8/8/8/8/4K3 w -", -1),                      // three tokens: no record
    row("4k3/8/8/8/8/8/8/4KN2", -1),                         // one token
    {bom + "8/8/8/8/8/8/8/4K3 w - -", "8/8/8/8/8/8/8/4K3 w - -", 0},  // the mark stripped; one king is enough
    row("4k3/8/3x4/8/9/0/KK6/4K3 w - -", 0),                 // kings, digits 9 and 0 and x are no pieces
    row("4k3/8/8/8/8/8/8/4K2\xE9 w - - c0 \"\xFF\";", 0),    // high bytes written unchanged
    {bom + "  8/8/8/8/8/8/8/N3K2k w - -", "  8/8/8/8/8/8/8/N3K2k w - -", 2},  // blanks after the mark stay
};

Case syntheticCase() {
    std::string input;
    Expected e;
    int game = 1, records = 0;
    for (const Row& r : rows) {
        input += r.raw + "\n";
        if (r.cls == -2) {
            ++game;
            continue;
        }
        ++records;
        if (r.cls >= 0) e.add(r.cls, r.held, game);
    }
    return {.name = "classes_and_game_numbers", .program = "Kelthorn", .args = {"alpha.epd"},
            .inputs = {{"alpha.epd", input}}, .console = e.console("alpha.epd", records), .outputs = e.files()};
}

// Four real games (tests/fixtures/endgames.pgn) as pgn-extract wrote them, one blank line after each:
// 1 (lines 1-75): 34...Kxa2 leaves a white bishop (lines 69-74), 37...Kxc5 bare kings (75);
// 2 (77-151): 35...Kxc5 leaves two white knights (147-148), 36...Kxd5 one (149-151);
// 3 (153-228): 35.Kxa7 leaves a black bishop (222-227), 38.Kxc4 bare kings (228);
// 4 (230-305): 36.Kxc4 leaves two black knights (301-302), 37.Kxd4 one (303-305).
struct Classed {
    int line, cls, game;
};
std::vector<Classed> fixtureClasses() {
    std::vector<Classed> c;
    for (int l = 69; l <= 74; ++l) c.push_back({l, 1, 1});
    c.push_back({75, 0, 1});
    for (int l = 147; l <= 148; ++l) c.push_back({l, 3, 2});
    for (int l = 149; l <= 151; ++l) c.push_back({l, 2, 2});
    for (int l = 222; l <= 227; ++l) c.push_back({l, 1, 3});
    c.push_back({228, 0, 3});
    for (int l = 301; l <= 302; ++l) c.push_back({l, 3, 4});
    for (int l = 303; l <= 305; ++l) c.push_back({l, 2, 4});
    return c;
}

// The fixture given as input; renumber maps each game to its number in the changed file.
Case fixtureCase(const std::string& name, const std::string& input, int records, int (*renumber)(int)) {
    const std::vector<std::string> lines = fixtureLines("endgames.epd");
    Expected e;
    for (const Classed& c : fixtureClasses()) e.add(c.cls, lines[c.line - 1], renumber(c.game));
    return {.name = name, .program = "Kelthorn", .args = {"games.epd"}, .inputs = {{"games.epd", input}},
            .console = e.console("games.epd", records), .outputs = e.files()};
}

// The fixture's lines with line n (1-based) replaced by `with`, or with `with` put before it.
std::string replaced(int n, const std::string& with) {
    std::vector<std::string> lines = fixtureLines("endgames.epd");
    lines[n - 1] = with;
    return joined(lines);
}
std::string inserted(int n, const std::string& with) {
    std::vector<std::string> lines = fixtureLines("endgames.epd");
    lines.insert(lines.begin() + (n - 1), with);
    return joined(lines);
}

// A test name from a file name: every byte but letters and digits becomes "_".
std::string identifier(std::string name) {
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

std::vector<Case> KelthornCases() {
    std::vector<Case> cases = {
        {.name = "no_arguments_print_usage", .program = "Kelthorn", .console = usage, .status = 1,
         .absent = allOutputs},
        {.name = "two_arguments_print_usage", .program = "Kelthorn", .args = {"a.epd", "b.epd"},
         .inputs = {{"a.epd", "4k3/8/8/8/8/8/8/4K3 w - -\n"}}, .console = usage, .status = 1, .absent = allOutputs},
        syntheticCase(),
        // A CR LF ends one line, so "\r\n\r\n" holds one blank line and adds one game; CR
        // alone ends a line too, also right after an LF. Form feeds separate tokens, a
        // vertical tab does not: the line with one before "w" has three tokens.
        {.name = "line_endings_and_separators_for_game_numbers", .program = "Kelthorn", .args = {"g.epd"},
         .inputs = {{"g.epd", "4k3/8/8/8/8/8/8/4K3 w - -\r\n\r\n"              // game 1: bare kings
                              "4k3/8/8/8/8/8/8/4KB2\fw\f-\f-\r\r"              // game 2: a white bishop
                              "4k3/8/8/8/8/8/8/4KN2\vw - -\n"                  // game 3: three tokens
                              "\v4k3/8\v/8/8/8/8/8/1N2K1N1 b - -\n\r"          // game 3: two white knights
                              "4kn2/8/8/8/8/8/8/4K3 w - -"}},                  // game 4: a black knight
         .console = summary("g.epd", 5, 4, 1, 1, 1, 1),
         .outputs = {{"outU0.epd", lines({"4k3/8/8/8/8/8/8/4K3 w - -"})},
                     {"outU1.epd", lines({"4k3/8/8/8/8/8/8/4KB2\fw\f-\f-"})},
                     {"outU2.epd", lines({"4kn2/8/8/8/8/8/8/4K3 w - -"})},
                     {"outU3.epd", lines({"4k3/8\v/8/8/8/8/8/1N2K1N1 b - -"})},
                     {"outUT.epd", lines({"4k3/8/8/8/8/8/8/4K3 w - -", "4k3/8/8/8/8/8/8/4KB2\fw\f-\f-",
                                          "4k3/8\v/8/8/8/8/8/1N2K1N1 b - -", "4kn2/8/8/8/8/8/8/4K3 w - -"})},
                     {"nums0", lines({"1"})}, {"nums1", lines({"2"})}, {"nums2", lines({"4"})},
                     {"nums3", lines({"3"})}, {"numsT", lines({"1", "2", "3", "4"})}}},
        {.name = "empty_input", .program = "Kelthorn", .args = {"e.epd"}, .inputs = {{"e.epd", ""}},
         .console = summary("e.epd", 0, 0, 0, 0, 0, 0), .outputs = emptyOutputs()},
        {.name = "missing_input_after_the_outputs", .program = "Kelthorn", .args = {"none.epd"}, .console = notFound,
         .status = 1, .outputs = emptyOutputs()},
        {.name = "output_that_cannot_be_created", .program = "Kelthorn", .args = {"a.epd"},
         .inputs = {{"a.epd", "4k3/8/8/8/8/8/8/4K3 w - -\n"}}, .console = notFound, .status = 1,
         .outputs = {{"outU0.epd", ""}, {"outU3.epd", ""}, {"nums2", ""}}, .absent = {"numsT"},
         .setup = [](const std::string& dir) { std::filesystem::create_directory(dir + "/nums3"); }},

        // Real pgn-extract output: as written, with a blank line in front (every game one
        // higher), with a byte-order-mark line after game 1's blank line (a record without
        // tokens: nothing changes), and with one in place of game 2's blank line (games 2
        // and 3 become one).
        fixtureCase("real_games", fixture("endgames.epd"), 302, [](int g) { return g; }),
        fixtureCase("real_games_after_a_blank_line", "\n" + fixture("endgames.epd"), 302,
                    [](int g) { return g + 1; }),
        fixtureCase("real_games_mark_line_after_a_blank_line", inserted(77, bom), 303, [](int g) { return g; }),
        fixtureCase("real_games_mark_line_in_place_of_a_blank_line", "\n" + replaced(152, bom), 303,
                    [](int g) { return g < 3 ? g + 1 : g; }),
    };
    for (const std::string name : {"outut.epd", "OUTU2.EPD", "numst", "Nums3", "outU0.epd", "NUMS0"}) {
        std::vector<std::string> untouched;
        for (const std::string& out : allOutputs)
            if (out != name) untouched.push_back(out);
        cases.push_back({.name = "conflict_" + identifier(name), .program = "Kelthorn", .args = {name},
                         .inputs = {{name, "4k3/8/8/8/8/8/8/4K3 w - -\r\n"}}, .console = conflict, .status = 1,
                         .outputs = {{name, "4k3/8/8/8/8/8/8/4K3 w - -\r\n"}}, .absent = untouched});
    }
    return cases;
}

}  // namespace

E2E_CASES(Kelthorn);

// The fixture is what pgn-extract makes of the PGN beside it.
TEST(PgnExtract, EndgamesFixtureIsItsOutput) {
    std::string made;
    if (!pgnExtractFixture("endgames.pgn", "-Wepd --nofauxep -s", made)) GTEST_SKIP() << "pgn-extract missing";
    EXPECT_EQ(made, fixture("endgames.epd"));
}
