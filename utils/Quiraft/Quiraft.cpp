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
#include "heldpieces.hpp"
#include "movetext.hpp"
#include "parallelsort.hpp"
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
// game can reach (600 moves a side, and one more when Black moves first), made once;
// a few more numbers follow, so that a step of moves may run on past the last one.
class LinePrefixes {
public:
    static constexpr std::size_t width = 16;

    LinePrefixes() {
        for (std::size_t n = 1; n < numbers; ++n) {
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
    // The prefix of half-move k of a game whose lines are in order, counted from 0 at
    // White's first: "sm 1W. ", "sm 1B. ", "sm 2W. "... each width bytes after the one
    // before, so that moves in turn take their prefixes one after another.
    const char* inTurn(std::size_t k) const { return entries_[2 + k].data(); }
    // The list line of move, numbered n, at to, where there is room for width + 4 bytes
    // and the move; returns the line's end.
    char* line(char* to, std::size_t n, bool white, std::string_view move) const {
        std::memcpy(to, text(n, white), width);
        to += length(n, white);
        copyBytes(to, move.data(), move.size());
        to += move.size();
        std::memcpy(to, ";\r\n", 4);
        return to + 3;
    }

private:
    static constexpr std::size_t numbers = movesPerSide + 2 + 16;
    // The prefix, then zeros, its length in the last byte.
    using Entry = std::array<char, width>;
    Entry& entry(std::size_t n, bool white) { return entries_[2 * n + (white ? 0 : 1)]; }
    const Entry& entry(std::size_t n, bool white) const { return entries_[2 * n + (white ? 0 : 1)]; }
    std::array<Entry, 2 * numbers> entries_{};
};

// The moves of the current game, kept as the list lines written for them, in the order
// read, and how many each side has. While the side to move is set only before a game's
// first move (an "[FEN" tag comes first), the order read is the order written and the
// lines go out as they are; otherwise each side's moves are taken back from the lines
// and the lines made anew. The buffer keeps its size from game to game.
class GameMoves {
public:
    // The room a step of moves stored at once may take: the moves of 64 bytes, with the
    // bytes the copies of fixed size write past each line.
    static constexpr std::size_t stepRoom = 1024;
    // The most moves a side may have when a step begins: a step holds at most 32 moves,
    // 16 of each side, and the capacity is never reached in one.
    static constexpr std::size_t stepCount = movesPerSide - 16;

    // Stores move as the side's next one, its line numbered number.
    void push(bool white, std::size_t number, std::string_view move, const LinePrefixes& prefixes) {
        std::size_t& count = white ? white_ : black_;
        if (count == movesPerSide) fail(Failure::ArrayIndex);
        char* to = room(LinePrefixes::width + 4 + move.size());
        used_ = static_cast<std::size_t>(prefixes.line(to, number, white, move) - text_.data());
        ++count;
    }
    // How many moves may be stored at once, as lines in order, before the sides' counts
    // are looked at again: while it is more than those stored, no side is past stepCount
    // when a step begins. None when the lines are not in order.
    std::size_t steppable() const {
        const std::size_t most = std::max(white_, black_);
        return inOrder_ && most < stepCount ? 2 * (stepCount - most) - 1 : 0;
    }
    // Where moves stored at once go, with at least stepRoom bytes free up to roomEnd().
    char* stepStart() { return room(stepRoom); }
    const char* roomEnd() const { return text_.data() + text_.size(); }
    // The moves stored at once wrote their lines up to end: count moves, the first one
    // White's when whiteFirst.
    void stepped(const char* end, std::size_t count, bool whiteFirst) {
        used_ = static_cast<std::size_t>(end - text_.data());
        const std::size_t first = (count + 1) / 2;
        white_ += whiteFirst ? first : count - first;
        black_ += whiteFirst ? count - first : first;
    }
    std::size_t count(bool white) const { return white ? white_ : black_; }
    std::size_t total() const { return white_ + black_; }
    // Each side's moves, taken back from the lines, for move().
    void split() {
        std::size_t white = 0, black = 0;
        const char* p = text_.data();
        const char* const end = p + used_;
        while (p < end) {
            const char* side = p + 3;  // past "sm "
            while (*side >= '0' && *side <= '9') ++side;
            const char* from = side + 3;  // past "W. " or "B. "
            // A move holds no line end: its line ends at the first LF after it, with ";\r\n".
            const char* next = static_cast<const char*>(std::memchr(from, '\n', static_cast<std::size_t>(end - from)));
            const std::string_view move(from, static_cast<std::size_t>(next - 2 - from));
            if (*side == 'W')
                whiteMoves_[white++] = move;
            else
                blackMoves_[black++] = move;
            p = next + 1;
        }
    }
    std::string_view move(bool white, std::size_t i) const { return (white ? whiteMoves_ : blackMoves_)[i]; }
    // The lines in the order read.
    std::string_view lines() const { return std::string_view(text_.data(), used_); }
    bool inOrder() const { return inOrder_; }
    void reorder() { inOrder_ = false; }
    void clear() {
        white_ = black_ = 0;
        used_ = 0;
        inOrder_ = true;
    }

private:
    char* room(std::size_t n) {
        if (text_.size() < used_ + n) text_.resize(2 * (used_ + n));
        return text_.data() + used_;
    }

    std::vector<char> text_;
    std::size_t used_ = 0;
    std::size_t white_ = 0, black_ = 0;
    bool inOrder_ = true;
    std::array<std::string_view, movesPerSide> whiteMoves_, blackMoves_;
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
// Everything the reading carries from line to line: the current game and the counts.
struct GameState {
    GameMoves moves;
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
};

// The reading of lines into the list, written to out: "smlist" itself, or the output
// of a piece read on a thread of its own (run is then null, and the one report the
// reading can make stops the piece instead).
class GameReader {
public:
    GameReader(GameState& state, LineWriter& out, const LinePrefixes& prefixes, const LineReader& in, Run* run)
        : s_(state), out_(out), prefixes_(prefixes), in_(in), run_(run) {}

    // A line read, trimmed and without its mark.
    void line(std::string_view line) {
        countLine();
        takeLine(line);
    }
    void countLine() {
        if (s_.lineCounter == linesPerGame) fail(Failure::ArrayIndex);
        ++s_.lineCounter;
    }
    void writeGame() {
        GameMoves& moves = s_.moves;
        const std::size_t white = moves.count(true), black = moves.count(false);
        if (moves.inOrder()) {
            out_.text(moves.lines());
            s_.keep_count += static_cast<std::int64_t>(white + black);
            return;
        }
        moves.split();
        if (!s_.flag1) {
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
    }
    void writeEmptyLine() {
        out_.line();
        ++s_.keep_count;
    }
    // What the "[Event" line after the last line read does before its game begins: it
    // counts for the game it ends, which is written when a game was begun before.
    void endBeforeNextGame() {
        countLine();
        if (s_.keep_start) {
            writeGame();
            writeEmptyLine();
            writeEmptyLine();
        }
    }

private:
    void writeLine(std::size_t number, bool white, std::size_t i) {
        const std::string_view move = s_.moves.move(white, i);
        char* to = out_.reserve(LinePrefixes::width + 4 + move.size());
        out_.commit(prefixes_.line(to, number, white, move));
        ++s_.keep_count;
    }
    void storeMove(std::string_view move) {
        GameMoves& moves = s_.moves;
        if (s_.blackMovedLast) {
            moves.push(true, moves.count(true) + (s_.flag1 ? 2 : 1), move, prefixes_);
            s_.blackMovedLast = false;
        } else {
            moves.push(false, moves.count(false) + 1, move, prefixes_);
            s_.blackMovedLast = true;
        }
    }

    // The side to move of an "[FEN" line, from the tokens after its first.
    void takeFenSide(std::string_view rest) {
        auto side = [&] {
            scan::Tokens after(rest);
            std::string_view t;
            if (!after.next(t) || !after.next(t)) fail(Failure::MissingToken);
            if (t == "b") {
                if (s_.moves.total() > 0) s_.moves.reorder();
                s_.flag1 = true;
                s_.blackMovedLast = false;
            }
        };
        // Without a side to move the line is only reported: it is a tag line all the
        // same, and the games after it are still read.
        if (run_)
            run_->phase(fenSide, side);
        else
            side();
    }

    // The token rules for token t; first for the first token of a line. Returns false
    // when the rest of the line is not looked at.
    bool takeToken(std::string_view t, bool first, std::string_view rest) {
        // The state left by earlier tokens lapses only now, so the token that closes a
        // comment or a variation is passed over with it.
        if (s_.commentCounter <= 0) s_.commentFlag = false;
        if (s_.variationCounter <= 0) {
            s_.variationFlag = false;
            s_.variationCounter = 0;
        }
        const unsigned char f = static_cast<unsigned char>(t.front());
        const unsigned char z = static_cast<unsigned char>(t.back());
        if (f == '{' || f == '(' || z == '}' || z == ')') {
            bool closesComment = false;
            for (char c : t) {
                if (c == '{') {
                    s_.commentFlag = true;
                    s_.commentCounter = 1;
                } else if (c == '}') {
                    s_.commentCounter = 0;
                    closesComment = true;
                } else if (c == '(' && !s_.commentFlag) {
                    s_.variationFlag = true;
                    ++s_.variationCounter;
                } else if (c == ')' && (!s_.commentFlag || closesComment)) {
                    --s_.variationCounter;
                }
            }
        }
        bool passedOver = s_.commentFlag || s_.variationFlag;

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
                ++s_.games;
                if (s_.keep_start) {
                    writeGame();
                    writeEmptyLine();
                    writeEmptyLine();
                }
                s_.keep_start = true;
                s_.blackMovedLast = true;
                s_.flag1 = false;
                s_.moves.clear();
                s_.commentCounter = 0;
                s_.variationCounter = 0;
                s_.lineCounter = 1;
                return false;
            }
            if (t == "[FEN") {
                takeFenSide(rest);
                return false;
            }
            if (f == '[' && !s_.commentFlag && !s_.variationFlag) return false;
        }
        if (passedOver) return true;

        const std::string_view move = cleanMove(t, z, scratch_);
        if (!move.empty()) storeMove(move);
        return true;
    }

    // The tokens from p on, found 64 bytes at a time (a step begins with a token or
    // after a separator). Most tokens of a movetext are plain moves: a first byte that
    // no token rule looks at, a last one that is no suffix and closes nothing, no point.
    // Such a token is the move as it stands, whatever the rules, as long as no comment or
    // variation is open; while the game's lines are in order and far from the capacity,
    // the moves take their prefixes in turn and a move of up to 16 bytes goes over with
    // copies of fixed size. A move number (a token whose only point ends it, not
    // opening anything) is passed over unseen: no rule takes anything from it, whatever
    // the state. Every other token goes through takeToken.
    // marksOf gives a step's marks; the body is made once for each way of taking them.
    // lineFirst: the line's first token, when its rules of a first token are still to
    // come (it is taken in full whenever they could act).
    template <class MarksOf>
    __attribute__((always_inline)) inline void stepTokens(MarksOf marksOf, const char* p, const char* const end,
                                                          const char* const lineFirst) {
        GameMoves& moves = s_.moves;
        // Comment and variation both closed, as the tokens taken in full leave them (a
        // state that has lapsed is brought up to date by the next such token).
        bool closed = !s_.commentFlag && !s_.variationFlag;

        // The moves stored at once go from first on, the next at to; at limit the
        // sides' counts are looked at again.
        char* to = nullptr;
        const char* roomEnd = nullptr;
        const char* prefix = nullptr;
        const char* first = nullptr;
        const char* limit = nullptr;
        bool stepping = false;
        auto beginStep = [&] {
            const std::size_t moreMoves = closed ? moves.steppable() : 0;
            stepping = moreMoves > 0;
            if (stepping) {
                to = moves.stepStart();
                roomEnd = moves.roomEnd();
                prefix = first = prefixes_.inTurn(moves.total() + (s_.flag1 ? 1 : 0));
                limit = first + moreMoves * LinePrefixes::width;
            }
        };
        auto endStep = [&] {
            if (prefix == first) return;
            const std::size_t count = static_cast<std::size_t>(prefix - first) / LinePrefixes::width;
            moves.stepped(to, count, s_.blackMovedLast);
            if (count % 2 == 1) s_.blackMovedLast = !s_.blackMovedLast;
            first = prefix;
        };
        // False when the rest of the line is not looked at.
        auto takeInFull = [&](const char* from, std::size_t n) {
            endStep();
            const bool more = takeToken(std::string_view(from, n), from == lineFirst,
                                        std::string_view(from + n, static_cast<std::size_t>(end - from - n)));
            closed = !s_.commentFlag && !s_.variationFlag;
            beginStep();
            return more;
        };

        beginStep();
        // Where a step is read from: the line itself while 80 bytes from the step's
        // start may be read (the bytes after the line are the reader's), else a copy.
        char copy[80];
        while (p < end) {
            const std::size_t left = static_cast<std::size_t>(end - p);
            const char* bytes = p;
            if (left < 80 && !in_.holds(std::string_view(p, 80))) {
                std::memset(copy, ' ', sizeof copy);
                std::memcpy(copy, p, std::min<std::size_t>(left, 64));
                bytes = copy;
            }
            if (stepping && (prefix > limit || roomEnd - to < static_cast<std::ptrdiff_t>(GameMoves::stepRoom))) {
                endStep();
                beginStep();
            }
            const movetext::StepMarks marks = marksOf(bytes, left, false);
            const std::uint64_t separators = marks.separators, points = marks.points;
            const std::uint64_t inToken = ~separators;
            const std::uint64_t starts = movetext::tokenStarts(separators, false);
            const std::uint64_t ends = separators & inToken << 1;  // the separator after each token
            // A token's first byte added to its bytes but those of a kind carries past its
            // end when it has none of them, else stops at the first.
            auto without = [&](std::uint64_t kind) { return ((inToken & ~kind) + starts) & ends; };
            const std::uint64_t plain = without(points | marks.ruled);
            const std::uint64_t numbers =
                without((points & ~movetext::tokenLasts(separators)) | marks.opens) & points << 1;

            // The store's place and prefix in registers: a byte stored could be them, were
            // they the ones the lambdas above refer to.
            char* out = to;
            const char* nextPrefix = prefix;
            // A separator's bit one higher, and a bit for the byte before the step: the
            // last of them below a token's end is its start.
            const std::uint64_t afterSeparators = separators << 1 | 1;
            std::uint64_t stored = stepping ? plain : 0;  // the tokens stored at once
            for (std::uint64_t taken = ends & ~numbers; taken != 0; taken &= taken - 1) {
                const unsigned stop = static_cast<unsigned>(__builtin_ctzll(taken));
                const std::uint64_t upToEnd = taken ^ (taken - 1);
                const unsigned start = 63u ^ static_cast<unsigned>(__builtin_clzll(afterSeparators & upToEnd));
                const std::size_t n = stop - start;
                if ((stored >> stop) & 1) {
                    std::memcpy(out, nextPrefix, LinePrefixes::width);
                    out += static_cast<unsigned char>(nextPrefix[LinePrefixes::width - 1]);
                    nextPrefix += LinePrefixes::width;
                    if (n <= 16)
                        std::memcpy(out, bytes + start, 16);
                    else
                        copyBytes(out, bytes + start, n);
                    out += n;
                    std::memcpy(out, ";\r\n", 4);
                    out += 3;
                } else {
                    to = out;
                    prefix = nextPrefix;
                    if (!takeInFull(p + start, n)) return;
                    out = to;
                    nextPrefix = prefix;
                    stored = stepping ? plain : 0;
                }
            }
            to = out;
            prefix = nextPrefix;
            if (!(inToken >> 63)) {
                p += 64;
                continue;
            }
            const unsigned start = 63u - static_cast<unsigned>(__builtin_clzll(separators << 1 | 1));
            if (start > 0) {
                // The token runs on past these 64 bytes: the next 64 begin with it.
                p += start;
                continue;
            }
            // A token of 64 bytes or more.
            const char* const tokenEnd = scan::tokenEnd(p + 64, end);
            if (!takeInFull(p, static_cast<std::size_t>(tokenEnd - p))) return;
            p = tokenEnd;
        }
        endStep();
    }
#if EPD_WIDE_COMPARES
    __attribute__((target("avx2,bmi"))) void takeTokensWide(const char* p, const char* const end,
                                                             const char* const lineFirst) {
        stepTokens([](const char* bytes, std::size_t n, bool continues) __attribute__((target("avx2"))) {
            return movetext::stepMarksWide(bytes, n, continues);
        }, p, end, lineFirst);
    }
#endif
    void takeTokens(const char* p, const char* const end, const char* const lineFirst) {
#if EPD_WIDE_COMPARES
        if (scan::hasWideCounts) return takeTokensWide(p, end, lineFirst);
#endif
        stepTokens(movetext::stepMarksNarrow, p, end, lineFirst);
    }
    // A line: its first token has rules of its own when it begins with "[", or when it
    // comes to after a "..." is taken off its front: such a token has a point before its
    // last byte, and so is taken in full.
    void takeLine(std::string_view line) {
        const char* const end = line.data() + line.size();
        const char* p = scan::tokenStart(line.data(), end);
        if (p == end) return;
        if (*p != '[') return takeTokens(p, end, p);
        const char* const firstEnd = scan::tokenEnd(p, end);
        const std::string_view t(p, static_cast<std::size_t>(firstEnd - p));
        if (t != "[Event" && t != "[FEN" && t.back() != '}' && t.back() != ')') {
            // A tag line, unless a comment or variation is still open (takeToken's steps
            // for such a token, whose last byte closes nothing).
            if (s_.commentCounter <= 0) s_.commentFlag = false;
            if (s_.variationCounter <= 0) {
                s_.variationFlag = false;
                s_.variationCounter = 0;
            }
            if (!s_.commentFlag && !s_.variationFlag) return;
        } else if (!takeToken(t, true, std::string_view(firstEnd, static_cast<std::size_t>(end - firstEnd)))) {
            return;
        }
        takeTokens(firstEnd, end, nullptr);
    }

    GameState& s_;
    LineWriter& out_;
    const LinePrefixes& prefixes_;
    const LineReader& in_;
    Run* run_;
    std::string scratch_;  // a move whose "..." was shortened
};

// A line that begins a game whatever came before: "[Event" as its first token, from
// its first byte.
bool beginsGame(std::string_view text) {
    return text.size() > 6 && text.starts_with("[Event") && isTokenSeparator(static_cast<unsigned char>(text[6]));
}

void quiraft(Run& run) {
    run.requireArgCount({1}, usage);
    const std::string& inputName = run.arg(0);

    LineWriter& smlist = run.output("smlist");
    LineReader& in = run.input(inputName);

    const LinePrefixes prefixes;
    GameState state;

    // The lines held are read in pieces that begin at games, on several threads; the
    // first piece goes on with the current game, from a copy of the state, and each
    // other one begins its own. The state after the last piece is the state after them
    // all, with the counts of all of them.
    HeldPieces pieces(workerThreads());
    GameReader reader(state, pieces.alone(), prefixes, in, &run);
    struct Pieces {
        Run& run;
        LineReader& in;
        GameState& state;
        GameReader& reader;
        const LinePrefixes& prefixes;
        std::vector<GameState> states;

        static bool startsPiece(std::string_view block, std::size_t at) { return beginsGame(block.substr(at)); }
        std::int64_t read(std::size_t i, std::size_t n, std::string_view piece, LineWriter& to) {
            GameState& s = states[i];
            if (i == 0) {
                s = state;
            } else {
                s.moves.clear();
                s = GameState{.moves = std::move(s.moves)};
            }
            GameReader r(s, to, prefixes, in, nullptr);
            TextLines text(piece);
            while (auto raw = text.next()) r.line(stripBom(trim(*raw)));
            if (i + 1 < n) r.endBeforeNextGame();
            return text.count();
        }
        void merged(std::size_t n, std::string_view last) {
            std::int64_t games = 0, kept = 0;
            for (std::size_t i = 0; i < n; ++i) {
                games += states[i].games;
                kept += states[i].keep_count;
            }
            std::swap(state, states[n - 1]);
            state.games = games;
            state.keep_count = kept;
            run.holdCurrentLine(stripBom(trim(last)), in);
        }
        void alone(std::string_view raw) { reader.line(run.holdCurrentLine(stripBom(trim(raw)), in)); }
    } program{run, in, state, reader, prefixes, std::vector<GameState>(pieces.most())};

    run.phase(reading, [&] {
        run.checkOutputConflict({inputName});
        smlist.create();
        in.open();
        readHeldLines(run, in, smlist, pieces, program);
    });

    GameReader closing(state, smlist, prefixes, in, &run);
    run.closingPhase(writingLast, [&] {
        closing.countLine();
        closing.writeGame();
        closing.writeEmptyLine();
        smlist.close();
        in.close();
        run.summary({
            "\nNumber of games in " + inputName + " is " + decimal(state.games),
            "\nNumber of lines in smlist is " + decimal(state.keep_count),
            "\nfinished: be sure to rename/copy smlist",
        });
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Quiraft", quiraft); }
