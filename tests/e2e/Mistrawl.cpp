// Mistrawl: the "tklist" side list of selected tokens, one line per input line.
#include <filesystem>
#include <string>
#include <vector>

#include "runner.hpp"

using namespace e2e;

namespace {

const std::string usage = messages({"\nMistrawl.exe 1.04", "\nsyntax: Mistrawl filename.epd min_token [max_token]",
                                    "\nexample: Mistrawl alpha.epd 3", "\nexample: Mistrawl alpha.epd 3 7",
                                    "\noutput: tklist"});
const std::string range = messages({"\nToken number must be from 1 to 100"});
const std::string decreasing = messages({"\nToken numbers must not be decreasing"});
const std::string numberFormat = messages({"\nNumberFormat error!", "line number 0", ""});
const std::string bom = "\xEF\xBB\xBF";

const std::string afterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3";
const std::string kings = "8/8/8/8/8/8/8/K6k w - -";

std::string summary(int inputLines, int tokens, int outputLines) {
    return messages({"\nNumber of input lines " + std::to_string(inputLines),
                     "\nNumber of tokens output " + std::to_string(tokens),
                     "\nNumber of output lines " + std::to_string(outputLines),
                     "\nfinished: be sure to rename/copy tklist"});
}

Case extract(std::string name, std::vector<std::string> numbers, const std::string& input, const std::string& tklist,
             int inputLines, int tokens, int outputLines) {
    std::vector<std::string> args = {"alpha.epd"};
    args.insert(args.end(), numbers.begin(), numbers.end());
    return {.name = std::move(name), .program = "Mistrawl", .args = args, .inputs = {{"alpha.epd", input}},
            .console = summary(inputLines, tokens, outputLines), .outputs = {{"tklist", tklist}}};
}

// A file of megabytes, more than the reader holds at once, read in pieces: records of 1
// to 9 tokens (long ones among them), blank lines, marks, tabs and double blanks, every
// line ending; its tokens 3 to 7.
struct LargeFile {
    std::string input, expected;
    int inputLines = 0, tokens = 0, outputLines = 0;
    LargeFile() {
        const std::string endings[] = {"\r\n", "\n", "\r", "\r\n"};
        for (int i = 0; i < 120'000; ++i) {
            const std::string& ending = endings[i % 4];
            ++inputLines;
            if (i % 17 == 5) {
                input += i % 2 ? " \t" : "";
                input += ending;
                expected += "\r\n";
                continue;
            }
            const int count = 1 + i % 9;
            std::string line = i % 23 == 0 ? bom : "";
            std::string wanted;
            for (int t = 1; t <= count; ++t) {
                std::string token = "t";
                token += std::to_string(t);
                token += '_';
                token += std::to_string(i);
                if (i % 5 == 0) token += std::string(40, 'x');
                if (t > 1) line += i % 11 == 0 ? "\t" : i % 13 == 0 ? "  " : " ";
                line += token;
                if (t >= 3 && t <= 7) {
                    if (!wanted.empty()) wanted += " ";
                    wanted += token;
                    ++tokens;
                }
            }
            input += line + ending;
            expected += wanted + "\r\n";
            ++outputLines;
        }
    }
};

std::vector<Case> MistrawlCases() {
    const std::string records = lines({afterE4 + " id \"a b\";", "", kings});
    std::vector<Case> cases = {
        {.name = "one_argument_prints_usage", .program = "Mistrawl", .args = {"alpha.epd"},
         .inputs = {{"alpha.epd", records}}, .console = usage, .status = 1, .absent = {"tklist"}},
        {.name = "four_arguments_print_usage", .program = "Mistrawl", .args = {"alpha.epd", "1", "2", "3"},
         .inputs = {{"alpha.epd", records}}, .console = usage, .status = 1, .absent = {"tklist"}},
        // The name is tested before the numbers are read.
        {.name = "input_named_like_the_list", .program = "Mistrawl", .args = {"TKList", "x"},
         .inputs = {{"TKList", records}}, .console = messages({"\nInput filename conflicts with an output filename."}),
         .status = 1, .absent = {"tklist"}},
        {.name = "missing_input_leaves_an_empty_list", .program = "Mistrawl", .args = {"none.epd", "1"},
         .console = messages({"\nFileNotFound exception!", "Check that correct filename is an input parameter."}),
         .status = 1, .outputs = {{"tklist", ""}}},
        {.name = "full_disk_is_reported_not_summarised", .program = "Mistrawl", .args = {"alpha.epd", "1"},
         .inputs = {{"alpha.epd", records}}, .console = "", .status = 1, .stderrHas = "tklist",
         .setup = [](const std::string& dir) { std::filesystem::create_symlink("/dev/full", dir + "/tklist"); }},

        extract("first_token_of_every_line", {"1"}, records,
                lines({"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR", "", "8/8/8/8/8/8/8/K6k"}), 3, 2, 2),
        // Tokens as they stand, ";" and quotes included, rejoined by single blanks.
        extract("operation_tokens_as_they_stand", {"5", "7"}, lines({afterE4 + " id \t\"a  b\";  ce 5;"}),
                lines({"id \"a b\";"}), 1, 3, 1),
        extract("token_past_the_end_gives_an_empty_line", {"5"}, lines({kings, kings + " bm Kb2;", kings}),
                lines({"", "bm", ""}), 3, 1, 3),
        extract("range_cut_at_the_end_of_the_line", {"3", "7"}, lines({"a b c d e", "a b c", "a b", "1 2 3 4 5 6 7 8"}),
                lines({"c d e", "c", "", "3 4 5 6 7"}), 4, 9, 4),
        extract("range_of_one_token", {"4", "4"}, records, lines({"e3", "", "-"}), 3, 2, 2),
        extract("single_token_form_alike", {"4"}, records, lines({"e3", "", "-"}), 3, 2, 2),
        extract("range_up_to_one_hundred", {"99", "100"}, lines({"t"}), lines({""}), 1, 0, 1),
        // Blank lines are counted as input lines only; a line of a byte-order mark alone is
        // not blank when tested and counts as an output line.
        extract("blank_lines_count_as_input_only", {"2"},
                lines({kings, "", " \t ", afterE4, bom, bom + kings, "1"}), lines({"w", "", "", "b", "", "w", ""}), 7,
                3, 5),
        extract("separators_and_other_control_bytes", {"1", "2"}, lines({"a\x0b" "b\fc\td", "\xE9\xFF x"}),
                lines({"a\x0b" "b c", "\xE9\xFF x"}), 2, 4, 2),
        // Tokens are found 64 bytes at a time: token 7 begins on either side of byte 64,
        // the last token runs on past a block, and the single blanks are broken before
        // the stretch, inside it at a block's start, and right after it.
        extract("stretches_around_the_blocks", {"3", "7"},
                lines({std::string(52, 'p') + " w KQkq - c0 x y z", std::string(54, 'p') + " w KQkq - c0 x y z",
                       std::string(56, 'p') + " w KQkq - c0 x y z", std::string(58, 'p') + " w KQkq - c0 x y z",
                       "a b c d e f " + std::string(100, 'g') + " h", std::string(60, 'a') + " b c  d e f g",
                       "a\t\tb c d e f g h", "a b\tc d e f g\th", "a b c d e f g\fh"}),
                lines({"KQkq - c0 x y", "KQkq - c0 x y", "KQkq - c0 x y", "KQkq - c0 x y",
                       "c d e f " + std::string(100, 'g'), "c d e f g", "c d e f g", "c d e f g", "c d e f g"}),
                9, 45, 9),
        // A token written from a copy of 64 bytes of its line where the line has them:
        // only the token goes out, whatever follows it.
        extract("tokens_with_and_without_64_bytes_after_them", {"2"},
                lines({"a " + std::string(63, 'b'), "a " + std::string(64, 'b'), "a " + std::string(65, 'b'),
                       "a bc " + std::string(59, 'd'), "a bc " + std::string(60, 'd'), "a bc " + std::string(61, 'd')}),
                lines({std::string(63, 'b'), std::string(64, 'b'), std::string(65, 'b'), "bc", "bc", "bc"}), 6, 6, 6),
        // A record's stretch is looked for in its first 128 bytes: tokens 3 to 7 of lines of
        // 63 and 64 bytes, ending at byte 66, 127 and 128, starting past byte 64; two blanks,
        // a tab or a vertical tab after the stretch or in it; a first byte of a mark and a
        // mark; a trailing byte to trim; a stretch of more than 64 bytes; a short line.
        extract("records_read_from_their_first_128_bytes", {"3", "7"},
                lines({std::string(48, 'p') + " w KQkq - c0 a b", std::string(47, 'p') + " w KQkq - c0 a b",
                       std::string(50, 'p') + " w KQkq - c0 a b " + std::string(50, 'y'),
                       std::string(111, 'p') + " w KQkq - c0 a b tail", std::string(112, 'p') + " w KQkq - c0 a b tail",
                       std::string(100, 'p') + " w KQkq - c0 a b " + std::string(20, 'z'),
                       std::string(20, 'p') + " w KQkq - c0 a b  c " + std::string(60, 'x'),
                       std::string(20, 'p') + " w KQkq -  c0 a b c " + std::string(60, 'x'),
                       std::string(20, 'p') + " w KQkq - c0 a b\tc " + std::string(60, 'x'),
                       std::string(20, 'p') + " w KQ\vkq - c0 a b c " + std::string(60, 'x'),
                       "\xEF" + std::string(60, 'p') + " w KQkq - c0 a b " + std::string(60, 'x'),
                       bom + std::string(60, 'p') + " w KQkq - c0 a b " + std::string(60, 'x'),
                       std::string(60, 'p') + " w KQkq - c0 a b " + std::string(60, 'x') + "\v",
                       std::string(30, 'p') + " w " + std::string(70, 'K') + " - c0 a b c",
                       std::string(60, 'p') + " w KQkq - c0"}),
                lines({"KQkq - c0 a b", "KQkq - c0 a b", "KQkq - c0 a b", "KQkq - c0 a b", "KQkq - c0 a b",
                       "KQkq - c0 a b", "KQkq - c0 a b", "KQkq - c0 a b", "KQkq - c0 a b", "KQ\vkq - c0 a b",
                       "KQkq - c0 a b", "KQkq - c0 a b", "KQkq - c0 a b", std::string(70, 'K') + " - c0 a b",
                       "KQkq - c0"}),
                15, 73, 15),
        // Past byte 128 the search goes on: token 7 beginning at byte 127 and running past
        // it, a tab and single blanks past it, the stretch beginning past it.
        extract("stretches_past_byte_128", {"3", "7"},
                lines({std::string(112, 'p') + " w KQkq - c0 a bbbbbbbb tail", std::string(120, 'p') + " w KQkq -\tc0 a b",
                       std::string(120, 'p') + " w KQkq - c0 a b"}),
                lines({"KQkq - c0 a bbbbbbbb", "KQkq - c0 a b", "KQkq - c0 a b"}), 3, 15, 3),
        extract("stretch_beginning_past_byte_128", {"8", "9"}, lines({std::string(120, 'p') + " a b c d e f g h i"}),
                lines({"g h"}), 1, 2, 1),
        // Tokens 6 to 12 beginning past byte 64, and within the first 64.
        extract("many_tokens_before_the_stretch", {"6", "12"},
                lines({std::string(80, 'p') + " a b c d e f g h i j k " + std::string(70, 'x'),
                       std::string(30, 'p') + " a b c d e f g h i j k"}),
                lines({"e f g h i j k", "e f g h i j k"}), 2, 14, 2),
        // Fewer tokens than asked for, the stretch exactly 64 bytes with 64 left or 63 and less.
        extract("stretch_to_the_end_of_the_line", {"2", "100"},
                lines({"a " + std::string(62, 'b') + " c", "a " + std::string(61, 'b') + " c"}),
                lines({std::string(62, 'b') + " c", std::string(61, 'b') + " c"}), 2, 4, 2),
        extract("first_token_of_long_records", {"1"},
                lines({std::string(40, 'p') + " w KQkq - c0 a b " + std::string(60, 'x'),
                       std::string(70, 'p') + " w KQkq - c0 a b"}),
                lines({std::string(40, 'p'), std::string(70, 'p')}), 2, 2, 2),
        extract("empty_input", {"1"}, "", "", 0, 0, 0),
        extract("carriage_return_endings_and_unended_last_line", {"2"}, "a b\rc d\r\re f", lines({"b", "d", "", "f"}),
                4, 3, 3),
        // Numbers are truncated toward zero, after trailing blanks and one "f" or "d" go.
        extract("fractions_and_number_forms", {"2.9", " 3f "}, lines({"a b c d"}), lines({"b c"}), 1, 2, 1),
        extract("exponent_form", {"1e0", "2E0"}, lines({"a b c"}), lines({"a b"}), 1, 2, 1),
    };
    // Refused numbers: the range is tested on the second number first, then the order,
    // then the first number; no file is created.
    const std::vector<std::pair<std::vector<std::string>, std::string>> refusals = {
        {{"0"}, range},          {{"101"}, range},        {{"-0.5"}, range},      {{"1e3"}, range},
        {{"0", "5"}, range},     {{"3", "101"}, range},   {{"101", "101"}, range}, {{"5", "3"}, decreasing},
        {{"150", "90"}, decreasing}, {{"-5", "-3"}, range}, {{"x"}, numberFormat}, {{""}, numberFormat},
        {{"5ff"}, numberFormat}, {{"0", "x"}, numberFormat}, {{"x", "101"}, numberFormat},
    };
    int n = 0;
    for (const auto& [numbers, console] : refusals) {
        std::vector<std::string> args = {"alpha.epd"};
        args.insert(args.end(), numbers.begin(), numbers.end());
        cases.push_back({.name = "refused_numbers_" + std::to_string(++n), .program = "Mistrawl", .args = args,
                         .inputs = {{"alpha.epd", records}}, .console = console, .status = 1, .absent = {"tklist"}});
    }
    // Read through the file and through a pipe.
    cases.push_back({.name = "large_file", .build = [](Case& c) {
                         const LargeFile f;
                         c = extract("large_file", {"3", "7"}, f.input, f.expected, f.inputLines, f.tokens, f.outputLines);
                     }});
    cases.push_back({.name = "large_file_through_a_pipe", .build = [](Case& c) {
                         const LargeFile f;
                         c = extract("large_file_through_a_pipe", {"3", "7"}, "", f.expected, f.inputLines, f.tokens,
                                     f.outputLines);
                         c.args = {"/dev/stdin", "3", "7"};
                         c.inputs = {};
                         c.stdinPipe = f.input;
                     }});
    return cases;
}

}  // namespace

E2E_CASES(Mistrawl);
