// Querrand: writes the side list "idlist", an "id" operation with a running number for
// every record and an empty line for every other line, to be merged back by Pavrolt.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "epd.hpp"
#include "heldpieces.hpp"
#include "numberedtext.hpp"
#include "numbers.hpp"
#include "parallelsort.hpp"
#include "run.hpp"
#include "scan.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nQuerrand.exe 1.05",
    "\nsyntax: Querrand filename.epd [startNumber]",
    "\noutput: idlist",
};

const FailureSet reading{.missingToken = NoToken::Plain, .fileNotFound = NotFound::Short};
const FailureSet closing{.missingToken = NoToken::LineFeed,
                         .arrayIndex = {.lineNumber = false},
                         .stringIndex = {.lineNumber = false},
                         .numberFormat = {.lineNumber = false}};

void querrand(Run& run) {
    run.requireArgCount({1, 2}, usage);
    const std::string& inputName = run.arg(0);

    LineWriter& idlist = run.output("idlist");
    LineReader& in = run.input(inputName);
    // Wider than the 32 bits of the start number, so the ids keep running up past
    // 2147483647 instead of turning negative and repeating earlier ones.
    std::int64_t counter = 1;
    std::int64_t lnCounter = 0;
    std::int64_t idCounter = 0;

    run.phase(reading, [&] {
        run.checkOutputConflict({inputName});
        if (run.args().size() == 2) counter = parseWholeNumber(run.arg(1));
        idlist.create();
        in.open();
        // The id line is kept as text and counted up with the counter. The lines held
        // are read in pieces on several threads: each piece counts its records first and
        // numbers its own from the count of the pieces before it.
        struct Pieces {
            Run& run;
            LineReader& in;
            LineWriter& out;
            std::int64_t& lnCounter;
            std::int64_t& idCounter;
            NumberedText idLine;
            // Each piece's records, one more once counted (0: not yet).
            std::vector<std::atomic<std::int64_t>> records;
            std::vector<std::int64_t> lines = std::vector<std::int64_t>(records.size());

            // Every block, and no piece of it counted yet.
            std::string_view usable(std::string_view block) {
                for (std::atomic<std::int64_t>& r : records) r.store(0);
                return block;
            }
            static bool startsPiece(std::string_view, std::size_t) { return true; }
            std::int64_t read(std::size_t i, std::size_t, std::string_view piece, LineWriter& to) {
                std::int64_t count = 0;
                for (TextLines text(piece); auto raw = text.next();)
                    if (scan::atLeastTokens(stripBom(trim(*raw)), 4)) ++count;
                records[i].store(count + 1, std::memory_order_release);
                // The pieces before this one were taken before it, and count without waiting.
                std::int64_t before = 0;
                for (std::size_t j = 0; j < i; ++j) {
                    std::int64_t counted;
                    while ((counted = records[j].load(std::memory_order_acquire)) == 0) std::this_thread::yield();
                    before += counted - 1;
                }
                NumberedText id("id \"", idLine.value() + before, "\";");
                TextLines text(piece);
                while (auto raw = text.next()) {
                    if (scan::atLeastTokens(stripBom(trim(*raw)), 4)) {
                        to.lineFromRoom<NumberedText::room>(id.data(), id.size());
                        id.increment();
                    } else {
                        to.line();
                    }
                }
                lines[i] = text.count();
                return text.count();
            }
            void merged(std::size_t n, std::string_view last) {
                std::int64_t ids = 0;
                for (std::size_t i = 0; i < n; ++i) {
                    ids += records[i].load() - 1;
                    lnCounter += lines[i];
                }
                idCounter += ids;
                idLine = NumberedText("id \"", idLine.value() + ids, "\";");
                run.holdCurrentLine(stripBom(trim(last)), in);
            }
            void alone(std::string_view raw) {
                std::string_view line = run.holdCurrentLine(stripBom(trim(raw)), in);
                // Only the count is tested: a record is a line of more than three tokens.
                if (scan::atLeastTokens(line, 4)) {
                    out.lineFromRoom<NumberedText::room>(idLine.data(), idLine.size());
                    idLine.increment();
                    ++idCounter;
                } else {
                    out.line();
                }
                ++lnCounter;
            }
        };
        HeldPieces pieces(workerThreads(), HeldPieces::wideWindow);
        Pieces program{run, in, pieces.alone(), lnCounter, idCounter, NumberedText("id \"", counter, "\";"),
                       std::vector<std::atomic<std::int64_t>>(pieces.most())};
        readHeldLines(run, in, idlist, pieces, program);
    });

    run.closingPhase(closing, [&] {
        idlist.close();
        in.close();
        run.summary({
            "\nNumber of lines in " + inputName + " = " + decimal(run.inputLineCounter),
            "\nNumber of lines in idlist = " + decimal(lnCounter),
            "\nNumber of opcodes in idlist = " + decimal(idCounter),
            "\nfinished: be sure to rename/copy idlist",
        });
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Querrand", querrand); }
