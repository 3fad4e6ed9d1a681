// Quiraft: the "smlist" side list of the moves of every game of a PGN file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "realgames.hpp"
#include "runner.hpp"

using namespace e2e;

namespace {

const std::string usage = messages(
    {"\nQuiraft.exe 1.08", "\nsyntax: Quiraft filename.pgn", "\nexample: Quiraft alpha.pgn", "\noutput: smlist"});
const std::string bom = "\xEF\xBB\xBF";

std::string summary(const std::string& input, int games, int listLines) {
    return messages({"\nNumber of games in " + input + " is " + std::to_string(games),
                     "\nNumber of lines in smlist is " + std::to_string(listLines),
                     "\nfinished: be sure to rename/copy smlist"});
}

// A PGN file of the given lines, each ended with CR LF.
std::string pgn(std::initializer_list<std::string> ls) { return lines(ls); }

// n copies of a line, each ended with CR LF.
std::string repeatedLine(const std::string& line, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += line + "\r\n";
    return s;
}

Case list(std::string name, const std::string& input, int games, const std::string& smlist, int listLines) {
    return {.name = std::move(name), .program = "Quiraft", .args = {"g.pgn"}, .inputs = {{"g.pgn", input}},
            .console = summary("g.pgn", games, listLines), .outputs = {{"smlist", smlist}}};
}

Case refused(std::string name, const std::string& input, const std::string& console, const std::string& smlist) {
    return {.name = std::move(name), .program = "Quiraft", .args = {"g.pgn"}, .inputs = {{"g.pgn", input}},
            .console = console, .status = 1, .outputs = {{"smlist", smlist}}};
}

const std::string arrayIndex = "Array Index Out of Bounds error!";

// count games of five kinds in turn, each with all its lines ended alike (CR LF, LF or
// CR, in turn): the input, its lines, and the list of their moves, each game's lines
// followed by the two empty lines the next "[Event" line writes, but the last game's.
struct ManyGames {
    std::string input, list;
    int inputLines = 0, listLines = 0;

