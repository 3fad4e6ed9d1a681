// Marwith: every distinct position once, the most frequent first, with its count
// ("c0") in outL.epd and also the line numbers of its occurrences ("c1") in outL2.epd.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "epd.hpp"
#include "fields.hpp"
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

constexpr std::size_t prefetchDistance = 8;
constexpr std::size_t lookahead = 16;

void marwith(Run& run) {
    run.requireArgCount({1}, usage);
    const std::string& inputName = run.arg(0);

    LineWriter& outL = run.output("outL.epd");
    LineWriter& outL2 = run.output("outL2.epd");
    LineReader& in = run.input(inputName, Passes::Two);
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

    // Per entry: its count. The line lists are kept as one array of occurrences in input
    // order (the entry and the line number of each record), gathered by entry only when
    // they are written, not as one growing text per entry.
    std::vector<std::int64_t> numPtokens;
    std::vector<sortedKeyTable::Entry> occurrenceEntry;
    std::vector<std::int64_t> occurrenceLine;
    auto addOccurrence = [&](sortedKeyTable::Entry entry, std::int64_t line) {
        if (occurrenceLine.size() >= std::numeric_limits<std::uint32_t>::max()) throw std::length_error("too many records");
        occurrenceEntry.push_back(entry);
        occurrenceLine.push_back(line);
        if (entry == numPtokens.size()) numPtokens.push_back(1);
        else ++numPtokens[entry];
    };

    run.phase(failures, [&] {
        PositionFields fields;
        std::string scratch;
        // The records of the last lines read, looked up a few lines late: the part of the
        // table each one needs is fetched while the lines after it are read.
        struct Pending {
            std::string key;
            std::uint64_t hash;
            std::int64_t line;
        };
        std::array<Pending, lookahead> pending;
        std::size_t first = 0, waiting = 0;
        auto settle = [&](const Pending& p) {
            auto found = table.find(p.key, p.hash);
            addOccurrence(found ? *found : table.insert(p.key, p.hash), p.line);
        };
        auto settleFirst = [&] {
            settle(pending[first]);
            first = (first + 1) % lookahead;
            --waiting;
        };
        while (auto raw = run.readLine(in)) {
            ++icounter;
            std::string_view line = trim(*raw);
            if (line.empty()) {
                run.setCurrentLine(line);
                continue;
            }
            if (!fields.split(stripBom(line))) {
                run.setCurrentLine({});
                continue;
            }
            const std::string_view key = run.holdCurrentLine(fields.key(scratch));
            ++rcounter;
            const std::uint64_t hash = sortedKeyTable::hashOf(key);
            if (table.size() + static_cast<std::int64_t>(waiting) + 1 >= table.capacity()) {
                // Near a full table every record is settled in turn, so that the one that
                // finds it full is reported with its own line.
                while (waiting > 0) settleFirst();
                settle({std::string(key), hash, icounter});
                continue;
            }
            table.prefetch(hash);
            Pending& next = pending[(first + waiting) % lookahead];
            next.key.assign(key);
            next.hash = hash;
            next.line = icounter;
            if (++waiting == lookahead) settleFirst();
        }
        while (waiting > 0) settleFirst();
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

        // The line lists gathered by entry, each in input order: where each entry's list
        // starts in one array of line numbers.
        std::vector<std::uint64_t> listStart(numPtokens.size() + 1);
        for (std::size_t e = 0; e < numPtokens.size(); ++e) listStart[e + 1] = listStart[e] + static_cast<std::uint64_t>(numPtokens[e]);
        {
            std::vector<std::uint64_t> next(listStart.begin(), listStart.end() - 1);
            std::vector<std::int64_t> gathered(occurrenceLine.size());
            for (std::size_t o = 0; o < occurrenceLine.size(); ++o) gathered[next[occurrenceEntry[o]]++] = occurrenceLine[o];
            occurrenceLine.swap(gathered);
            std::vector<sortedKeyTable::Entry>().swap(occurrenceEntry);
        }

        for (std::size_t i = 0; i < s.size(); ++i) {
            // The entries are visited in an order that jumps all over the table: those a
            // few places ahead are fetched while this one is written.
            if (i + prefetchDistance < s.size()) {
                const sortedKeyTable::Entry ahead = keyOrder[s[i + prefetchDistance]];
                __builtin_prefetch(table.key(ahead).data());
                __builtin_prefetch(&occurrenceLine[listStart[ahead]]);
            }
            if (i + 2 * prefetchDistance < s.size()) {
                const sortedKeyTable::Entry ahead = keyOrder[s[i + 2 * prefetchDistance]];
                __builtin_prefetch(&numPtokens[ahead]);
                __builtin_prefetch(&listStart[ahead]);
            }
            const sortedKeyTable::Entry entry = keyOrder[s[i]];
            const std::string_view key = table.key(entry);
            outL.line(key, "   c0 ", numPtokens[entry], "; ");
            ++qcounter;
            outL2.text(key, "   c0 ", numPtokens[entry], "; c1");
            for (std::uint64_t o = listStart[entry]; o < listStart[entry + 1]; ++o) outL2.text(' ', occurrenceLine[o]);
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
