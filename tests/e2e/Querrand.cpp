// Querrand: the "idlist" side list, one line per input line.
#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>

#include "runner.hpp"

using namespace e2e;

namespace {

const std::string usage =
    messages({"\nQuerrand.exe 1.05", "\nsyntax: Querrand filename.epd [startNumber]", "\noutput: idlist"});

std::string summary(const std::string& input, int lines, int ids) {
    return messages({"\nNumber of lines in " + input + " = " + std::to_string(lines),
                     "\nNumber of lines in idlist = " + std::to_string(lines),
                     "\nNumber of opcodes in idlist = " + std::to_string(ids),
                     "\nfinished: be sure to rename/copy idlist"});
}

const std::string numberFormat = messages({"\nNumberFormat error!", "line number 0", ""});
const std::string bom = "\xEF\xBB\xBF";
const std::string rec = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3";
const std::string kings = "8/8/8/8/8/8/8/K6k w - -";

// A file of megabytes, read in pieces that number their records from the records of the
// pieces before them: records and other lines of every kind, every ending, the ids from
// 999000 on gaining a digit along the way; and its idlist.
struct LargeFile {
    std::string input, expected;
    int lineCount = 0, ids = 0;
    LargeFile() {
        const std::string inputs[] = {"  " + rec + " bm d5; ", "", "a b c", " \t ", bom + kings, kings + "\tid \"x\";",
                                      bom, "a\x0b" "b c d"};
        const bool record[] = {true, false, false, false, true, true, false, false};
        const std::string endings[] = {"\r\n", "\n", "\r\n"};
        std::int64_t id = 999'000;
        for (int i = 0; i < 150'000; ++i) {
            const int kind = (i * 7 + i / 3) % 8;
            input += inputs[kind] + endings[i % 3];
            ++lineCount;
            if (record[kind]) {
                expected += "id \"" + std::to_string(id++) + "\";\r\n";
                ++ids;
            } else {
                expected += "\r\n";
            }
        }
    }
};

std::vector<Case> QuerrandCases() {
    std::vector<Case> cases = {
        {.name = "no_arguments_prints_usage", .program = "Querrand", .args = {}, .console = usage, .status = 1,
         .absent = {"idlist"}},
        {.name = "three_arguments_print_usage", .program = "Querrand", .args = {"a.epd", "1", "2"},
         .inputs = {{"a.epd", rec + "\r\n"}}, .console = usage, .status = 1, .absent = {"idlist"}},
        {.name = "records_get_ids_other_lines_empty", .program = "Querrand", .args = {"alpha.epd"},
         .inputs = {{"alpha.epd", "  " + rec + " bm d5; \r\n" +  // a record, trimmed or not
                                      "\r\n" +                   // blank
                                      "a b c\r\n" +              // three tokens
                                      " \t \r\n" +               // blank after trimming
                                      bom + kings + "\r\n" +     // a record behind a byte-order mark
                                      kings + "\tid \"old\";\r\n" +  // an existing id stays unread
                                      bom + "\r\n" +             // only a byte-order mark
                                      "x\r\n" +                  // one token
                                      "a\x0b" "b c d\r\n" +     // code 11 is no separator: three tokens
                                      bom + " a b c\r\n"}},      // three tokens once the mark is gone
         .console = summary("alpha.epd", 10, 3),
         .outputs = {{"idlist", lines({"id \"1\";", "", "", "", "id \"2\";", "id \"3\";", "", "", "", ""})}}},
        {.name = "four_tokens_of_any_kind_are_a_record", .program = "Querrand", .args = {"f.epd"},
         .inputs = {{"f.epd", "a\fb\tc d\r\n1 2 3 4 5 6\r\n"}}, .console = summary("f.epd", 2, 2),
         .outputs = {{"idlist", lines({"id \"1\";", "id \"2\";"})}}},
        {.name = "start_number_zero", .program = "Querrand", .args = {"z.epd", "0"},
         .inputs = {{"z.epd", lines({kings, "", kings})}}, .console = summary("z.epd", 3, 2),
         .outputs = {{"idlist", lines({"id \"0\";", "", "id \"1\";"})}}},
        {.name = "start_number_negative", .program = "Querrand", .args = {"n.epd", "-5"},
         .inputs = {{"n.epd", lines({kings, kings, kings, kings, kings, kings})}}, .console = summary("n.epd", 6, 6),
         .outputs = {{"idlist", lines({"id \"-5\";", "id \"-4\";", "id \"-3\";", "id \"-2\";", "id \"-1\";",
                                       "id \"0\";"})}}},
        {.name = "start_number_with_leading_zeros", .program = "Querrand", .args = {"n.epd", "007"},
         .inputs = {{"n.epd", kings}}, .console = summary("n.epd", 1, 1), .outputs = {{"idlist", lines({"id \"7\";"})}}},
        {.name = "lowest_start_number", .program = "Querrand", .args = {"n.epd", "-2147483648"},
         .inputs = {{"n.epd", lines({kings, kings})}}, .console = summary("n.epd", 2, 2),
         .outputs = {{"idlist", lines({"id \"-2147483648\";", "id \"-2147483647\";"})}}},
        // Ids keep running up past the 32-bit limit rather than turning negative.
        {.name = "ids_run_past_the_32_bit_limit", .program = "Querrand", .args = {"n.epd", "2147483646"},
         .inputs = {{"n.epd", lines({kings, kings, kings})}}, .console = summary("n.epd", 3, 3),
         .outputs = {{"idlist", lines({"id \"2147483646\";", "id \"2147483647\";", "id \"2147483648\";"})}}},
        {.name = "empty_input", .program = "Querrand", .args = {"e.epd"}, .inputs = {{"e.epd", ""}},
         .console = summary("e.epd", 0, 0), .outputs = {{"idlist", ""}}},
        {.name = "missing_input_leaves_an_empty_list", .program = "Querrand", .args = {"none.epd"},
         .console = messages({"File not found!"}), .status = 1, .outputs = {{"idlist", ""}}},
        {.name = "input_named_like_the_list", .program = "Querrand", .args = {"IDList"},
         .inputs = {{"IDList", kings + "\r\n"}}, .console = messages({"\nInput filename conflicts with an output filename."}),
         .status = 1, .absent = {"idlist"}},
        {.name = "input_that_is_the_list_by_link", .program = "Querrand", .args = {"link.epd"},
         .inputs = {{"idlist", kings + "\r\n"}}, .console = messages({"\nInput filename conflicts with an output filename."}),
         .status = 1, .outputs = {{"idlist", kings + "\r\n"}},
         .setup = [](const std::string& dir) { std::filesystem::create_symlink("idlist", dir + "/link.epd"); }},
        {.name = "full_disk_is_reported_not_summarised", .program = "Querrand", .args = {"a.epd"},
         .inputs = {{"a.epd", kings + "\r\n"}}, .console = "", .status = 1, .stderrHas = "idlist",
         .setup = [](const std::string& dir) { std::filesystem::create_symlink("/dev/full", dir + "/idlist"); }},
    };
    // A malformed start number is refused before any file is created.
    for (auto [tag, number] : {std::pair{"plus_sign", "+5"}, {"leading_blank", " 5"}, {"trailing_blank", "5 "},
                               {"point", "5.0"}, {"beyond_32_bits", "2147483648"}, {"below_32_bits", "-2147483649"},
                               {"empty", ""}, {"minus_alone", "-"}, {"exponent", "1e3"}}) {
        cases.push_back({.name = std::string("malformed_start_number_") + tag, .program = "Querrand",
                         .args = {"a.epd", number}, .inputs = {{"a.epd", kings + "\r\n"}}, .console = numberFormat,
                         .status = 1, .absent = {"idlist"}});
    }
    // Ids that gain a digit, and a negative start that runs up through zero; a blank
    // line between takes no id.
    for (auto [start, a, b, c] : {std::tuple{"8", "8", "9", "10"}, {"99", "99", "100", "101"},
                                  {"1999", "1999", "2000", "2001"}, {"-2", "-2", "-1", "0"}}) {
        cases.push_back({.name = std::string("ids_counted_on_from_") + (start[0] == '-' ? "minus_" : "") +
                                 (start[0] == '-' ? start + 1 : start),
                         .program = "Querrand", .args = {"c.epd", start},
                         .inputs = {{"c.epd", lines({kings, "", kings, kings})}}, .console = summary("c.epd", 4, 3),
                         .outputs = {{"idlist", lines({std::string("id \"") + a + "\";", "",
                                                       std::string("id \"") + b + "\";",
                                                       std::string("id \"") + c + "\";"})}}});
    }
    {
        // Tokens are counted from blocks of 32 and 64 bytes: the fourth token begins, or
        // the line ends, on either side of those sizes; runs of separators among them.
        std::string in, out;  // CR LF ended lines
        int count = 0, id = 0;
        for (std::size_t k : {20u, 25u, 26u, 27u, 28u, 57u, 58u, 59u, 60u, 61u, 90u}) {
            in += lines({std::string(k, 'p') + " w - -",            // four tokens, the fourth at k + 5
                         std::string(k, 'p') + " w -",              // three
                         "a\tb\f" + std::string(k, 'c'),            // three, the last one long
                         std::string(1, 'a').append(k, ' ') + "b\t\tc\f d"});  // four, far apart
            out += lines({"id \"" + std::to_string(id + 1) + "\";", "", "", "id \"" + std::to_string(id + 2) + "\";"});
            count += 4;
            id += 2;
        }
        cases.push_back({.name = "token_counts_around_the_block_sizes", .program = "Querrand", .args = {"b.epd"},
                         .inputs = {{"b.epd", in}}, .console = summary("b.epd", count, id),
                         .outputs = {{"idlist", out}}});
    }
    // The same lines under each line ending, with and without a final ending.
    for (auto [tag, ending] : {std::pair{"lf", "\n"}, {"cr", "\r"}, {"crlf", "\r\n"}}) {
        for (bool finalEnding : {true, false}) {
            std::string input = kings + ending + ending + rec + (finalEnding ? ending : "");
            cases.push_back({.name = std::string("line_endings_") + tag + (finalEnding ? "_final" : "_unended"),
                             .program = "Querrand", .args = {"le.epd"}, .inputs = {{"le.epd", input}},
                             .console = summary("le.epd", 3, 2),
                             .outputs = {{"idlist", lines({"id \"1\";", "", "id \"2\";"})}}});
        }
    }
    // Read through the file and through a pipe.
    cases.push_back({.name = "large_file", .build = [](Case& c) {
                         const LargeFile f;
                         c = {.name = "large_file", .program = "Querrand", .args = {"alpha.epd", "999000"},
                              .inputs = {{"alpha.epd", f.input}}, .console = summary("alpha.epd", f.lineCount, f.ids),
                              .outputs = {{"idlist", f.expected}}};
                     }});
    cases.push_back({.name = "large_file_through_a_pipe", .build = [](Case& c) {
                         const LargeFile f;
                         c = {.name = "large_file_through_a_pipe", .program = "Querrand",
                              .args = {"/dev/stdin", "999000"}, .console = summary("/dev/stdin", f.lineCount, f.ids),
                              .outputs = {{"idlist", f.expected}}, .stdinPipe = f.input};
                     }});
    return cases;
}

}  // namespace

E2E_CASES(Querrand);
