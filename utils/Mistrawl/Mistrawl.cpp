// Mistrawl: the side list "tklist" of the tokens min_token to max_token (or token
// min_token alone) of every line, one list line for every input line.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "epd.hpp"
#include "heldpieces.hpp"
#include "numbers.hpp"
#include "parallelsort.hpp"
#include "run.hpp"
#include "scan.hpp"
#include "tokenjoin.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nMistrawl.exe 1.04",
    "\nsyntax: Mistrawl filename.epd min_token [max_token]",
    "\nexample: Mistrawl alpha.epd 3",
    "\nexample: Mistrawl alpha.epd 3 7",
    "\noutput: tklist",
};

const FailureSet reading{.missingToken = NoToken::Silent, .fileNotFound = NotFound::Long};
const FailureSet closing{.missingToken = NoToken::Silent};

[[noreturn]] void refuse(std::string_view text) {
    message(text);
    stop(1);
}

// The counts of the summary.
struct Counts {
    std::int64_t tokens = 0;
    std::int64_t lines = 0;
};

// Tokens one blank apart, text, go out as they stand in line. Those that have 64 bytes
// of the line from their start on go out in one copy of that fixed length, whatever
// their own.
inline void writeAsItStands(LineWriter& tklist, std::string_view line, std::string_view text) {
    if (text.size() <= 64 && line.data() + line.size() - text.data() >= 64)
        tklist.lineFromRoom<64>(text.data(), text.size());
    else
        tklist.line(text);
}

// One line as read: trimmed, a blank line written as an empty line, a byte-order mark
// dropped, and the stretch of its tokens asked for written. hold(line) keeps the line
// as the current one where the reading has one.
template <class Hold>
inline void extractFromLine(Hold hold, LineWriter& tklist, std::string_view raw, std::size_t first, std::size_t last,
                            Counts& counts, std::vector<std::string_view>& tokens) {
    std::string_view Lcurr = trim(raw);
    if (Lcurr.empty()) {
        hold(Lcurr);
        tklist.line();
        return;
    }
    Lcurr = hold(stripBom(Lcurr));
    // Only the stretch of the tokens asked for is looked at: it goes out as it stands
    // when they are one blank apart, else joined token by token.
    const scan::TokenStretch stretch = scan::tokenStretch(Lcurr, first, last);
    ++counts.lines;
    if (stretch.range.count < first) {
        tklist.line();
        return;
    }
    if (stretch.singleBlanks) {
        writeAsItStands(tklist, Lcurr, stretch.range.text);
    } else {
        writeJoinedText(tklist, stretch.range.text, tokens);
        tklist.line();
    }
    counts.tokens += static_cast<std::int64_t>(stretch.range.count - (first - 1));
}

// Lines read one by one from the reader, each kept as the current line.
struct ReaderLines {
    Run& run;
    LineReader& in;
    std::optional<std::string_view> next() { return run.readLine(in); }
    std::string_view hold(std::string_view line) { return run.holdCurrentLine(line, in); }
};

// The lines of a piece read on a thread of its own: no line is shown by a report there.
struct PieceLines {
    TextLines text;
    std::optional<std::string_view> next() { return text.next(); }
    static std::string_view hold(std::string_view line) { return line; }
};

#if EPD_WIDE_COMPARES
// The same out of the loop below, for the lines it does not take itself.
template <class Lines>
[[gnu::noinline]] void extractFromOtherLine(Lines& lines, LineWriter& tklist, std::string_view raw, std::size_t first,
                                            std::size_t last, Counts& counts, std::vector<std::string_view>& tokens) {
    extractFromLine([&](std::string_view line) { return lines.hold(line); }, tklist, raw, first, last, counts, tokens);
}

// First bytes above the blank other than a byte-order mark's first: a line that begins
// with one and ends with a byte above the blank is as trimming and stripBom leave it.
constexpr auto plainFirstByte = [] {
    std::array<bool, 256> plain{};
    for (unsigned c = 33; c < 256; ++c) plain[c] = c != 0xEF;
    return plain;
}();

