// Groventa: removes every operation with a given opcode from the records of an EPD file
// into "outR.epd", and writes the removed operations to the side list "rlist", one
// line for every input line, so that they can be merged back.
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

// Where a removed operation lies in its line: [from, to).
struct Cut {
    std::size_t from, to;
};

// One line done from one look at each 64 bytes of it, when its tokens stand one blank
// apart, as nearly all do: the marks give the blank before the operations (the fourth),
// the quotes, the ";" and the tokens that begin like the opcode, and each stretch of the
// outputs is a piece of the line as it stands. The rules are those of removeOperations:
// a token equal to op after an even number of quotes starts an operation, which ends
// with the first token ending with ";" after an even number of quotes from its start, or
// with the line. Returns false, having written nothing, for a line of any other form.
// opIsToken: some token can equal op (it is not empty and holds no separator).
bool removeFromSingleBlanks(std::string_view line, std::string_view op, bool opIsToken, LineWriter& outR,
                            LineWriter& rlist, scan::LineMarks& marks, std::vector<Cut>& cuts) {
    const char chars[3] = {'"', ';', opIsToken ? op[0] : '"'};
    if (!scan::singleBlankMarks(line, chars, marks)) return false;
    const auto& quotes = marks.equal[0];
    const auto& semicolons = marks.equal[1];
    const char* p = line.data();
    const std::size_t n = line.size();

    std::size_t rest = n;  // the fourth blank
    std::size_t toGo = 4;  // blanks before it
    for (std::size_t w = 0; w * 64 < n; ++w) {
        std::uint64_t blanks = marks.blanks[w];
        const std::size_t here = scan::bitCount(blanks);
        if (here < toGo) {
            toGo -= here;
            continue;
        }
        for (; toGo > 1; --toGo) blanks &= blanks - 1;
        rest = w * 64 + static_cast<std::size_t>(__builtin_ctzll(blanks));
        break;
    }
    if (rest == n) {
        // Four tokens (three blanks): the fields, each followed by a blank; fewer: copied
        // as read.
        outR.line(line, toGo == 1 ? " " : "");
        rlist.line();
        return true;
    }

    cuts.clear();
    for (std::size_t from = rest + 1; opIsToken;) {
        const std::size_t i = marks.next(marks.starts, from);
        if (i == n) break;
        from = i + 1;
        if (n - i < op.size() || (i + op.size() < n && p[i + op.size()] != ' ')) continue;
        std::size_t same = 1;  // opcodes are short: compared here, not by a call
        while (same < op.size() && p[i + same] == op[same]) ++same;
        if (same < op.size() || marks.odd(quotes, rest, i)) continue;
        std::size_t end = n;
        for (std::size_t s = i; (s = marks.next(semicolons, s)) < n; ++s) {
            if ((s + 1 == n || p[s + 1] == ' ') && !marks.odd(quotes, i, s + 1)) {
                end = s + 1;
                break;
            }
        }
        cuts.push_back({i, end});
        if (end == n) break;
        from = end + 1;
    }

    // Before each operation stands a blank, which ends the kept stretch before it; the
    // blank after it is passed over.
    std::size_t kept = 0;
    for (const Cut& cut : cuts) {
        outR.text(line.substr(kept, cut.from - kept));
        rlist.text(line.substr(cut.from, cut.to - cut.from), " ");
        kept = cut.to + 1;
    }
    if (kept < n) outR.line(line.substr(kept), " ");
    else outR.line();
    rlist.line();
    return true;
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

        std::vector<std::string_view> tokens;
        std::vector<Cut> cuts;
        scan::LineMarks marks;
        std::string_view fields[4];
        const bool opIsToken = !op.empty() && scan::tokenEnd(op.data(), op.data() + op.size()) == op.data() + op.size();
        while (auto raw = run.readLine(in)) {
            std::string_view Lcurr = run.holdCurrentLine(stripBom(trim(*raw)));
            if (removeFromSingleBlanks(Lcurr, op, opIsToken, outR, rlist, marks, cuts)) continue;
            if (const char* after = scan::fourTokens(Lcurr, fields)) {
                removeOperations(Lcurr, Lcurr.substr(static_cast<std::size_t>(after - Lcurr.data())), op, outR, rlist,
                                 tokens);
            } else {
                // Three tokens or fewer: copied as read.
                outR.line(Lcurr);
                rlist.line();
            }
        }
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
