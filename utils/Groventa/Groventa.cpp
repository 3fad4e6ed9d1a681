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

// The tokens of [from, to) (at least one) joined by single blanks, then one blank: in
// one piece when they already stand so.
void writeStretch(LineWriter& out, const char* from, const char* to, std::vector<std::string_view>& tokens) {
    from = scan::tokenStart(from, to);
    while (isTokenSeparator(static_cast<unsigned char>(to[-1]))) --to;
    const std::string_view stretch(from, static_cast<std::size_t>(to - from));
    if (scan::singleBlanks(stretch)) {
        out.text(stretch, ' ');
        return;
    }
    splitTokens(stretch, tokens);
    writeJoined(out, tokens, 0, tokens.size());
    out.text(" ");
}

// The removal for an opcode of one to eight bytes, from where the tokens lie rather
// than token by token: the tokens of the opcode's length after the fourth are the only
// ones that can start an operation, and a double quote before one (from the fifth token
// on) that is not closed makes it text. rest is the line after its fourth token.
void removeOperations(std::string_view line, std::string_view rest, std::string_view op, LineWriter& outR,
                      LineWriter& rlist, std::vector<std::string_view>& tokens) {
    const char* end = line.data() + line.size();
    const char* kept = line.data();         // where the stretch of kept tokens begins
    const char* counted = rest.data();      // quotes are counted up to here
    bool inQuotes = false;
    scan::tokensOfLength(rest, static_cast<unsigned>(op.size()), [&](std::string_view token) {
        if (token.data() < kept || token != op) return true;
        inQuotes ^= oddQuotes(counted, token.data());
        counted = token.data();
        if (inQuotes) return true;
        if (scan::tokenStart(kept, token.data()) < token.data()) writeStretch(outR, kept, token.data(), tokens);
        // The operation runs to the first token that ends with ";" outside a quoted
        // operand, or to the end of the line.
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
    });
    if (scan::tokenStart(kept, end) < end) writeStretch(outR, kept, end, tokens);
    outR.line();
    rlist.line();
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
        const bool shortOpcode = !op.empty() && op.size() <= 8;
        while (auto raw = run.readLine(in)) {
            std::string_view Lcurr = run.holdCurrentLine(stripBom(trim(*raw)));
            if (shortOpcode) {
                std::string_view fields[4];
                if (const char* after = scan::fourTokens(Lcurr, fields)) {
                    removeOperations(Lcurr, Lcurr.substr(static_cast<std::size_t>(after - Lcurr.data())), op, outR,
                                     rlist, tokens);
                    continue;
                }
            }
            splitTokens(Lcurr, tokens);
            if (tokens.size() <= 3) {
                outR.line(Lcurr);
                rlist.line();
                continue;
            }
            // Tokens 1 to 4 are never removed. Each stretch of kept tokens and each removed
            // operation is written as its tokens joined by single blanks, followed by one blank.
            const std::size_t n = tokens.size();
            std::size_t kept = 0;  // where the current stretch of kept tokens begins
            // A quoted operand is text, not operations: a token inside it that equals the
            // opcode (c0 "see bm here";) starts nothing.
            bool inQuotes = false;
            for (std::size_t i = 4; i < n; ++i) {
                if (inQuotes || tokens[i] != op) {
                    for (char c : tokens[i])
                        if (c == '"') inQuotes = !inQuotes;
                    continue;
                }
                if (kept < i) {
                    writeJoined(outR, tokens, kept, i);
                    outR.text(" ");
                }
                // The operation runs to the first token that ends with ";" outside a quoted
                // operand, so an "id" such as "a; b" goes out whole; one still open at the
                // end of the line is removed all the same, not lost from both outputs.
                std::size_t last = i;
                bool quoted = false;
                for (;; ++last) {
                    for (char c : tokens[last])
                        if (c == '"') quoted = !quoted;
                    if ((tokens[last].back() == ';' && !quoted) || last + 1 == n) break;
                }
                writeJoined(rlist, tokens, i, last + 1);
                rlist.text(" ");
                kept = last + 1;
                i = last;
            }
            if (kept < n) {
                writeJoined(outR, tokens, kept, n);
                outR.text(" ");
            }
            outR.line();
            rlist.line();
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