// Nearly every line is a record that needs no trimming and whose first 128 bytes hold no
// separator but the blank, with its stretch one blank apart: that is found from those
// bytes and written in the loop, any other line goes the way of every step.
template <class Lines>
__attribute__((target("avx2,popcnt,bmi"))) void extractFromEveryLineWide(Lines& lines, LineWriter& tklist,
                                                                         std::size_t first, std::size_t last,
                                                                         Counts& counts) {
    std::vector<std::string_view> tokens;
    while (auto raw = lines.next()) {
        const std::string_view line = *raw;
        const std::size_t n = line.size();
        scan::TokenStretch stretch;
        if (n >= 64 && plainFirstByte[byteAt(line, 0)] && byteAt(line, n - 1) > 32 &&
            scan::tokenStretchNearWide(line, first, last, stretch) && stretch.singleBlanks &&
            stretch.range.count >= first) [[likely]] {
            lines.hold(line);
            ++counts.lines;
            writeAsItStands(tklist, line, stretch.range.text);
            counts.tokens += static_cast<std::int64_t>(stretch.range.count - (first - 1));
        } else {
            extractFromOtherLine(lines, tklist, line, first, last, counts, tokens);
        }
    }
    _mm256_zeroupper();
}
#endif

template <class Lines>
void extractFromEveryLine(Lines& lines, LineWriter& tklist, std::size_t first, std::size_t last, Counts& counts) {
#if EPD_WIDE_COMPARES
    if (scan::hasWideCounts) return extractFromEveryLineWide(lines, tklist, first, last, counts);
#endif
    std::vector<std::string_view> tokens;
    while (auto raw = lines.next())
        extractFromLine([&](std::string_view line) { return lines.hold(line); }, tklist, *raw, first, last, counts,
                        tokens);
}

void mistrawl(Run& run) {
    run.requireArgCount({2, 3}, usage);
    const std::string& inputName = run.arg(0);
    const bool range = run.args().size() == 3;

    LineWriter& tklist = run.output("tklist");
    LineReader& in = run.input(inputName);
    std::int32_t inum_token1 = 0;
    std::int32_t inum_token2 = 0;
    Counts counts;  // outputCounter and outputLines

    run.phase(reading, [&] {
        run.checkOutputConflict({inputName});
        if (!range) {
            inum_token1 = numberArgument(run.arg(1));
            if (inum_token1 < 1 || inum_token1 > 100) refuse("\nToken number must be from 1 to 100");
            inum_token2 = inum_token1;
        } else {
            inum_token1 = numberArgument(run.arg(1));
            inum_token2 = numberArgument(run.arg(2));
            if (inum_token2 < 1 || inum_token2 > 100) refuse("\nToken number must be from 1 to 100");
            if (inum_token2 < inum_token1) refuse("\nToken numbers must not be decreasing");
            if (inum_token1 < 1) refuse("\nToken number must be from 1 to 100");
        }
        tklist.create();
        in.open();

        // Every line stands alone: the lines held are read in pieces on several
        // threads, the counts of the pieces added in order.
        struct Pieces {
            Run& run;
            LineReader& in;
            HeldPieces& pieces;
            std::size_t first, last;
            Counts& counts;
            std::vector<Counts> pieceCounts;
            std::vector<std::string_view> tokens{};

            static bool startsPiece(std::string_view, std::size_t) { return true; }
            std::int64_t read(std::size_t i, std::size_t, std::string_view piece, LineWriter& to) {
                PieceLines lines{TextLines(piece)};
                pieceCounts[i] = {};
                extractFromEveryLine(lines, to, first, last, pieceCounts[i]);
                return lines.text.count();
            }
            void merged(std::size_t n, std::string_view lastLine) {
                for (std::size_t i = 0; i < n; ++i) {
                    counts.tokens += pieceCounts[i].tokens;
                    counts.lines += pieceCounts[i].lines;
                }
                run.holdCurrentLine(stripBom(trim(lastLine)), in);
            }
            void alone(std::string_view raw) {
                extractFromLine([&](std::string_view line) { return run.holdCurrentLine(line, in); }, pieces.alone(),
                                raw, first, last, counts, tokens);
            }
        };
        HeldPieces pieces(workerThreads(), HeldPieces::wideWindow);
        Pieces program{run, in, pieces, static_cast<std::size_t>(inum_token1), static_cast<std::size_t>(inum_token2),
                       counts, std::vector<Counts>(pieces.most())};
        readHeldLines(run, in, tklist, pieces, program);
    });

    in.close();
    tklist.close();

    run.closingPhase(closing, [&] {
        run.summary({
            "\nNumber of input lines " + decimal(run.inputLineCounter),
            "\nNumber of tokens output " + decimal(counts.tokens),
            "\nNumber of output lines " + decimal(counts.lines),
            "\nfinished: be sure to rename/copy tklist",
        });
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Mistrawl", mistrawl); }
