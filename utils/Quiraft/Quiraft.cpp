// Quiraft: the side list "smlist" of the moves of every game of a PGN file, one "sm"
// operation per half-move of the main line and empty lines between games, to line up
// with the EPD positions of the same games.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "epd.hpp"
#include "run.hpp"
#include "scan.hpp"
#include "text.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nQuiraft.exe 1.08",
    "\nsyntax: Quiraft filename.pgn",
    "\nexample: Quiraft alpha.pgn",
    "\noutput: smlist",
};

constexpr std::size_t movesPerSide = 600;
constexpr std::int64_t linesPerGame = 2000;

const FailureSet reading{.missingToken = NoToken::LowerCase, .fileNotFound = NotFound::Long};
// Taking the side to move of an "[FEN" line: only its missing token is answered here.
const FailureSet fenSide{.endOfInput = false,
                         .missingToken = NoToken::LowerCase,
                         .arrayIndex = notHandled,
                         .stringIndex = notHandled,
                         .numberFormat = notHandled};
const FailureSet writingLast{};

// The 17 glyph tokens: "+/-", "-/+", "+/=", "=/+", "+-", "-+", "+=", "=+", "!!", "??",
// "!?", "?!", "=", "~", "!", "?" and "N". Tested on every token, so by its bytes.
bool isGlyph(std::string_view t) {
    switch (t.size()) {
        case 1:
            return t[0] == '=' || t[0] == '~' || t[0] == '!' || t[0] == '?' || t[0] == 'N';
        case 2: {
            const char a = t[0], b = t[1];
            if (a == '+' || a == '-') return b == (a == '+' ? '-' : '+') || (a == '+' && b == '=');
            if (a == '=') return b == '+';
            return (a == '!' || a == '?') && (b == '!' || b == '?');
        }
        case 3:
            return t[1] == '/' && ((t[0] == '+' && (t[2] == '-' || t[2] == '=')) || (t[0] == '-' && t[2] == '+') ||
                                   (t[0] == '=' && t[2] == '+'));
        default:
            return false;
    }
}

// Results and the lone "..." end no move.
bool isNonMove(std::string_view t) {
    switch (t[0]) {
        case '1': return t == "1-0" || t == "1/2-1/2";
        case '0': return t == "0-1";
        case '*': return t.size() == 1;
        case '.': return t == "...";
        default: return false;
    }
}

// The first "." of t at or after from, or npos; tokens are short, so a plain loop.
std::size_t findDot(std::string_view t, std::size_t from = 0) {
    for (std::size_t p = from; p < t.size(); ++p)
        if (t[p] == '.') return p;
    return std::string_view::npos;
}

// The first "..." of t at or after from, or npos.
std::size_t findEllipsis(std::string_view t, std::size_t from = 0) {
    for (std::size_t p = from; p + 3 <= t.size(); ++p)
        if (t[p] == '.' && t[p + 1] == '.' && t[p + 2] == '.') return p;
    return std::string_view::npos;
}

// The start of every list line, "sm " + number + "W. " or "B. ", for the numbers a
// game can reach (600 moves a side, and one more when Black moves first), made once.
class LinePrefixes {
public:
    static constexpr std::size_t width = 16;

    LinePrefixes() {
        for (std::size_t n = 1; n <= movesPerSide + 1; ++n) {
            for (bool white : {true, false}) {
                const std::string text = "sm " + std::to_string(n) + (white ? "W. " : "B. ");
                Entry& e = entry(n, white);
                std::memcpy(e.data(), text.data(), text.size());
                e.back() = static_cast<char>(text.size());
            }
        }
    }
    // "sm n" + "W. " (white) or "B. " as width bytes, and how many of them are the prefix.
    const char* text(std::size_t n, bool white) const { return entry(n, white).data(); }
    std::size_t length(std::size_t n, bool white) const {
        return static_cast<unsigned char>(entry(n, white).back());
    }
    // The list line of move, numbered n, at to, where there is room for width + 4 bytes
    // and the move (16 when it is shorter and sixteenReadable: sixteen bytes may be read
    // from its start, which saves a copy of variable length); returns the line's end.
    char* line(char* to, std::size_t n, bool white, std::string_view move, bool sixteenReadable) const {
        std::memcpy(to, text(n, white), width);
        to += length(n, white);
        if (move.size() <= 16 && sixteenReadable)
            std::memcpy(to, move.data(), 16);
        else
            copyBytes(to, move.data(), move.size());
        to += move.size();
        std::memcpy(to, ";\r\n", 4);
        return to + 3;
    }

private:
    // The prefix, then zeros, its length in the last byte.
    using Entry = std::array<char, width>;
    Entry& entry(std::size_t n, bool white) { return entries_[2 * n + (white ? 0 : 1)]; }
    const Entry& entry(std::size_t n, bool white) const { return entries_[2 * n + (white ? 0 : 1)]; }
    std::array<Entry, 2 * (movesPerSide + 2)> entries_{};
};

