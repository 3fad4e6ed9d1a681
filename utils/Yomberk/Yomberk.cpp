// Yomberk: the best moves, evaluations and principal variations of an engine's
// analysis log, as two side lists whose line i belongs to the same result.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "epd.hpp"
#include "linestore.hpp"
#include "numbers.hpp"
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

// One pass over the log. Both passes find separators and triggers by the same rules,
// byte-order mark included, so both lists get exactly one entry for each.
template <class Separator, class Trigger>
void readLog(Run& run, LineReader& log, LastLines& last, Separator separator, Trigger trigger) {
    last.clear();
    bool flag2 = false;
    std::int64_t start = 0;
    run.inputLineCounter = 0;
    while (auto raw = run.readLine(log)) {
        const std::string_view Acurr = stripBom(trim(*raw));
        last.push(Acurr);
        if (Acurr.starts_with("Best move")) flag2 = true;
        // Only separators and triggers store entries, the one thing that can fail: only
        // their lines are kept for a report.
        if (Acurr.starts_with("Analyzing")) {
            run.holdCurrentLine(Acurr, log);
            separator();
            start = run.inputLineCounter + 1;
        }
        if (Acurr.empty() && flag2) {
            run.holdCurrentLine(Acurr, log);
            flag2 = false;
            const std::int64_t n = run.inputLineCounter;
            const bool tooClose = n - start <= 10;
            start = n;
            trigger(last.third(), tooClose);
        }
    }
}

// The rejections both passes share: too near the last trigger or "Analyzing" line, too
// few tokens, or no mate found.
bool rejectedByBoth(bool tooClose, std::string_view dataLine, const std::vector<std::string_view>& tokens) {
    return tooClose || tokens.size() < 5 || dataLine.starts_with("No Mate");
}

void yomberk(Run& run) {
    run.requireArgCount({1}, usage);
    const std::string& logName = run.arg(0);

    LineWriter& bmlist = run.output("bmlist");
    LineWriter& pvlist = run.output("pvlist");
    LineReader& log = run.input(logName, Passes::Two);
    LineStore Analyses(capacity);
    LineStore Evaluation(capacity);
    LineStore Wonder(capacity);
    std::vector<std::string_view> tokens;
    std::string evaluation, variation;
    LastLines last;
    run.beforeInputMoves(log, [&] { last.keep(log); });

    run.phase(readingLog, [&] {
        run.checkOutputConflict({logName});
        Run::requireName(logName, "Analyses.log", "\n\"Analyses.log\" missing.");
        bmlist.create();
        pvlist.create();
        log.open();
        readLog(
            run, log, last,
            [&] {
                Analyses.push("");
                Evaluation.push("");
            },
            [&](std::string_view L3, bool tooClose) {
                // Six tokens tell all this pass needs: tokens 1 to 6, and whether there are five.
                splitTokens(L3, tokens, 6);
                bool rejected = rejectedByBoth(tooClose, L3, tokens);
                if (!rejected)
                    rejected = tokens[1] == "by" || tokens[1].starts_with("-222") || tokens[4] == "!";
                if (rejected) {
                    Analyses.push("...");
                    Evaluation.push("...");
                    return;
                }
                std::string_view score = tokens[4];
                if (score.starts_with("+M") || score.starts_with("-M"))
                    evaluation.assign(score);
                else
                    evaluation = decimal(centipawns(parseDecimal(score)));
                Analyses.push(tokens.size() > 5 ? tokens[5] : std::string_view(evaluation));
                Evaluation.push(evaluation);
            });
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
        readLog(
            run, log, last, [&] { Wonder.push(""); },
            [&](std::string_view L3, bool tooClose) {
                splitTokens(L3, tokens);
                bool rejected = rejectedByBoth(tooClose, L3, tokens);
                const std::size_t first = tokens.size() > 5 ? 5 : 0;
                if (!rejected) rejected = tokens[first].starts_with('(') || tokens[first].starts_with('.');
                if (rejected) {
                    Wonder.push(" ...");
                    return;
                }
                variation.clear();
                for (std::size_t i = first; i < tokens.size(); ++i) variation.append(1, ' ').append(tokens[i]);
                Wonder.push(variation);
            });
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
