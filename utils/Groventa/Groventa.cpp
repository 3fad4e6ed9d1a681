// Groventa: removes every operation with a given opcode from the records of an EPD file
// into "outR.epd", and writes the removed operations to the side list "rlist", one
// line for every input line, so that they can be merged back.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "epd.hpp"
#include "run.hpp"
#include "scan.hpp"
#include "tokenjoin.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nGroventa.exe 1.06",
    "\nsyntax: Groventa filename.epd opcode_type",
    "\noutput: outR.epd, rlist",
};

const FailureSet reading{.missingToken = NoToken::Plain, .fileNotFound = NotFound::Short};
const FailureSet closing{.missingToken = NoToken::LineFeed};

// Whether [from, to) holds an odd number of double quotes.
bool oddQuotes(const char* from, const char* to) {
    bool odd = false;
    while (from < to) {
        const void* q = std::memchr(from, '"', static_cast<std::size_t>(to - from));
        if (!q) break;
        odd = !odd;
        from = static_cast<const char*>(q) + 1;
    }
    return odd;
}

// The tokens of [from, to) (at least one) joined by single blanks, then one blank.
void writeStretch(LineWriter& out, const char* from, const char* to, std::vector<std::string_view>& tokens) {
    from = scan::tokenStart(from, to);
    while (isTokenSeparator(static_cast<unsigned char>(to[-1]))) --to;
    writeJoinedText(out, std::string_view(from, static_cast<std::size_t>(to - from)), tokens);
    out.text(" ");
}

// The removal from one record, done from where the tokens lie rather than token by
// token. Tokens 1 to 4 are never removed; of the others only those of the opcode's
// length can start an operation, and a double quote before one (from the fifth token
// on) that is not closed makes it operand text (c0 "see bm here";). Each stretch of kept
// tokens and each removed operation is written as its tokens joined by single blanks,
// followed by one blank. rest is the line after its fourth token.
void removeOperations(std::string_view line, std::string_view rest, std::string_view op, LineWriter& outR,
                      LineWriter& rlist, std::vector<std::string_view>& tokens) {
    const char* end = line.data() + line.size();
    const char* kept = line.data();     // where the stretch of kept tokens begins
    const char* counted = rest.data();  // quotes are counted up to here
    bool inQuotes = false;
    auto candidate = [&](std::string_view token) {
        if (token.data() < kept || token != op) return true;
        inQuotes ^= oddQuotes(counted, token.data());
        counted = token.data();
        if (inQuotes) return true;
        if (scan::tokenStart(kept, token.data()) < token.data()) writeStretch(outR, kept, token.data(), tokens);
        // The operation runs to the first token that ends with ";" outside a quoted
        // operand, so an "id" such as "a; b" goes out whole; one still open at the end of
        // the line is removed all the same, not lost from both outputs.
        scan::Tokens operation(std::string_view(token.data(), static_cast<std::size_t>(end - token.data())));
        bool quoted = false;
        const char* last = token.data() + token.size();
        for (std::string_view t; operation.next(t);) {
            quoted ^= oddQuotes(t.data(), t.data() + t.size());
            last = t.data() + t.size();
            if (t.back() == ';' && !quoted) break;
        }
        writeStretch(rlist, token.data(), last, tokens);
        kept = last;
        counted = last;  // an operation ended by its ";" holds its quotes in pairs
        return true;
    };
    if (!op.empty() && op.size() <= 8) {
        scan::tokensOfLength(rest, static_cast<unsigned>(op.size()), candidate);
    } else if (!op.empty()) {
        scan::Tokens all(rest);
        for (std::string_view token; all.next(token);)
            if (token.size() == op.size()) candidate(token);
    }
    if (scan::tokenStart(kept, end) < end) writeStretch(outR, kept, end, tokens);
    outR.line();
    rlist.line();
}

// The opcode as the fast path compares it: its first byte is looked for among the
// token starts, the rest compared at each one found.
struct Opcode {
    std::string_view text;
    bool isToken;  // some token can equal it: it is not empty and holds no separator
    // Whether the token starting at p[i] (which follows a blank and begins with the
    // opcode's first byte) of a single-blank line of n bytes equals the opcode.
    bool at(const char* p, std::size_t n, std::size_t i) const {
        const std::size_t k = text.size();
        if (n - i < k || (i + k < n && p[i + k] != ' ')) return false;
        std::size_t same = 1;  // opcodes are short: compared here, not by a call
        while (same < k && p[i + same] == text[same]) ++same;
        return same == k;
    }
};

// Lines longer than this take the general way, so that the room reserved for one never
// grows a buffer.
constexpr std::size_t longestFastLine = std::size_t{1} << 16;

