// Yomberk: the best moves, evaluations and principal variations of an engine's
// analysis log, as two side lists whose line i belongs to the same result.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "epd.hpp"
#include "heldpieces.hpp"
#include "linestore.hpp"
#include "numbers.hpp"
#include "parallelsort.hpp"
#include "run.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nYomberk.exe 1.12",
    "\nsyntax: Yomberk Analyses.log",
    "\noutput: bmlist, pvlist",
};

constexpr std::int64_t capacity = 50000;

const FailureSet readingLog{.fileNotFound = NotFound::Short};

// 100 v moved to the nearest whole number, a half away from zero, worked out on the
// double's exact binary value (2.675 is stored just below itself and gives 267), and
// held to the 32-bit range.
std::int64_t centipawns(double v) {
    if (v == 0) return 0;
    const bool negative = std::signbit(v);
    const double a = std::fabs(v);
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    std::uint64_t magnitude = limit;
    if (a < 1e8) {  // beyond, 100 a lies past the limit
        int exponent = 0;
        const double fraction = std::frexp(a, &exponent);  // a = fraction * 2^exponent
        const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
        const int shift = 53 - exponent;  // a = mantissa / 2^shift, shift > 26 here
        const std::uint64_t hundredfold = mantissa * 100;  // below 2^60
        if (shift > 61)
            magnitude = 0;  // 100 a below 1/4
        else
            magnitude = (hundredfold + (std::uint64_t{1} << (shift - 1))) >> shift;
        if (magnitude > limit) magnitude = limit;
    }
    return negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
}

// The last three lines read, L1 the latest: views of the lines where the reader holds
// them, each copied only when the reader is about to move its bytes on. A slot keeps its
// line until the slot is taken again, so its copy never holds another slot's line.
struct LastLines {
    std::string_view slots[3];
    std::string copies[3];
    std::size_t latest = 0;

    void push(std::string_view line) {
        latest = latest == 2 ? 0 : latest + 1;
        slots[latest] = line;
    }
    std::string_view third() const { return slots[latest == 2 ? 0 : latest + 1]; }
    void clear() {
        for (std::string_view& slot : slots) slot = {};
    }
    void keep(const LineReader& in) { keepHeldViews(in, slots, copies); }
};

// Where a pass over the log stands: the lines read, the first line after the last
// separator or trigger, a "Best move" line since the last trigger, and whether the last
// line was a trigger (the state is then the same whatever came before, but the last lines).
struct LogState {
    std::int64_t line = 0;
    std::int64_t start = 0;
    bool flag2 = false;
    bool afterTrigger = true;  // or no line read
    LastLines last;

    void begin() {
        line = start = 0;
        flag2 = false;
        afterTrigger = true;
        last.clear();
    }
};

// One line of a pass over the log. Both passes find separators and triggers by the
// same rules, byte-order mark included, so both lists get exactly one entry for each.
// hold(line) keeps a line a failure may show as the current one.
template <class Hold, class Separator, class Trigger>
void logLine(LogState& s, std::string_view raw, Hold hold, Separator separator, Trigger trigger) {
    ++s.line;
    s.afterTrigger = false;
    const std::string_view Acurr = stripBom(trim(raw));
    s.last.push(Acurr);
    if (Acurr.starts_with("Best move")) s.flag2 = true;
    // Only separators and triggers store entries, the one thing that can fail: only
    // their lines are kept for a report.
    if (Acurr.starts_with("Analyzing")) {
        hold(Acurr);
        separator();
        s.start = s.line + 1;
    }
    if (Acurr.empty() && s.flag2) {
        hold(Acurr);
        s.flag2 = false;
        const std::int64_t n = s.line;
        const bool tooClose = n - s.start <= 10;
        s.start = n;
        s.afterTrigger = true;
        trigger(s.last.third(), tooClose);
    }
}

// The rejections both passes share: too near the last trigger or "Analyzing" line, too
// few tokens, or no mate found.
bool rejectedByBoth(bool tooClose, std::string_view dataLine, const std::vector<std::string_view>& tokens) {
    return tooClose || tokens.size() < 5 || dataLine.starts_with("No Mate");
}

