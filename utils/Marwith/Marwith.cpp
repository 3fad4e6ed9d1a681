// Marwith: every distinct position once, the most frequent first, with its count
// ("c0") in outL.epd and also the line numbers of its occurrences ("c1") in outL2.epd.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "epd.hpp"
#include "indexsort.hpp"
#include "keytable.hpp"
#include "parallelsort.hpp"
#include "run.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nMarwith.exe 1.27",
    "\nsyntax: Marwith filename.epd",
    "\n        Marwith alpha.epd",
    "\noutput: outL.epd, outL2.epd",
};

// The same set in all three phases; a file that cannot be opened is left unhandled.
const FailureSet failures{.missingToken = NoToken::LineFeed};

constexpr std::uint32_t noOccurrence = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t prefetchDistance = 8;

void marwith(Run& run) {
    run.requireArgCount({1}, usage);
    const std::string& inputName = run.arg(0);

    LineWriter& outL = run.output("outL.epd");
    LineWriter& outL2 = run.output("outL2.epd");
    LineReader& in = run.input(inputName);
    std::int64_t counter = 0;
    std::int64_t icounter = 0;
    std::int64_t rcounter = 0;
    std::int64_t qcounter = 0;
    std::int64_t qcounter2 = 0;

    // Counting pass: only the number of lines is needed, to size the table.
    run.phase(failures, [&] {
        run.checkOutputConflict({inputName});
        in.open();
        while (run.readLine(in)) ++counter;
    });

    // Between the passes no failure is handled.
    in.close();
    run.inputLineCounter = 0;
    std::int64_t size = counter + 1;
    outL.create();
    outL2.create();
    in.open();
    sortedKeyTable table(size);

    // Per entry: its count and its line list. The line list is kept as a chain through
    // one array of occurrences (the line number and the next occurrence of the same
    // position), not as one growing text per entry.
    std::vector<std::int64_t> numPtokens;
    std::vector<std::uint32_t> firstOccurrence, lastOccurrence;
    std::vector<std::int64_t> occurrenceLine;
    std::vector<std::uint32_t> nextOccurrence;
    auto addOccurrence = [&](sortedKeyTable::Entry entry) {
        if (occurrenceLine.size() >= noOccurrence) throw std::length_error("too many records");
        auto occurrence = static_cast<std::uint32_t>(occurrenceLine.size());
        occurrenceLine.push_back(icounter);
        nextOccurrence.push_back(noOccurrence);
        if (entry == numPtokens.size()) {
            numPtokens.push_back(1);
            firstOccurrence.push_back(occurrence);
            lastOccurrence.push_back(occurrence);
        } else {
            ++numPtokens[entry];
            nextOccurrence[lastOccurrence[entry]] = occurrence;
            lastOccurrence[entry] = occurrence;
        }
    };

    run.phase(failures, [&] {
        std::string_view T[4];
        std::string key;
        while (auto raw = run.readLine(in)) {
            ++icounter;
            std::string_view line = trim(*raw);
            if (line.empty()) {
                run.setCurrentLine(line);
                continue;
            }
            if (!splitPositionFields(stripBom(line), T)) {
                run.setCurrentLine({});
                continue;
            }
            key.clear();
            appendPositionKey(key, T[0], T[1], T[2], T[3]);
            run.setCurrentLine(key);
            ++rcounter;
            if (auto found = table.find(key)) addOccurrence(*found);
            else addOccurrence(table.insert(key));
        }
    });

    run.closingPhase(failures, [&] {
        // Entries in key order, then by count, most first; equal counts keep key order.
        std::vector<sortedKeyTable::Entry> keyOrder = table.ascending(workerThreads());
        if (keyOrder.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            throw std::length_error("too many positions");
        std::vector<std::int64_t> countOf(keyOrder.size());  // in key order, read twice by the sort
        std::int64_t maxCount = 0;
        for (std::size_t place = 0; place < keyOrder.size(); ++place) {
            countOf[place] = numPtokens[keyOrder[place]];
            maxCount = std::max(maxCount, countOf[place]);
        }
        std::vector<std::int32_t> s = makeIndexArray(keyOrder.size());
        indexSortByCount(s, keyOrder.size(), Direction::Descending, static_cast<std::size_t>(maxCount),
                         [&](std::size_t place) { return countOf[place]; });
        std::vector<std::int64_t>().swap(countOf);
        for (std::size_t i = 0; i < s.size(); ++i) {
            // The entries are visited in an order that jumps all over the table: those a
            // few places ahead are fetched while this one is written.
            if (i + prefetchDistance < s.size()) {
                const sortedKeyTable::Entry ahead = keyOrder[s[i + prefetchDistance]];
                __builtin_prefetch(table.key(ahead).data());
                __builtin_prefetch(&occurrenceLine[firstOccurrence[ahead]]);
            }
            if (i + 2 * prefetchDistance < s.size()) {
                const sortedKeyTable::Entry ahead = keyOrder[s[i + 2 * prefetchDistance]];
                __builtin_prefetch(&numPtokens[ahead]);
                __builtin_prefetch(&firstOccurrence[ahead]);
            }
            const sortedKeyTable::Entry entry = keyOrder[s[i]];
            const std::string_view key = table.key(entry);
            outL.line(key, "   c0 ", numPtokens[entry], "; ");
            ++qcounter;
            outL2.text(key, "   c0 ", numPtokens[entry], "; c1");
            for (std::uint32_t o = firstOccurrence[entry]; o != noOccurrence; o = nextOccurrence[o])
                outL2.text(' ', occurrenceLine[o]);
            outL2.line("; ");
            ++qcounter2;
        }
        outL.close();
        outL2.close();
        in.close();
        run.summary({
            "\nNumber of lines in " + inputName + " = " + decimal(rcounter),
            "\nNumber of records in outL.epd = " + decimal(qcounter),
            "\nNumber of records in outL2.epd = " + decimal(qcounter2),
            "\nfinished: be sure to rename/copy outL.epd, outL2.epd",
        });
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Marwith", marwith); }