// One line done in one pass over its 64-byte words, when its tokens stand one blank
// apart, as nearly all do. Each word's marks (blanks, quotes, semicolons, bytes equal to
// the opcode's first) give at once the blank before the operations (the fourth), the
// token starts that may be the opcode and the blanks that follow a ";"; only a word where
// one of these matters has its quote parity worked out byte by byte. The kept text and
// the removed operations are copied as pieces of the line straight into room reserved in
// both outputs. The rules are those of removeOperations: a token equal to op after an
// even number of quotes starts an operation, which ends with the first token ending with
// ";" after an even number of quotes from its start, or with the line. An operation so
// ended holds its quotes in pairs, so the parity from the fourth blank serves every one.
// Returns false, having committed nothing, for a line of any other form. op.isToken
// holds.
template <class Block>
inline bool removeFromSingleBlanksWith(std::string_view line, const Opcode& op, LineWriter& outR, LineWriter& rlist,
                                       const Block& block) {
    const char* const p = line.data();
    const std::size_t n = line.size();
    if (n == 0 || n > longestFastLine || p[n - 1] == ' ') return false;
    std::uint64_t blankBefore = 1;  // a blank first is no single blank
    auto singleBlanks = [&](const scan::Marks& m) { return (m.low | (m.blanks & (m.blanks << 1 | blankBefore))) == 0; };
    // The words up to the one with the fourth blank, the end of the position fields.
    scan::Marks m = scan::marksAt(line, 0, block);
    if (!singleBlanks(m)) return false;
    std::size_t at = 0;
    std::size_t blanksToGo = 4;
    for (std::size_t here; (here = static_cast<std::size_t>(std::popcount(m.blanks))) < blanksToGo;) {
        blanksToGo -= here;
        blankBefore = m.blanks >> 63;
        at += 64;
        if (at >= n) {
            // Four tokens (three blanks): the fields, each followed by a blank; fewer:
            // copied as read.
            outR.line(line, blanksToGo == 1 ? " " : "");
            rlist.line();
            return true;
        }
        m = scan::marksAt(line, at, block);
        if (!singleBlanks(m)) return false;
    }
    // Each output gets at most the line and one blank, then its ending.
    char* o = outR.reserve(n + 3);
    char* r = rlist.reserve(n + 3);

    std::size_t kept = 0;    // where the kept text not yet written begins
    std::size_t opFrom = n;  // where the open operation begins; n while none is open
    std::uint64_t semicolonBefore = 0;
    std::uint64_t oddBefore = 0;  // all bits set after an odd number of quotes
    // The operations that start or end in the word at `at`, from the bits of counted on
    // (those after the fourth blank).
    auto operations = [&](const scan::Marks& m, std::size_t at, std::uint64_t counted) {
        const std::uint64_t afterBlank = m.blanks << 1 | blankBefore;
        const std::uint64_t closers = m.blanks & (m.equal[1] << 1 | semicolonBefore);
        blankBefore = m.blanks >> 63;
        semicolonBefore = m.equal[1] >> 63;
        const std::uint64_t quotes = m.equal[0] & counted;
        std::uint64_t starts = m.equal[2] & afterBlank & counted;
        if ((opFrom == n ? starts : closers) == 0) {
            oddBefore ^= static_cast<std::uint64_t>(-static_cast<std::int64_t>(std::popcount(quotes) & 1));
            return;
        }
        const std::uint64_t odd = scan::prefixParity(quotes) ^ oddBefore;  // through each byte
        oddBefore = static_cast<std::uint64_t>(-static_cast<std::int64_t>(odd >> 63));
        starts &= ~(odd ^ quotes);
        const std::uint64_t ends = closers & ~odd;
        for (std::uint64_t from = ~std::uint64_t{0};;) {
            if (opFrom == n) {
                for (starts &= from; starts != 0; starts &= starts - 1)
                    if (op.at(p, n, at + static_cast<std::size_t>(std::countr_zero(starts)))) break;
                if (starts == 0) return;
                opFrom = at + static_cast<std::size_t>(std::countr_zero(starts));
                from = ~std::uint64_t{0} << std::countr_zero(starts) << 1;
            }
            const std::uint64_t end = ends & from;
            if (end == 0) return;
            const std::size_t to = at + static_cast<std::size_t>(std::countr_zero(end));
            o = copyBytes(o, p + kept, opFrom - kept);
            r = copyBytes(r, p + opFrom, to - opFrom);
            *r++ = ' ';
            kept = to + 1;  // past the blank after the operation
            opFrom = n;
            from = ~std::uint64_t{0} << std::countr_zero(end) << 1;
        }
    };
    std::uint64_t fourth = m.blanks;
    if (blanksToGo == 4) {
        // The fields within the first word, as nearly always: three bits off without a loop.
        fourth &= fourth - 1;
        fourth &= fourth - 1;
        fourth &= fourth - 1;
    } else {
        for (; blanksToGo > 1; --blanksToGo) fourth &= fourth - 1;
    }
    operations(m, at, ~std::uint64_t{0} << std::countr_zero(fourth) << 1);
    for (at += 64; at < n; at += 64) {
        m = scan::marksAt(line, at, block);
        if (!singleBlanks(m)) return false;
        operations(m, at, ~std::uint64_t{0});
    }

    if (opFrom < n) {
        o = copyBytes(o, p + kept, opFrom - kept);
        r = copyBytes(r, p + opFrom, n - opFrom);
        *r++ = ' ';
    } else if (kept < n) {
        o = copyBytes(o, p + kept, n - kept);
        *o++ = ' ';
    }
    std::memcpy(o, "\r\n", 2);
    std::memcpy(r, "\r\n", 2);
    outR.commit(o + 2);
    rlist.commit(r + 2);
    return true;
}