// The moves of the current game, kept as the list lines written for them, in the order
// read, with where each side's moves lie among them. While the side to move is set
// only before a game's first move (an "[FEN" tag comes first), the order read is the
// order written and the lines go out as they are; otherwise they are made anew from
// the moves. The buffer keeps its size from game to game.
class GameMoves {
public:
    static constexpr std::size_t slack = 16;  // bytes to spare after the last line
    static constexpr std::size_t lineRoom = LinePrefixes::width + slack + 4;

    // Stores move as the side's next one, its line numbered number. The bytes of move
    // may be read on up to readable, which saves a copy of variable length for the
    // common short move.
    [[gnu::always_inline]] void push(bool white, std::size_t number, std::string_view move, const char* readable,
              const LinePrefixes& prefixes) {
        Side& side = white ? white_ : black_;
        if (side.count == movesPerSide) fail(Failure::ArrayIndex);
        const std::size_t n = move.size();
        if (text_.size() < used_ + lineRoom + n) text_.resize(2 * (used_ + lineRoom + n));
        char* end = prefixes.line(text_.data() + used_, number, white, move,
                                  readable - move.data() >= static_cast<std::ptrdiff_t>(slack));
        used_ = static_cast<std::size_t>(end - text_.data());
        side.moves[side.count++] = Place{used_ - 3 - n, n};
    }
    std::size_t count(bool white) const { return (white ? white_ : black_).count; }
    std::string_view move(bool white, std::size_t i) const {
        const Place& at = (white ? white_ : black_).moves[i];
        return std::string_view(text_.data() + at.offset, at.length);
    }
    // The lines in the order read.
    std::string_view lines() const { return std::string_view(text_.data(), used_); }
    bool inOrder() const { return inOrder_; }
    void reorder() { inOrder_ = false; }
    void clear() {
        white_.count = black_.count = 0;
        used_ = 0;
        inOrder_ = true;
    }

private:
    struct Place {
        std::size_t offset;
        std::size_t length;
    };
    struct Side {
        std::array<Place, movesPerSide> moves;
        std::size_t count = 0;
    };
    std::vector<char> text_;
    std::size_t used_ = 0;
    Side white_, black_;
    bool inOrder_ = true;
};

// A move token freed of its suffix, its move number and its "...": the move, or an
// empty view when nothing of it is a move. `scratch` holds a shortened "...".
std::string_view cleanMove(std::string_view t, unsigned char z, std::string& scratch) {
    if (z == '!' || z == '?') {
        if (t.size() > 2) {
            const std::string_view two = t.substr(t.size() - 2);
            if (two == "??" || two == "?!" || two == "!?" || two == "!!") t.remove_suffix(2);
        }
        if (t.size() > 1 && (t.back() == '?' || t.back() == '!')) t.remove_suffix(1);
    }
    std::size_t dot = findDot(t);
    if (dot == std::string_view::npos) return isNonMove(t) ? std::string_view() : t;
    if (t.size() > 2) {
        // The first "..." with a character before it and one after it.
        const std::size_t p = findEllipsis(t, dot == 0 ? 1 : dot);
        if (p != std::string_view::npos && p + 3 < t.size()) {
            scratch.assign(t.substr(0, p)).append(1, '.').append(t.substr(p + 3));
            t = scratch;
        }
    }
    if (dot == 0) dot = findDot(t, 1);
    if (dot != std::string_view::npos && dot + 1 < t.size()) t.remove_prefix(dot + 1);
    if (t.ends_with('.') || isNonMove(t)) return {};
    return t;
}

// Most tokens of a movetext are plain moves: a first character that no token rule looks
// at, a last one that is no suffix and closes nothing, no point. Such a token is the
// move as it stands, whatever the rules, as long as no comment or variation is open.
// The first characters that rules look at: braces and parentheses, "$", the starts of
// glyphs, results and move numbers ("N" only alone, so it is tested apart).
constexpr auto plainFirst = [] {
    std::array<bool, 256> table{};
    table.fill(true);
    for (unsigned char c : std::string_view("{($[01*.+-=!?~N")) table[c] = false;
    return table;
}();
constexpr auto plainLast = [] {
    std::array<bool, 256> table{};
    table.fill(true);
    for (unsigned char c : std::string_view("})!?")) table[c] = false;
    return table;
}();

