// Quiraft: the side list "smlist" of the moves of every game of a PGN file, one "sm"
// operation per half-move of the main line and empty lines between games, to line up
// with the EPD positions of the same games.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "epd.hpp"
#include "run.hpp"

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

// The moves of one side of the current game, held in one buffer that keeps its size
// from game to game.
class MoveList {
public:
    void push(std::string_view move) {
        if (ends_.size() == movesPerSide) fail(Failure::ArrayIndex);
        bytes_.append(move);
        ends_.push_back(bytes_.size());
    }
    std::size_t size() const { return ends_.size(); }
    std::string_view operator[](std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(bytes_).substr(begin, ends_[i] - begin);
    }
    void clear() {
        bytes_.clear();
        ends_.clear();
    }

private:
    std::string bytes_;
    std::vector<std::size_t> ends_;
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

void quiraft(Run& run) {
    run.requireArgCount({1}, usage);
    const std::string& inputName = run.arg(0);

    LineWriter& smlist = run.output("smlist");
    LineReader& in = run.input(inputName);

    MoveList whiteMove, blackMove;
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
    auto writeLine = [&](std::size_t number, std::string_view side, std::string_view move) {
        smlist.line("sm ", static_cast<std::int64_t>(number), side, move, ";");
        ++keep_count;
    };
    auto writeEmptyLine = [&] {
        smlist.line();
        ++keep_count;
    };
    auto writeGame = [&] {
        if (!flag1) {
            for (std::size_t i = 0; i < whiteMove.size(); ++i) {
                writeLine(i + 1, "W. ", whiteMove[i]);
                if (i < blackMove.size()) writeLine(i + 1, "B. ", blackMove[i]);
            }
        } else {
            for (std::size_t i = 0; i < blackMove.size(); ++i) {
                writeLine(i + 1, "B. ", blackMove[i]);
                if (i < whiteMove.size()) writeLine(i + 2, "W. ", whiteMove[i]);
            }
        }
    };

    run.phase(reading, [&] {
        run.checkOutputConflict({inputName});
        smlist.create();
        in.open();

        std::vector<std::string_view> tokens;
        std::string scratch;
        while (auto raw = run.readLine(in)) {
            std::string_view line = run.holdCurrentLine(stripBom(trim(*raw)));
            countLine();
            splitTokens(line, tokens);
            for (std::size_t k = 0; k < tokens.size(); ++k) {
                std::string_view t = tokens[k];
                const bool first = k == 0;

                // The state left by earlier tokens lapses only now, so the token that
                // closes a comment or a variation is passed over with it.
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
                        whiteMove.clear();
                        blackMove.clear();
                        commentCounter = 0;
                        variationCounter = 0;
                        lineCounter = 1;
                        break;
                    }
                    if (t == "[FEN") {
                        // Without a side to move the line is only reported: it is a tag
                        // line all the same, and the games after it are still read.
                        run.phase(fenSide, [&] {
                            if (tokens.size() < 3) fail(Failure::MissingToken);
                            if (tokens[2] == "b") {
                                flag1 = true;
                                blackMovedLast = false;
                            }
                        });
                        break;
                    }
                    if (f == '[' && !commentFlag && !variationFlag) break;
                }
                if (passedOver) continue;

                const std::string_view move = cleanMove(t, z, scratch);
                if (move.empty()) continue;
                if (blackMovedLast) {
                    whiteMove.push(move);
                    blackMovedLast = false;
                } else {
                    blackMove.push(move);
                    blackMovedLast = true;
                }
            }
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