// A line of any form: split into its tokens where it is not read from its marks.
[[gnu::noinline]] void removeFromAnyLine(std::string_view line, std::string_view op, LineWriter& outR, LineWriter& rlist,
                                         std::vector<std::string_view>& tokens) {
    std::string_view fields[4];
    if (const char* after = scan::fourTokens(line, fields)) {
        removeOperations(line, line.substr(static_cast<std::size_t>(after - line.data())), op, outR, rlist, tokens);
    } else {
        // Three tokens or fewer: copied as read.
        outR.line(line);
        rlist.line();
    }
}

// Every line of the input in turn. The loop and the single-blank way are compiled as
// one, for the compares that Block uses: nothing is set up again for each line.
template <class Block>
inline void removeFromEveryLine(Run& run, LineReader& in, const Opcode& op, LineWriter& outR, LineWriter& rlist,
                                const Block& block) {
    std::vector<std::string_view> tokens;
    while (auto raw = run.readLine(in)) {
        std::string_view Lcurr = run.holdCurrentLine(stripBom(trim(*raw)), in);
        if (!op.isToken || !removeFromSingleBlanksWith(Lcurr, op, outR, rlist, block))
            removeFromAnyLine(Lcurr, op.text, outR, rlist, tokens);
    }
}

#if EPD_WIDE_COMPARES
// The same with the 32-byte compares and the bit instructions, where the processor has them.
__attribute__((target("avx2,popcnt,bmi"), flatten)) void removeFromEveryLineWide(Run& run, LineReader& in,
                                                                                 const Opcode& op, LineWriter& outR,
                                                                                 LineWriter& rlist,
                                                                                 const char (&chars)[3]) {
    removeFromEveryLine(run, in, op, outR, rlist, scan::WideMarks{chars});
    _mm256_zeroupper();
}
#endif

// The same with the sixteen-byte compares.
[[gnu::flatten]] void removeFromEveryLineNarrow(Run& run, LineReader& in, const Opcode& op, LineWriter& outR,
                                               LineWriter& rlist, const char (&chars)[3]) {
    removeFromEveryLine(run, in, op, outR, rlist, scan::NarrowMarks{chars});
}

void removeFromEveryLine(Run& run, LineReader& in, const Opcode& op, LineWriter& outR, LineWriter& rlist) {
    const char chars[3] = {'"', ';', op.isToken ? op.text[0] : '"'};
#if EPD_WIDE_COMPARES
    if (scan::hasWideCounts) return removeFromEveryLineWide(run, in, op, outR, rlist, chars);
#endif
    removeFromEveryLineNarrow(run, in, op, outR, rlist, chars);
}

void groventa(Run& run) {
    run.requireArgCount({2}, usage);
    const std::string& inputName = run.arg(0);
    const std::string_view op = trim(run.arg(1));

    LineWriter& outR = run.output("outR.epd");
    LineWriter& rlist = run.output("rlist");
    LineReader& in = run.input(inputName);

    run.phase(reading, [&] {
        run.checkOutputConflict({inputName});
        outR.create();
        rlist.create();
        in.open();

        const Opcode opcode{op, !op.empty() && scan::tokenEnd(op.data(), op.data() + op.size()) == op.data() + op.size()};
        removeFromEveryLine(run, in, opcode, outR, rlist);
    });

    run.closingPhase(closing, [&] {
        outR.close();
        rlist.close();
        in.close();
        run.summary({
            "\nNumber of lines in " + inputName + " = " + decimal(run.inputLineCounter),
            "\nfinished: be sure to rename/copy outR.epd and rlist",
        });
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Groventa", groventa); }