void quiraft(Run& run) {
    run.requireArgCount({1}, usage);
    const std::string& inputName = run.arg(0);

    LineWriter& smlist = run.output("smlist");
    LineReader& in = run.input(inputName);

    GameMoves moves;
    const LinePrefixes prefixes;
    bool blackMovedLast = true;
    bool flag1 = false;
    std::int64_t lineCounter = 0;
    std::int64_t games = 0;
    std::int64_t keep_count = 0;
    bool keep_start = false;
    bool commentFlag = false;
    std::int64_t commentCounter = 0;
    bool variationFlag = false;
    std::int64_t variationCounter = 0;

    auto countLine = [&] {
        if (lineCounter == linesPerGame) fail(Failure::ArrayIndex);
        ++lineCounter;
    };
    auto writeLine = [&](std::size_t number, bool white, std::size_t i) {
        const std::string_view move = moves.move(white, i);
        char* to = smlist.reserve(LinePrefixes::width + 4 + move.size());
        smlist.commit(prefixes.line(to, number, white, move, false));
        ++keep_count;
    };
    auto writeGame = [&] {
        const std::size_t white = moves.count(true), black = moves.count(false);
        if (moves.inOrder()) {
            smlist.text(moves.lines());
            keep_count += static_cast<std::int64_t>(white + black);
        } else if (!flag1) {
            for (std::size_t i = 0; i < white; ++i) {
                writeLine(i + 1, true, i);
                if (i < black) writeLine(i + 1, false, i);
            }
        } else {
            for (std::size_t i = 0; i < black; ++i) {
                writeLine(i + 1, false, i);
                if (i < white) writeLine(i + 2, true, i);
            }
        }
    };
    auto writeEmptyLine = [&] {
        smlist.line();
        ++keep_count;
    };
    // readable: how far past the move's start its bytes may be read.
    auto storeMove = [&](std::string_view move, const char* readable) __attribute__((always_inline)) {
        if (blackMovedLast) {
            moves.push(true, moves.count(true) + (flag1 ? 2 : 1), move, readable, prefixes);
            blackMovedLast = false;
        } else {
            moves.push(false, moves.count(false) + 1, move, readable, prefixes);
            blackMovedLast = true;
        }
    };

    std::string scratch;
    // The token rules for token t; first for the first token of a line. Returns false
    // when the rest of the line is not looked at.
    auto takeToken = [&](std::string_view t, bool first, std::string_view rest) {
        // The state left by earlier tokens lapses only now, so the token that closes a
        // comment or a variation is passed over with it.
        if (commentCounter <= 0) commentFlag = false;
        if (variationCounter <= 0) {
            variationFlag = false;
            variationCounter = 0;
        }
        const unsigned char f = static_cast<unsigned char>(t.front());
        const unsigned char z = static_cast<unsigned char>(t.back());
        if (f == '{' || f == '(' || z == '}' || z == ')') {
            bool closesComment = false;
            for (char c : t) {
                if (c == '{') {
                    commentFlag = true;
                    commentCounter = 1;
                } else if (c == '}') {
                    commentCounter = 0;
                    closesComment = true;
                } else if (c == '(' && !commentFlag) {
                    variationFlag = true;
                    ++variationCounter;
                } else if (c == ')' && (!commentFlag || closesComment)) {
                    --variationCounter;
                }
            }
        }
        bool passedOver = commentFlag || variationFlag;

        if (!passedOver && !(first && f == '[')) {
            if (t.size() > 2) {
                const std::size_t dot = findDot(t);
                const std::size_t dots = dot == std::string_view::npos ? dot : findEllipsis(t, dot);
                if (dots != std::string_view::npos) {
                    if (dots + 3 == t.size())
                        passedOver = true;
                    else
                        t.remove_prefix(dots + 3);
                }
            }
            if (f == '$' || isGlyph(t)) passedOver = true;
        }

        if (first) {
            if (t == "[Event") {
                ++games;
                if (keep_start) {
                    writeGame();
                    writeEmptyLine();
                    writeEmptyLine();
                }
                keep_start = true;
                blackMovedLast = true;
                flag1 = false;
                moves.clear();
                commentCounter = 0;
                variationCounter = 0;
                lineCounter = 1;
                return false;
            }
            if (t == "[FEN") {
                // Without a side to move the line is only reported: it is a tag line
                // all the same, and the games after it are still read.
                run.phase(fenSide, [&] {
                    scan::Tokens after(rest);
                    std::string_view side;
                    if (!after.next(side) || !after.next(side)) fail(Failure::MissingToken);
                    if (side == "b") {
                        if (moves.count(true) + moves.count(false) > 0) moves.reorder();
                        flag1 = true;
                        blackMovedLast = false;
                    }
                });
                return false;
            }
            if (f == '[' && !commentFlag && !variationFlag) return false;
        }
        if (passedOver) return true;

        const std::string_view move = cleanMove(t, z, scratch);
        if (!move.empty()) storeMove(move, move.data() + move.size());
        return true;
    };

    // The tokens of a line, found 64 bytes at a time from a mask of the separators and
    // one of the points. The first token and every token that a rule may act on go
    // through takeToken; a plain move is stored at once, and a move number (a token
    // whose only point ends it, not opening anything) is passed over at once: no rule
    // takes anything from it, whatever the state.
    auto takeLine = [&](std::string_view line) {
        const char* const end = line.data() + line.size();
        const char* p = scan::tokenStart(line.data(), end);
        if (p == end) return;
        const char* firstEnd = scan::tokenEnd(p, end);
        if (!takeToken(std::string_view(p, static_cast<std::size_t>(firstEnd - p)), true,
                       std::string_view(firstEnd, static_cast<std::size_t>(end - firstEnd))))
            return;
        // Comment and variation both closed, as the tokens taken in full leave them (a
        // state that has lapsed is brought up to date by the next such token).
        bool closed = !commentFlag && !variationFlag;
        for (p = firstEnd; p < end;) {
            std::uint64_t separators, points;
            scan::separatorMaskWith<scan::bytesEqualTo<'.'>>(p, end, separators, points);
            unsigned at = 0;
            for (;;) {
                const std::uint64_t starts = ~separators & (~std::uint64_t{0} << at);
                if (starts == 0) {
                    p += 64;
                    break;
                }
                const unsigned start = static_cast<unsigned>(__builtin_ctzll(starts));
                const std::uint64_t fromStart = ~std::uint64_t{0} << start;
                const std::uint64_t ends = separators & fromStart;
                const char* const from = p + start;
                if (ends == 0 && start > 0) {
                    // The token runs on past these 64 bytes: the next 64 begin with it.
                    p = from;
                    break;
                }
                if (ends == 0) {
                    // A token of 64 bytes or more.
                    const char* to = scan::tokenEnd(p + 64, end);
                    takeToken(std::string_view(from, static_cast<std::size_t>(to - from)), false, {});
                    closed = !commentFlag && !variationFlag;
                    p = to;
                    break;
                }
                at = static_cast<unsigned>(__builtin_ctzll(ends));
                const std::size_t n = at - start;
                // The token's first point, or a place at or past its end when it has none
                // (the last bit stands for none: a separator ends every token before it).
                const unsigned point = static_cast<unsigned>(__builtin_ctzll((points & fromStart) | std::uint64_t{1} << 63));
                const unsigned char f = static_cast<unsigned char>(*from);
                if (point >= at) {
                    if (closed && (plainFirst[f] || (f == 'N' && n > 1)) &&
                        plainLast[static_cast<unsigned char>(from[n - 1])]) {
                        storeMove(std::string_view(from, n), end);
                        continue;
                    }
                } else if (point == at - 1 && f != '{' && f != '(') {
                    continue;
                }
                takeToken(std::string_view(from, n), false, {});
                closed = !commentFlag && !variationFlag;
            }
        }
    };

    run.phase(reading, [&] {
        run.checkOutputConflict({inputName});
        smlist.create();
        in.open();

        while (auto raw = run.readLine(in)) {
            const std::string_view line = run.holdCurrentLine(stripBom(trim(*raw)));
            countLine();
            takeLine(line);
        }
    });

    run.closingPhase(writingLast, [&] {
        countLine();
        writeGame();
        writeEmptyLine();
        smlist.close();
        in.close();
        run.summary({
            "\nNumber of games in " + inputName + " is " + decimal(games),
            "\nNumber of lines in smlist is " + decimal(keep_count),
            "\nfinished: be sure to rename/copy smlist",
        });
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Quiraft", quiraft); }