    explicit ManyGames(int count) {
        const std::string fen = "[FEN \"8/8/8/8/8/8/8/K6k b - - 0 1\"]";
        const std::string endings[] = {"\r\n", "\n", "\r"};
        for (int g = 0; g < count; ++g) {
            const std::string event = "[Event \"G" + std::to_string(g) + "\"]";
            std::vector<std::string> in, out;
            switch (g % 5) {
                case 0:  // a comment over two lines, a variation
                    in = {event, "[Site \"x\"]", "", "1. e4 e5 2. Nf3 {a comment",
                          "over two lines} Nc6 3. Bb5 (3. Bc4 Bc5) a6 *", ""};
                    out = {"sm 1W. e4;", "sm 1B. e5;", "sm 2W. Nf3;", "sm 2B. Nc6;", "sm 3W. Bb5;", "sm 3B. a6;"};
                    break;
                case 1:  // Black moves first
                    in = {event, fen, "", "1... Kb7 2. Ka2 Kc7 *", ""};
                    out = {"sm 1B. Kb7;", "sm 2W. Ka2;", "sm 2B. Kc7;"};
                    break;
                case 2:  // Black to move set after moves were stored
                    in = {event, "", "1. d4 d5 2. c4", fen, "e6 3. Nc3 *", ""};
                    out = {"sm 1B. d5;", "sm 2W. d4;", "sm 2B. e6;", "sm 3W. c4;"};
                    break;
                case 3:  // a comment the game leaves open
                    in = {event, "[Site \"x\"]", "", "1. e4 {never closed", ""};
                    out = {"sm 1W. e4;"};
                    break;
                default:  // a mark before the "[Event" line, moves written without blanks
                    in = {bom + event, "", "1.e4 e5 2.Nf3!? Nc6?? 3.Bb5 $1 a6 1/2-1/2", ""};
                    out = {"sm 1W. e4;", "sm 1B. e5;", "sm 2W. Nf3;", "sm 2B. Nc6;", "sm 3W. Bb5;", "sm 3B. a6;"};
                    break;
            }
            for (const std::string& line : in) input += line + endings[g % 3];
            inputLines += static_cast<int>(in.size());
            for (const std::string& line : out) list += line + "\r\n";
            listLines += static_cast<int>(out.size());
            if (g + 1 < count) {
                list += "\r\n\r\n";
                listLines += 2;
            }
        }
    }
};

std::vector<Case> QuiraftCases() {
    std::vector<Case> cases = {
        {.name = "no_arguments_prints_usage", .program = "Quiraft", .console = usage, .status = 1,
         .absent = {"smlist"}},
        {.name = "two_arguments_print_usage", .program = "Quiraft", .args = {"a.pgn", "b.pgn"},
         .inputs = {{"a.pgn", "1. e4 *\r\n"}}, .console = usage, .status = 1, .absent = {"smlist"}},
        {.name = "input_named_like_the_list", .program = "Quiraft", .args = {"SMList"},
         .inputs = {{"SMList", "1. e4 *\r\n"}},
         .console = messages({"\nInput filename conflicts with an output filename."}), .status = 1,
         .absent = {"smlist"}},
        {.name = "missing_input_leaves_an_empty_list", .program = "Quiraft", .args = {"none.pgn"},
         .console = messages({"\nFileNotFound exception!", "Check that correct filename is an input parameter."}),
         .status = 1, .outputs = {{"smlist", ""}}},
        {.name = "full_disk_is_reported_not_summarised", .program = "Quiraft", .args = {"g.pgn"},
         .inputs = {{"g.pgn", "1. e4 *\r\n"}}, .console = "", .status = 1, .stderrHas = "smlist",
         .setup = [](const std::string& dir) { std::filesystem::create_symlink("/dev/full", dir + "/smlist"); }},

        list("empty_input", "", 0, lines({""}), 1),
        list("one_game_with_tag_pairs",
             pgn({"[Event \"Casual game\"]", "[Site \"?\"]", "[White \"Paul Morphy\"]", "[Black \"?\"]",
                  "[Result \"1-0\"]", "", "1. e4 e5 2. Nf3 Nc6 {good} 3. Bb5 a6 1-0"}),
             1, lines({"sm 1W. e4;", "sm 1B. e5;", "sm 2W. Nf3;", "sm 2B. Nc6;", "sm 3W. Bb5;", "sm 3B. a6;", ""}), 7),
        // Two empty lines after every game but the last, one after the last.
        list("two_games", pgn({"[Event \"A\"]", "", "1. d4 d5 *", "", "[Event \"B\"]", "", "1. c4 *"}), 2,
             lines({"sm 1W. d4;", "sm 1B. d5;", "", "", "sm 1W. c4;", ""}), 6),
        // Black first: each Black move is followed by the White move of the next number;
        // only the game with "b" in its FEN text is written so, and numbering starts at 1.
        list("fen_with_black_to_move",
             pgn({"[Event \"A\"]", "[FEN \"8/8/8/8/8/8/8/K6k b - - 0 40\"]", "1... e5 2. Nf3 Nc6 3. d4 *",
                  "[Event \"B\"]", "1. e4 *", "[Event \"C\"]", "[FEN \"8/8/8/8/8/8/8/K6k w - - 0 1\"]",
                  "1. Kb2 Kg7 *"}),
             3,
             lines({"sm 1B. e5;", "sm 2W. Nf3;", "sm 2B. Nc6;", "sm 3W. d4;", "", "", "sm 1W. e4;", "", "",
                    "sm 1W. Kb2;", "sm 1B. Kg7;", ""}),
             12),
        list("fen_with_black_to_move_ending_on_a_black_move",
             pgn({"[Event \"A\"]", "[FEN \"8/8/8/8/8/8/8/K6k b - - 0 1\"]", "1... e5 2. Nf3 c5"}), 1,
             lines({"sm 1B. e5;", "sm 2W. Nf3;", "sm 2B. c5;", ""}), 4),
        // Black to move set after a White move: the lines are made anew in Black-first
        // order, so White's last move finds no Black move before it and is not written
        // (nor counted).
        list("fen_with_black_to_move_after_moves",
             pgn({"[Event \"A\"]", "1. e4", "[FEN \"8/8/8/8/8/8/8/K6k b - - 0 1\"]", "e5 2. Nf3 *",
                  "[Event \"B\"]", "1. d4 d5 2. c4", "[FEN \"8/8/8/8/8/8/8/K6k b - - 0 1\"]", "e6 Nc3 Nf6 *"}),
             2,
             lines({"sm 1B. e5;", "sm 2W. e4;", "", "", "sm 1B. d5;", "sm 2W. d4;", "sm 2B. e6;", "sm 3W. c4;",
                    "sm 3B. Nf6;", "sm 4W. Nc3;", ""}),
             11),
        // Moves of every length, in the middle and at the end of lines, one longer than
        // 64 bytes and one that starts before the 64th byte of its line and ends after.
        list("moves_of_every_length",
             pgn({"1. a", "b abc abcdefg", "abcdefgh abcdefghijklmno", "abcdefghijklmnop abcdefghijklmnopq",
                  "2. " + std::string(70, 'x') + " y", "3. " + std::string(60, 'z') + "! " + std::string(10, 'w')}),
             0,
             lines({"sm 1W. a;", "sm 1B. b;", "sm 2W. abc;", "sm 2B. abcdefg;", "sm 3W. abcdefgh;",
                    "sm 3B. abcdefghijklmno;", "sm 4W. abcdefghijklmnop;", "sm 4B. abcdefghijklmnopq;",
                    "sm 5W. " + std::string(70, 'x') + ";", "sm 5B. y;", "sm 6W. " + std::string(60, 'z') + ";",
                    "sm 6B. " + std::string(10, 'w') + ";", ""}),
             13),
        // Move numbers written onto the moves, "..." forms, and a move number alone.
        list("moves_without_blanks_and_ellipses",
             pgn({"[Event \"E\"]", "1.e4 e5 2.Nf3 {x} 2...Nc6 3.Bb5 3... a6 ... 4.Ba4 ...Nf6 1...2...O-O"}), 1,
             lines({"sm 1W. e4;", "sm 1B. e5;", "sm 2W. Nf3;", "sm 2B. Nc6;", "sm 3W. Bb5;", "sm 3B. a6;",
                    "sm 4W. Ba4;", "sm 4B. Nf6;", "sm 5W. O-O;", ""}),
             10),
        list("suffixes_glyphs_and_numeric_glyphs",
             pgn({"[Event \"E\"]", "1. e4! e5? 2. Nf3!? Nc6?! 3. Bb5!! a6?? 4. Ba4!!! $14 $1",
                  "+/- -/+ +/= =/+ +- -+ += =+ !! ?? !? ?! = ~ ! ? N Nf6 5. a! b? *"}),
             1,
             lines({"sm 1W. e4;", "sm 1B. e5;", "sm 2W. Nf3;", "sm 2B. Nc6;", "sm 3W. Bb5;", "sm 3B. a6;",
                    "sm 4W. Ba4;", "sm 4B. Nf6;", "sm 5W. a;", "sm 5B. b;", ""}),
             11),
        list("tokens_near_the_glyphs_are_moves", pgn({"1. =- -= 2. +/+ ~~ 3. -/= NN"}), 0,
             lines({"sm 1W. =-;", "sm 1B. -=;", "sm 2W. +/+;", "sm 2B. ~~;", "sm 3W. -/=;", "sm 3B. NN;", ""}), 7),
        list("results_and_numbers_are_no_moves", pgn({"1. e4 1-0 0-1 1/2-1/2 * 2. 3.. e5.", "d5"}), 0,
             lines({"sm 1W. e4;", "sm 1B. d5;", ""}), 3),
        // Nothing inside a variation or a comment is a move, also over several lines; the
        // token after the closing one is read again.
        list("variation_and_comment_over_several_lines",
             pgn({"[Event \"E\"]", "1. e4 e5 (1... c5 2. Nf3", "{a comment", "over lines} d6) 2. Nf3 {short} Nc6 *"}),
             1, lines({"sm 1W. e4;", "sm 1B. e5;", "sm 2W. Nf3;", "sm 2B. Nc6;", ""}), 5),
        list("nested_variations",
             pgn({"[Event \"E\"]", "1. e4 (1. d4 (1. c4 c5) d5 (1... Nf6)) e5 (1... c5 (1... e6)) *"}), 1,
             lines({"sm 1W. e4;", "sm 1B. e5;", ""}), 3),
        // good}) closes the comment and the variation; a parenthesis inside a comment opens
        // nothing; a brace inside a token is not seen.
        list("brackets_inside_tokens",
             pgn({"[Event \"E\"]", "1. e4 (1. d4 {good}) e5 2. Nf3 {see (below)} Nc6 3. x{y *"}), 1,
             lines({"sm 1W. e4;", "sm 1B. e5;", "sm 2W. Nf3;", "sm 2B. Nc6;", "sm 3W. x{y;", ""}), 6),
        // A tag line inside a comment is comment; its closing brace still counts.
        list("tag_line_inside_a_comment", pgn({"[Event \"E\"]", "1. e4 {a comment", "[Site \"inside\"] ends} e5 *"}),
             1, lines({"sm 1W. e4;", "sm 1B. e5;", ""}), 3),
        // An "[Event" line begins a new game even inside a comment left open.
        list("event_line_inside_an_open_comment",
             pgn({"[Event \"One\"]", "1. e4 {never closed", "[Event \"Two\"]", "1. d4 d5 *"}), 2,
             lines({"sm 1W. e4;", "", "", "sm 1W. d4;", "sm 1B. d5;", ""}), 6),
        // An "[FEN" line is read inside a variation: Black moves first, White's e4 second.
        list("fen_line_inside_a_variation",
             pgn({"[Event \"E\"]", "1. e4 (1. d4", "[FEN \"8/8/8/8/8/8/8/K6k b - - 0 1\"]", "d5) e5 *"}), 1,
             lines({"sm 1B. e5;", "sm 2W. e4;", ""}), 3),
        list("moves_before_the_first_event_are_dropped", pgn({"1. a3 a6", "[Event \"E\"]", "1. h3 *"}), 1,
             lines({"sm 1W. h3;", ""}), 2),
        list("file_without_event_lines_is_one_game", pgn({"1. e4 e5", "2. Nf3 *"}), 0,
             lines({"sm 1W. e4;", "sm 1B. e5;", "sm 2W. Nf3;", ""}), 4),
        list("byte_order_mark_before_the_event_line", bom + pgn({"[Event \"E\"]", "1. e4 *"}), 1,
             lines({"sm 1W. e4;", ""}), 2),
        // Only the whole token "[Event", in its letter case, begins a game, also after a
        // mark on a later line; other first tokens with "[" are tag lines.
        list("event_token_exact_and_marks_on_later_lines",
             pgn({"[Event \"A\"]", "1. e4", "[event \"B\"]", "[Event\"C\"]", bom + "e5",
                  bom + "[Event \"D\"]", "1. d4"}),
             2, lines({"sm 1W. e4;", "sm 1B. e5;", "", "", "sm 1W. d4;", ""}), 6),
        list("carriage_return_endings_and_unended_last_line", "[Event \"E\"]\r1. e4\r\re5\r[Event \"F\"]\n1. d4", 2,
             lines({"sm 1W. e4;", "sm 1B. e5;", "", "", "sm 1W. d4;", ""}), 6),
        // A "..." taken off the front of a line's first token leaves "[Event": a game begins.
        list("ellipsis_before_an_event_tag_starts_a_game",
             pgn({"[Event \"A\"]", "1. e4", "1...[Event \"B\"]", "1. d4 *"}), 2,
             lines({"sm 1W. e4;", "", "", "sm 1W. d4;", ""}), 5),
        list("tabs_and_high_bytes", pgn({"[Event\t\"\xE9\"]", "1.\te4\xE9\f e5"}), 1,
             lines({"sm 1W. e4\xE9;", "sm 1B. e5;", ""}), 3),
        // An "[FEN" line without a side to move is reported and passed over as a tag
        // line; the games after it are read and written all the same.
        {.name = "fen_line_without_side_to_move", .program = "Quiraft", .args = {"g.pgn"},
         .inputs = {{"g.pgn", pgn({"[Event \"E\"]", "[FEN \"8/8/8/8/8/8/8/K6k\"]", "1. e4 *", "[Event \"F\"]",
                                   "[FEN", "1. d4 d5 *"})}},
         .console = messages({"no such element", "no such element"}) + summary("g.pgn", 2, 6),
         .outputs = {{"smlist", lines({"sm 1W. e4;", "", "", "sm 1W. d4;", "sm 1B. d5;", ""})}}},
    };

    // 600 moves of each side fit; the 601st White move stops the run at its line, with
    // the earlier games in the list.
    std::string sixHundred = "[Event \"Long\"]\r\n";
    std::string sixHundredList;
    for (int i = 1; i <= 600; ++i) {
        sixHundred += std::to_string(i) + ". a b\r\n";
        sixHundredList += lines({"sm " + std::to_string(i) + "W. a;", "sm " + std::to_string(i) + "B. b;"});
    }
    cases.push_back(list("six_hundred_moves_of_each_side", sixHundred, 1, sixHundredList + lines({""}), 1201));
    cases.push_back(refused("white_move_601",
                            pgn({"[Event \"Short\"]", "1. e4 *"}) + sixHundred + pgn({"601. z", "[Event \"After\"]"}),
                            messages({arrayIndex, "line number 604", "601. z"}), lines({"sm 1W. e4;", "", ""})));
    cases.push_back(refused("black_move_601",
                            pgn({"[Event \"F\"]", "[FEN \"8/8/8/8/8/8/8/K6k b - - 0 1\"]"}) + repeatedLine("x y", 600) +
                                pgn({"1... z", "w"}),
                            messages({arrayIndex, "line number 603", "1... z"}), ""));

    // The 601st White move in a line of 22 moves, the sides' counts past 584 at its start.
    std::string longLines = "[Event \"Long\"]\r\n";
    for (int line = 0; line < 59; ++line) {
        for (int i = 1; i <= 10; ++i) longLines += std::to_string(10 * line + i) + ". a b ";
        longLines += "\r\n";
    }
    std::string lastLine;
    for (int i = 591; i <= 600; ++i) lastLine += std::to_string(i) + ". a b ";
    lastLine += "601. z y";
    cases.push_back(refused("white_move_601_in_a_long_line",
                            pgn({"[Event \"Short\"]", "1. e4 *"}) + longLines + pgn({lastLine, "[Event \"After\"]"}),
                            messages({arrayIndex, "line number 63", lastLine}), lines({"sm 1W. e4;", "", ""})));

    // Tokens of 1 to 17 bytes one after another in one line of some 900 bytes, with
    // move numbers between them and every separator, so that tokens begin, end and go
    // on at every place of the 64-byte steps.
    {
        std::string line, expected;
        int listLines = 0;
        const std::string separators[] = {" ", " ", " ", "\t", "  ", "\f"};
        for (int i = 1; i <= 40; ++i) {
            line += std::to_string(i) + "." + separators[i % 6];
            for (int side = 0; side < 2; ++side) {
                const std::size_t length = 1 + (3 * i + 5 * side) % 17;
                std::string move(length, static_cast<char>('a' + (i + side) % 8));
                move[0] = "abcdefghKQRBO"[(i + 3 * side) % 13];
                line += move + separators[(i + side + 1) % 6];
                expected += lines({"sm " + std::to_string(i) + (side == 0 ? "W. " : "B. ") + move + ";"});
                ++listLines;
            }
        }
        cases.push_back(list("tokens_at_every_place_of_the_steps", pgn({"[Event \"E\"]", line}), 1,
                             expected + lines({""}),
                             listLines + 1));
    }
    // Lines of 63 to 129 bytes, each ending with a one-byte move right at its end.
    {
        std::string input, expected;
        int n = 0;
        for (std::size_t length : {63, 64, 65, 79, 80, 81, 127, 128, 129}) {
            ++n;
            const std::string number = std::to_string(n) + ". ";
            const std::string filler(length - number.size() - 2, 'c');
            input += number + filler + " d\r\n";
            expected += lines({"sm " + std::to_string(n) + "W. " + filler + ";", "sm " + std::to_string(n) + "B. d;"});
        }
        cases.push_back(list("lines_ending_at_the_steps_bounds", input, 0, expected + lines({""}), 19));
    }
    // A comment, a variation and a move number that each begin at byte 63 of their line
    // and go on past it.
    cases.push_back(list("tokens_going_on_past_a_step",
                         pgn({"1. " + std::string(59, 'a') + " {x y} b", "2. " + std::string(59, 'e') + " (x y) f",
                              "3. " + std::string(58, 'g') + " 12. h"}),
                         0,
                         lines({"sm 1W. " + std::string(59, 'a') + ";", "sm 1B. b;", "sm 2W. " + std::string(59, 'e') + ";",
                                "sm 2B. f;", "sm 3W. " + std::string(58, 'g') + ";", "sm 3B. h;", ""}),
                         7));
    // The last line, not ended, longer than a step: the bytes after it are not there to read.
    cases.push_back(list("unended_last_line_longer_than_a_step",
                         "[Event \"E\"]\r\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 8. c3 O-O",
                         1,
                         lines({"sm 1W. e4;", "sm 1B. e5;", "sm 2W. Nf3;", "sm 2B. Nc6;", "sm 3W. Bb5;", "sm 3B. a6;",
                                "sm 4W. Ba4;", "sm 4B. Nf6;", "sm 5W. O-O;", "sm 5B. Be7;", "sm 6W. Re1;", "sm 6B. b5;",
                                "sm 7W. Bb3;", "sm 7B. d6;", "sm 8W. c3;", "sm 8B. O-O;", ""}),
                         17));

    // 2000 counted lines a game: the line or the end of the input that would be the
    // 2001st stops the run. The "[Event" line is the first line of its game and the
    // last counted for the game before; lines before the first one are counted from 0.
    cases.push_back(list("game_of_1999_lines_at_the_end",
                         pgn({"[Event \"E\"]", "1. e4 *"}) + repeatedLine("", 1997), 1, lines({"sm 1W. e4;", ""}), 2));
    cases.push_back(refused("game_of_2000_lines_at_the_end",
                            pgn({"[Event \"A\"]", "1. d4 *", "[Event \"B\"]"}) + repeatedLine("", 1998) + "1. e4 *",
                            messages({arrayIndex, "line number 2002", "1. e4 *"}), lines({"sm 1W. d4;", "", ""})));
    cases.push_back(refused("game_of_2000_lines_before_the_next_event",
                            pgn({"[Event \"A\"]", "1. d4 *"}) + repeatedLine("", 1998) + pgn({"[Event \"B\"]", "1. e4"}),
                            messages({arrayIndex, "line number 2001", "[Event \"B\"]"}), ""));
    cases.push_back(list("1999_lines_before_the_first_event", repeatedLine(" ", 1999) + pgn({"[Event \"E\"]", "1. e4"}),
                         1, lines({"sm 1W. e4;", ""}), 2));
    cases.push_back(refused("2000_lines_before_the_first_event",
                            repeatedLine("[Site \"x\"]", 2000) + pgn({"[Event \"E\"]", "1. e4"}),
                            messages({arrayIndex, "line number 2001", "[Event \"E\"]"}), ""));

    // Files of megabytes, read in pieces that begin at games (and more than the reader
    // holds at once): games of five kinds in turn, every line ending, a mark before some
    // "[Event" lines, a comment left open at a game's end; the same through a pipe.
    cases.push_back({.name = "many_games", .build = [](Case& c) {
                         ManyGames games(70'000);
                         c = list("many_games", games.input, 70'000, games.list + lines({""}), games.listLines + 1);
                     }});
    cases.push_back({.name = "many_games_through_a_pipe", .build = [](Case& c) {
                         ManyGames games(70'000);
                         c = list("many_games_through_a_pipe", "", 70'000, games.list + lines({""}), games.listLines + 1);
                         c.args = {"/dev/stdin"};
                         c.inputs = {};
                         c.stdinPipe = games.input;
                         c.console = summary("/dev/stdin", 70'000, games.listLines + 1);
                     }});
    // A stop or a report deep in such a file comes at the same line as in a short one.
    cases.push_back({.name = "white_move_601_in_a_large_file", .build = [](Case& c) {
                         ManyGames before(6'000), after(6'000);
                         std::string longGame = "[Event \"Long\"]\r\n";
                         for (int i = 1; i <= 600; ++i) longGame += std::to_string(i) + ". a b\r\n";
                         longGame += "601. z\r\n";
                         c = refused("white_move_601_in_a_large_file", before.input + longGame + after.input,
                                     messages({arrayIndex, "line number " + std::to_string(before.inputLines + 602),
                                               "601. z"}),
                                     before.list + lines({"", ""}));
                     }});
    cases.push_back({.name = "fen_line_without_side_in_a_large_file", .build = [](Case& c) {
                         ManyGames before(6'000), after(6'000);
                         const std::string noSide = pgn({"[Event \"F\"]", "[FEN", "1. d4 d5 *"});
                         c = list("fen_line_without_side_in_a_large_file", before.input + noSide + after.input, 12'001,
                                  before.list + lines({"", "", "sm 1W. d4;", "sm 1B. d5;", "", ""}) + after.list +
                                      lines({""}),
                                  before.listLines + 6 + after.listLines + 1);
                         c.console = messages({"no such element"}) + c.console;
                     }});
    // Games of 2000 lines, long enough that the "[Event" line after one is where a
    // piece begins: the 2000th line of a game fits, the 2001st stops the run there.
    {
        const std::string filler = "[Site \"" + std::string(100, 's') + "\"]";
        const std::string a = pgn({"[Event \"A\"]", "1. e4 *"}) + repeatedLine(filler, 1997);
        const std::string b = pgn({"[Event \"B\"]", "1. d4 *"}) + repeatedLine(filler, 1998);
        cases.push_back(refused("game_of_2000_lines_before_a_piece", a + b + pgn({"[Event \"C\"]", "1. c4 *"}),
                                messages({arrayIndex, "line number 4000", "[Event \"C\"]"}),
                                lines({"sm 1W. e4;", "", ""})));
        // The last game's 2000 lines: the end of the input stops the run, the last line
        // read shown.
        const std::string last = pgn({"[Event \"B\"]", "1. d4 *"}) + repeatedLine(filler, 1997) + pgn({"1. c4 *"});
        cases.push_back(refused("game_of_2000_lines_at_the_end_of_a_large_file", a + last,
                                messages({arrayIndex, "line number 3999", "1. c4 *"}), lines({"sm 1W. e4;", "", ""})));
    }
    // Lines before the first "[Event" line, a piece of their own: their moves are dropped.
    cases.push_back({.name = "lines_before_the_first_game_in_a_large_file", .build = [](Case& c) {
                         ManyGames games(1'000);
                         const std::string comments =
                             repeatedLine("{" + std::string(100, 'c') + "}", 1500) + pgn({"1. e4 e5"});
                         c = list("lines_before_the_first_game_in_a_large_file", comments + games.input, 1'000,
                                  games.list + lines({""}), games.listLines + 1);
                     }});
    return cases;
}

}  // namespace

E2E_CASES(Quiraft);

// The PGN fixtures are a hand-annotated file of four real games (tags, comments over
// several lines, nested variations, numeric glyphs, suffixes, one game from a FEN with
// Black to move) and pgn-extract's own rewriting of it; the EPD fixture is pgn-extract's
// EPD of the same games.
TEST(QuiraftFixtures, ArePgnExtractOutput) {
    const std::string tool = pgnExtract();
    if (tool.empty()) GTEST_SKIP() << "pgn-extract not installed";
    const TempDir dir("quiraft-fixtures");
    const std::string source = std::string(EPD_FIXTURE_DIR) + "/" + realGamesPgn;
    for (auto [flags, made] : {std::pair{"-s", realGamesExtractedPgn}, {"-Wepd --nofauxep -s", realGamesEpd}}) {
        const std::string command = tool + " " + flags + " '" + source + "' > '" + dir.path + "/made' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        EXPECT_EQ(readFile(dir.path + "/made"), fixture(made)) << made;
    }
    // So is the EPD of the README's example.
    const std::string samples = std::string(EPD_FIXTURE_DIR) + "/../../samples";
    const std::string command = tool + " -Wepd --nofauxep -s '" + samples + "/miniatures.pgn' > '" + dir.path + "/made'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(readFile(dir.path + "/made"), readFile(samples + "/miniatures.epd"));
}

// Read as written or as pgn-extract rewrites it, the games give the same list, and it
// lines up with the EPD: one "sm" line for each position a move is played from, with
// that position's side to move, and an empty line for each game's last position and for
// the blank line after it.
TEST(QuiraftRealGames, ListLinesUpWithTheEpdOfTheSameGames) {
    const TempDir dir("quiraft-lineup");
    const std::string fromExtracted = quiraftList(dir.path, realGamesExtractedPgn);
    EXPECT_EQ(quiraftList(dir.path, realGamesPgn), fromExtracted);

    const std::vector<std::string> epdLines = fixtureLines(realGamesEpd);
    const std::vector<std::string> list = crLfLines(fromExtracted);
    // The EPD ends with the blank line after its last game, which the list leaves out.
    ASSERT_EQ(list.size() + 1, epdLines.size());
    int moves = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const bool record = !epdLines[i].empty();
        const bool movePlayed = record && !epdLines[i + 1].empty();
        if (!movePlayed) {
            EXPECT_EQ(list[i], "") << "line " << i + 1;
            continue;
        }
        ++moves;
        std::stringstream fields(epdLines[i]);
        std::string placement, side;
        fields >> placement >> side;
        const std::string letter = side == "w" ? "W. " : "B. ";
        EXPECT_TRUE(list[i].starts_with("sm ") && list[i].find(letter) != std::string::npos && list[i].ends_with(";"))
            << "line " << i + 1 << ": " << list[i] << " for side " << side;
    }
    EXPECT_EQ(moves, 33 + 45 + 47 + 20);  // the half-moves of the four games
}

// The move on each line of the merged file, played by pgn-extract from that line's
// position, leads to the position on the next line.
TEST(QuiraftRealGames, EachMoveIsPlayedFromThePositionOnItsLine) {
    const std::string tool = pgnExtract();
    if (tool.empty()) GTEST_SKIP() << "pgn-extract not installed";
    const TempDir dir("quiraft-replay");
    const std::vector<std::string> merged = mergedRealGames(dir.path);

    // One game per move: its line's position as the FEN text, the move alone as movetext.
    std::string games;
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < merged.size(); ++i) {
        const std::size_t sm = merged[i].find(" sm ");
        if (sm == std::string::npos) continue;
        std::stringstream fields(merged[i]);
        std::string f[4];
        fields >> f[0] >> f[1] >> f[2] >> f[3];
        const std::string move = merged[i].substr(merged[i].rfind(' ') + 1, std::string::npos);
        games += "[Event \"?\"]\n[SetUp \"1\"]\n[FEN \"" + f[0] + " " + f[1] + " " + f[2] + " " + f[3] +
                 " 0 1\"]\n\n" + (f[1] == "w" ? "1. " : "1... ") + move.substr(0, move.size() - 1) + " *\n\n";
        ASSERT_LT(i + 1, merged.size());
        std::stringstream next(merged[i + 1]);
        std::string g[4];
        next >> g[0] >> g[1] >> g[2] >> g[3];
        expected.push_back(g[0] + " " + g[1] + " " + g[2] + " " + g[3]);
    }
    ASSERT_EQ(expected.size(), 33u + 45 + 47 + 20);
    writeFile(dir.path + "/moves.pgn", games);
    const std::string command = "cd '" + dir.path + "' && '" + tool +
                                "' -Wepd --nofauxep -s -l errors.log -o played.epd moves.pgn >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readFile(dir.path + "/errors.log").find("Failed"), std::string::npos) << readFile(dir.path + "/errors.log");

    // Each game gives its start position, the position after the move and a blank line.
    std::vector<std::string> reached;
    std::stringstream played(readFile(dir.path + "/played.epd"));
    std::vector<std::string> game;
    for (std::string l; std::getline(played, l);) {
        if (!l.empty()) {
            game.push_back(l);
            continue;
        }
        EXPECT_EQ(game.size(), 2u);
        if (game.size() == 2) {
            std::stringstream fields(game[1]);
            std::string g[4];
            fields >> g[0] >> g[1] >> g[2] >> g[3];
            reached.push_back(g[0] + " " + g[1] + " " + g[2] + " " + g[3]);
        }
        game.clear();
    }
    EXPECT_EQ(reached, expected);
}