// The entries of the two lists for a trigger whose third line back is L3, as views
// into L3, into the scratch text given, or of constant text.
struct BestMove {
    std::string_view move, evaluation;
};
BestMove bestMoveEntry(std::string_view L3, bool tooClose, std::vector<std::string_view>& tokens,
                       std::string& evaluation) {
    // Six tokens tell all this pass needs: tokens 1 to 6, and whether there are five.
    splitTokens(L3, tokens, 6);
    bool rejected = rejectedByBoth(tooClose, L3, tokens);
    if (!rejected) rejected = tokens[1] == "by" || tokens[1].starts_with("-222") || tokens[4] == "!";
    if (rejected) return {"...", "..."};
    std::string_view score = tokens[4];
    if (score.starts_with("+M") || score.starts_with("-M"))
        evaluation.assign(score);
    else
        evaluation = decimal(centipawns(parseDecimal(score)));
    return {tokens.size() > 5 ? tokens[5] : std::string_view(evaluation), evaluation};
}
std::string_view variationEntry(std::string_view L3, bool tooClose, std::vector<std::string_view>& tokens,
                                std::string& variation) {
    splitTokens(L3, tokens);
    bool rejected = rejectedByBoth(tooClose, L3, tokens);
    const std::size_t first = tokens.size() > 5 ? 5 : 0;
    if (!rejected) rejected = tokens[first].starts_with('(') || tokens[first].starts_with('.');
    if (rejected) return " ...";
    variation.clear();
    for (std::size_t i = first; i < tokens.size(); ++i) variation.append(1, ' ').append(tokens[i]);
    return variation;
}

// A trigger ends the lines of its analysis: the line after an empty one that follows a
// "Best move" line comes after a trigger, whatever came before.
bool afterTrigger(std::string_view block, std::size_t at) {
    if (!trim(lineBefore(block, at)).empty()) return false;
    const std::size_t blankStart = static_cast<std::size_t>(lineBefore(block, at).data() - block.data());
    return blankStart > 0 && trim(lineBefore(block, blankStart)).starts_with("Best move");
}

// One pass over the log into lists, which stores entries as separator() and
// trigger(L3, tooClose) make them and takes a piece's (Piece) in order with take(). The
// log's lines held are read in pieces that begin after triggers, on several threads;
// every other line on its own.
template <class Piece, class Lists>
void readLog(Run& run, LineReader& log, LineWriter& out, HeldPieces& pieces, LogState& state, Lists& lists,
             std::int64_t capacity) {
    state.begin();
    run.inputLineCounter = 0;
    struct Pieces {
        Run& run;
        LineReader& log;
        LogState& state;
        Lists& lists;
        std::int64_t capacity;
        std::vector<Piece> pieces;
        bool triggerAhead = true;  // a trigger may lie in what the reader holds

        std::string_view usable(std::string_view block) {
            if (!state.afterTrigger || !triggerAhead) return {};
            const std::size_t end =
                lastPieceStart(block, block.size(), [&](std::size_t at) { return afterTrigger(block, at); });
            if (end == 0) triggerAhead = false;
            return block.substr(0, end);
        }
        static bool startsPiece(std::string_view block, std::size_t at) { return afterTrigger(block, at); }
        std::int64_t read(std::size_t i, std::size_t, std::string_view text, LineWriter&) {
            Piece& p = pieces[i];
            p.clear();
            // After a trigger the last lines are those of the piece by the time a trigger
            // is far enough from it to look at them.
            LogState s;
            TextLines lines(text);
            while (auto raw = lines.next()) {
                logLine(
                    s, *raw, [](std::string_view) {}, [&] { p.lists.separator(); },
                    [&](std::string_view L3, bool tooClose) { p.lists.trigger(L3, tooClose); });
            }
            return lines.count();
        }
        // A full list is refused where it fills, line by line.
        bool accepts(std::size_t n) const {
            std::int64_t count = lists.size();
            for (std::size_t i = 0; i < n; ++i) count += pieces[i].lists.size();
            return count <= capacity;
        }
        // The block, counted already, ends with a trigger.
        void merged(std::size_t n, std::string_view) {
            for (std::size_t i = 0; i < n; ++i) lists.take(pieces[i]);
            state.line = state.start = run.inputLineCounter;
            state.flag2 = false;
            state.afterTrigger = true;
            state.last.clear();
        }
        void alone(std::string_view raw) {
            logLine(
                state, raw, [&](std::string_view line) { run.holdCurrentLine(line, log); }, [&] { lists.separator(); },
                [&](std::string_view L3, bool tooClose) { lists.trigger(L3, tooClose); });
            if (state.afterTrigger) triggerAhead = true;
        }
    };
    Pieces program{run, log, state, lists, capacity, std::vector<Piece>(pieces.most())};
    readHeldLines(run, log, out, pieces, program);
}

