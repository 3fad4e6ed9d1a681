// Lusperin: cuts columns S to E out of every line of a text file into "outT.txt"; the
// rest of each line goes to "excludeT.txt", so line i of either belongs to input line i.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "numbers.hpp"
#include "run.hpp"
#include "text.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nLusperin.exe 1.13",
    "\nsyntax: Lusperin filename.txt starting_column ending_column",
    "\nexample: Lusperin alpha.txt 1 14",
    "\nexample: Lusperin alpha.txt 21 60",
    "\noutput: outT.txt, excludeT.txt",
};

const FailureSet failures{.missingToken = NoToken::Silent, .fileNotFound = NotFound::Long};

void lusperin(Run& run) {
    run.requireArgCount({3}, usage);
    const std::string& inputName = run.arg(0);

    LineWriter& outT = run.output("outT.txt");
    LineWriter& excludeT = run.output("excludeT.txt");
    LineReader& in = run.input(inputName);

    run.phase(failures, [&] {
        run.checkOutputConflict({inputName});
        const std::int32_t imin_pos = numberArgument(run.arg(1));
        const std::int32_t imax_pos = numberArgument(run.arg(2));
        if (imin_pos <= 0 || imax_pos > 1000) {
            message("\nStarting and Ending columns must be from 1 to 1000");
            stop(1);
        }
        if (imin_pos > imax_pos) {
            message("\nStarting column cannot be greater than the Ending column");
            stop(1);
        }
        in.open();
        outT.create();
        excludeT.create();

        const std::size_t S = static_cast<std::size_t>(imin_pos);
        const std::size_t E = static_cast<std::size_t>(imax_pos);
        while (auto raw = run.readLine(in)) {
            std::string_view Lcurr = run.holdCurrentLine(*raw);
            if (Lcurr.empty()) {
                outT.line();
                excludeT.line();
                continue;
            }
            Lcurr = stripBom(Lcurr);
            const std::size_t len = Lcurr.size();
            if (std::memchr(Lcurr.data(), '\t', len)) {
                message("\n\n  Lusperin does not process Text files having a Tab character.\n");
                stop(1);
            }
            if (len < S) {
                // Too short to reach column S: the whole line is left over, so that the
                // two outputs together still hold every line.
                outT.line();
                excludeT.line(Lcurr);
            } else if (len <= E) {
                outT.line(Lcurr.substr(S - 1));
                excludeT.line(Lcurr.substr(0, S - 1));
            } else {
                outT.line(Lcurr.substr(S - 1, E - S + 1));
                excludeT.line(Lcurr.substr(0, S - 1), Lcurr.substr(E));
            }
        }
    });

    run.closingPhase(failures, [&] {
        outT.close();
        excludeT.close();
        in.close();
        run.summary({
            "\nNumber of lines in " + inputName + " = " + decimal(run.inputLineCounter),
            "\nfinished: be sure to rename/copy outT.txt, excludeT.txt",
        });
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Lusperin", lusperin); }
