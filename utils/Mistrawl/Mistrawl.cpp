// Mistrawl: the side list "tklist" of the tokens min_token to max_token (or token
// min_token alone) of every line, one list line for every input line.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "epd.hpp"
#include "numbers.hpp"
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

void mistrawl(Run& run) {
    run.requireArgCount({2, 3}, usage);
    const std::string& inputName = run.arg(0);
    const bool range = run.args().size() == 3;

    LineWriter& tklist = run.output("tklist");
    LineReader& in = run.input(inputName);
    std::int32_t inum_token1 = 0;
    std::int32_t inum_token2 = 0;
    std::int64_t outputCounter = 0;
    std::int64_t outputLines = 0;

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

        const auto first = static_cast<std::size_t>(inum_token1);
        const auto last = static_cast<std::size_t>(inum_token2);
        std::vector<std::string_view> tokens;
        while (auto raw = run.readLine(in)) {
            std::string_view Lcurr = trim(*raw);
            if (Lcurr.empty()) {
                run.holdCurrentLine(Lcurr, in);
                tklist.line();
                continue;
            }
            Lcurr = run.holdCurrentLine(stripBom(Lcurr), in);
            // Only the stretch of the tokens asked for is looked at: it goes out as it
            // stands when they are one blank apart, else joined token by token.
            const scan::TokenStretch stretch = scan::tokenStretch(Lcurr, first, last);
            ++outputLines;
            if (stretch.range.count < first) {
                tklist.line();
                continue;
            }
            const std::string_view text = stretch.range.text;
            if (stretch.singleBlanks) {
                // Tokens that have 64 bytes of the line from their start on go out in one
                // copy of that fixed length, whatever their own.
                if (text.size() <= 64 && Lcurr.data() + Lcurr.size() - text.data() >= 64)
                    tklist.lineFromRoom<64>(text.data(), text.size());
                else
                    tklist.line(text);
            } else {
                writeJoinedText(tklist, text, tokens);
                tklist.line();
            }
            outputCounter += static_cast<std::int64_t>(stretch.range.count - (first - 1));
        }
    });

    in.close();
    tklist.close();

    run.closingPhase(closing, [&] {
        run.summary({
            "\nNumber of input lines " + decimal(run.inputLineCounter),
            "\nNumber of tokens output " + decimal(outputCounter),
            "\nNumber of output lines " + decimal(outputLines),
            "\nfinished: be sure to rename/copy tklist",
        });
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Mistrawl", mistrawl); }