// The two lists of the first pass, in the stores given.
struct BestMoveLists {
    LineStore& analyses;
    LineStore& evaluations;
    std::vector<std::string_view> tokens{};
    std::string evaluation{};
    std::int64_t size() const { return analyses.size(); }
    void separator() {
        analyses.push("");
        evaluations.push("");
    }
    void trigger(std::string_view L3, bool tooClose) {
        const BestMove entry = bestMoveEntry(L3, tooClose, tokens, evaluation);
        analyses.push(entry.move);
        evaluations.push(entry.evaluation);
    }
    // A piece's entries after these, without a copy.
    template <class Piece>
    void take(Piece& piece) {
        analyses.append(piece.analyses);
        evaluations.append(piece.evaluations);
    }
};

// The list of the second pass, in the store given.
struct VariationList {
    LineStore& variations;
    std::vector<std::string_view> tokens{};
    std::string variation{};
    std::int64_t size() const { return variations.size(); }
    void separator() { variations.push(""); }
    void trigger(std::string_view L3, bool tooClose) { variations.push(variationEntry(L3, tooClose, tokens, variation)); }
    template <class Piece>
    void take(Piece& piece) {
        variations.append(piece.variations);
    }
};

// A piece's entries of each pass, in stores of its own until the lists take them.
struct BestMovePiece {
    LineStore analyses{capacity}, evaluations{capacity};
    BestMoveLists lists{analyses, evaluations};
    void clear() {
        analyses.clear();
        evaluations.clear();
    }
};
struct VariationPiece {
    LineStore variations{capacity};
    VariationList lists{variations};
    void clear() { variations.clear(); }
};

void yomberk(Run& run) {
    run.requireArgCount({1}, usage);
    const std::string& logName = run.arg(0);

    LineWriter& bmlist = run.output("bmlist");
    LineWriter& pvlist = run.output("pvlist");
    LineReader& log = run.input(logName, Passes::Two);
    LineStore Analyses(capacity);
    LineStore Evaluation(capacity);
    LineStore Wonder(capacity);
    LogState state;
    run.beforeInputMoves(log, [&] { state.last.keep(log); });
    HeldPieces pieces(workerThreads(), HeldPieces::wideWindow);

    run.phase(readingLog, [&] {
        run.checkOutputConflict({logName});
        Run::requireName(logName, "Analyses.log", "\n\"Analyses.log\" missing.");
        bmlist.create();
        pvlist.create();
        // Each pass reads its log in pieces, the window of the reader wide from the start.
        log.widenWindow(HeldPieces::wideWindow);
        log.open();
        BestMoveLists lists{Analyses, Evaluation};
        readLog<BestMovePiece>(run, log, bmlist, pieces, state, lists, capacity);
    });

    std::int64_t bmLines = 0;
    for (std::int64_t i = 0; i < Analyses.size(); ++i) {
        if (Analyses[i].empty()) {
            // The first "Analyzing" line of a log opens the list without an empty line.
            if (i == 0) continue;
            bmlist.line();
        } else {
            bmlist.line("bm ", Analyses[i], "; ce ", Evaluation[i], ";");
        }
        ++bmLines;
    }
    bmlist.close();
    log.close();

    run.phase(readingLog, [&] {
        log.open();
        VariationList lists{Wonder};
        readLog<VariationPiece>(run, log, pvlist, pieces, state, lists, capacity);
    });

    std::int64_t pvLines = 0;
    for (std::int64_t i = 0; i < Wonder.size(); ++i) {
        if (Wonder[i].empty()) {
            if (i == 0) continue;
            pvlist.line();
        } else {
            pvlist.line("pv", Wonder[i], ";");
        }
        ++pvLines;
    }
    pvlist.close();
    log.close();
    run.summary({
        "\nNumber of lines in bmlist = " + decimal(bmLines),
        "\nNumber of lines in pvlist = " + decimal(pvLines),
        "\nfinished: be sure to rename/copy bmlist and pvlist",
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Yomberk", yomberk); }
