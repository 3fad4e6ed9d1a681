// Wendraly: the records of a file sorted by position into outS.epd, ascending or, with
// "down", descending; records of one position keep their input order either way.
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "epd.hpp"
#include "keytable.hpp"
#include "parallelsort.hpp"
#include "run.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nWendraly.exe 1.12",
    "\nsyntax:  Wendraly filename.epd [down]",
    "\nexample: Wendraly alpha.epd",
    "\nexample: Wendraly alpha.epd down",
    "\noutput:  outS.epd",
};

const FailureSet firstPass{.missingToken = NoToken::LineFeed};
const FailureSet secondPass{.missingToken = NoToken::Plain, .fileNotFound = NotFound::Short};
const FailureSet writing{.missingToken = NoToken::LineFeed};

// One stored record: the line as read and its position key, both in one text of the
// store. The key is the part of the line that holds the four fields when they stand
// there with single blanks (nearly always), and is stored after the line otherwise.
struct StoredRecord {
    TextStore::Ref ref;
    std::uint32_t lineLength;
    std::uint32_t keyStart;
    std::uint32_t keyLength;
};

constexpr std::size_t prefetchDistance = 8;

void wendraly(Run& run) {
    run.requireArgCount({1, 2}, usage);
    const std::string& inputName = run.arg(0);

    LineWriter& outS = run.output("outS.epd");
    LineReader& in = run.input(inputName, Passes::Two);
    bool descending = false;
    std::int64_t counter = 0;
    std::int64_t numLines = 0;
    std::int64_t lcounter = 0;
    std::int64_t blankCounter = 0;

    // Counting pass: only the number of lines is needed, to size the arrays.
    run.phase(firstPass, [&] {
        run.checkOutputConflict({inputName});
        if (run.args().size() == 2) {
            if (run.arg(1) != "down") {
                message("\nParameter must be \"down\".");
                stop(1);
            }
            descending = true;
        }
        in.open();
        while (run.readLine(in)) ++counter;
    });

    // Between the passes no failure is handled.
    in.close();
    run.inputLineCounter = 0;
    const std::int64_t size = counter + 1;  // places for records (Lines, Pines)
    TextStore store;
    std::vector<StoredRecord> records;

    run.phase(secondPass, [&] {
        in.open();
        outS.create();
        std::string_view T[4];
        std::string key;
        while (auto raw = run.readLine(in)) {
            std::string_view line = stripBom(*raw);
            ++numLines;
            if (!splitPositionFields(line, T)) continue;
            if (static_cast<std::int64_t>(records.size()) >= size) {
                // The only failure this pass can meet; it shows the line.
                run.setCurrentLine(line);
                fail(Failure::ArrayIndex);
            }
            if (line.size() > 0xFFFFFFFFu || records.size() >= 0xFFFFFFFFu) throw std::length_error("input too large");
            const char* begin = T[0].data();
            const char* end = T[3].data() + T[3].size();
            bool singleBlanks = true;
            for (int t = 0; t < 3; ++t) {
                const char* after = T[t].data() + T[t].size();
                singleBlanks = singleBlanks && after + 1 == T[t + 1].data() && *after == ' ';
            }
            StoredRecord record{};
            record.lineLength = static_cast<std::uint32_t>(line.size());
            if (singleBlanks) {
                record.ref = store.add(line);
                record.keyStart = static_cast<std::uint32_t>(begin - line.data());
                record.keyLength = static_cast<std::uint32_t>(end - begin);
            } else {
                key.clear();
                appendPositionKey(key, T[0], T[1], T[2], T[3]);
                record.ref = store.add(line, key);
                record.keyStart = record.lineLength;
                record.keyLength = static_cast<std::uint32_t>(key.size());
            }
            records.push_back(record);
        }
    });

    run.closingPhase(writing, [&] {
        auto keyOf = [&](std::uint32_t k) {
            const StoredRecord& r = records[k];
            return store.view(r.ref + r.keyStart, r.keyLength);
        };
        std::vector<std::uint32_t> s(records.size());
        std::iota(s.begin(), s.end(), 0u);
        indexSortByTextParallel(s, descending ? Direction::Descending : Direction::Ascending, keyOf, workerThreads());
        // Every place of the index array is visited: the sorted records, all written,
        // then the places of lines that gave no record, counted as deleted blank lines.
        // A record is written even when its fields trim to nothing (control characters
        // only), and so is the last one of an input that grew by a line between passes.
        for (std::size_t i = 0; i < s.size(); ++i) {
            // The records are read in sorted order, from all over the store: the one a
            // few places ahead is fetched while this one is written.
            if (i + prefetchDistance < s.size()) {
                const StoredRecord& ahead = records[s[i + prefetchDistance]];
                __builtin_prefetch(store.view(ahead.ref, ahead.lineLength).data());
            }
            if (i + 2 * prefetchDistance < s.size()) __builtin_prefetch(&records[s[i + 2 * prefetchDistance]]);
            const StoredRecord& r = records[s[i]];
            outS.line(store.view(r.ref, r.lineLength));
            ++lcounter;
        }
        blankCounter = std::max<std::int64_t>(counter - static_cast<std::int64_t>(records.size()), 0);
        outS.close();
        in.close();
        run.summary({
            "\nNumber of lines in " + inputName + " = " + decimal(numLines),
            "\nNumber of lines in outS.epd = " + decimal(lcounter),
            "\nNumber of  blank lines deleted = " + decimal(blankCounter),
            "\nfinished: be sure to rename/copy outS.epd",
        });
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Wendraly", wendraly); }
