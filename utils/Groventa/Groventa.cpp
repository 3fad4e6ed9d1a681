// Groventa: removes every operation with a given opcode from the records of an EPD file
// into "outR.epd", and writes the removed operations to the side list "rlist", one
// line for every input line, so that they can be merged back.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "epd.hpp"
#include "run.hpp"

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
            std::string_view Lcurr = run.setCurrentLine(stripBom(trim(*raw)));
            splitTokens(Lcurr, tokens);
            if (tokens.size() <= 3) {
                outR.line(Lcurr);
                rlist.line();
                continue;
            }
            for (std::size_t i = 0; i < 4; ++i) outR.text(tokens[i], " ");
            // The operation being removed runs to the first token that ends with ";"
            // outside a quoted operand, so an "id" such as "a; b" goes out whole.
            bool flag1 = false;
            bool quoted = false;
            for (std::size_t i = 4; i < tokens.size(); ++i) {
                const std::string_view W = tokens[i];
                if (flag1 || W == op) {
                    if (flag1) rlist.text(" ");
                    rlist.text(W);
                    if (!flag1) quoted = false;
                    flag1 = true;
                    for (char c : W)
                        if (c == '"') quoted = !quoted;
                    if (W.back() == ';' && !quoted) {
                        rlist.text(" ");
                        flag1 = false;
                    }
                } else {
                    outR.text(W, " ");
                }
            }
            // An operation left open by the end of the line is removed all the same:
            // dropping it would lose its tokens from both outputs.
            if (flag1) rlist.text(" ");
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
