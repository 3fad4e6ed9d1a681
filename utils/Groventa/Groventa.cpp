// Groventa: removes every operation with a given opcode from the records of an EPD file
// into "outR.epd", and writes the removed operations to the side list "rlist", one
// line for every input line, so that they can be merged back.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "epd.hpp"
#include "run.hpp"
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
        while (auto raw = run.readLine(in)) {
            std::string_view Lcurr = run.holdCurrentLine(stripBom(trim(*raw)));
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
