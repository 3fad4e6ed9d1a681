// Drasselt: every third and later occurrence of a position within one game of
// pgn-extract output, as entries of manifest-3f (and of manifest-5f from the fifth on)
// with the game's number in numbers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "epd.hpp"
#include "gamekeytable.hpp"
#include "gamenumbers.hpp"
#include "run.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nDrasselt.exe 1.05",
    "\nsyntax: pgn-extract -Wepd --nofauxep -s -otemp.epd filename.pgn",
    "\n        Drasselt temp.epd",
    "\n        Vostrigan numbers filename.pgn",
    "\noutput: manifest-3f, manifest-5f, numbers, outZ.pgn",
};

constexpr std::int64_t gameCapacity = 500000;
constexpr std::int64_t positionCapacity = 3000;

// A file that cannot be opened or created is left unhandled in every phase; the
// first pass reports a full game-length array without the current line.
const FailureSet firstPass{.missingToken = NoToken::LineFeed, .arrayIndex = {.currentLine = false}};
const FailureSet laterPhases{.missingToken = NoToken::LineFeed};

void writeEntry(LineWriter& manifest, std::int64_t game, std::int64_t line, std::string_view key,
                std::int64_t occurrences) {
    manifest.text("\ngame = ");
    manifest.number(game);
    manifest.text(" : lastline = ");
    manifest.number(line);
    manifest.line();
    manifest.line(key);
    manifest.text("number of occurrences = ");
    manifest.number(occurrences);
    manifest.line("\n");
}

void drasselt(Run& run) {
    // The game lengths, filled as games arrive up to their capacity, and the positions of
    // one game with their counts.
    std::vector<std::int64_t> gamePlies;
    GameKeyTable table(positionCapacity);
    std::vector<std::int64_t> numPtokens(positionCapacity);

    run.requireArgCount({1}, usage);
    const std::string& inputName = run.arg(0);

    LineWriter& manifest3f = run.output("manifest-3f");
    LineWriter& manifest5f = run.output("manifest-5f");
    LineWriter& numbers = run.output("numbers");
    LineReader& in = run.input(inputName, Passes::Two);
    std::int64_t gameNumber = 0;
    std::int64_t rcounter = 0;
    std::int64_t gcounter = 0;
    std::int64_t lastgame = -1;

    // First pass: the length of every game ended by a blank line.
    run.phase(firstPass, [&] {
        run.checkOutputConflict({inputName});
        in.open();
        manifest3f.create();
        manifest5f.create();
        numbers.create();
        std::int64_t count = 0;  // lines since the last blank line, the current one included
        while (auto raw = run.readLine(in)) {
            ++count;
            // Nearly every line starts with a token byte, which settles the blank test.
            if ((!raw->empty() && byteAt(*raw, 0) > 32) || !trim(*raw).empty()) continue;
            ++gameNumber;
            if (gameNumber > gameCapacity) fail(Failure::ArrayIndex);
            gamePlies.push_back(count - 1);
            count = 0;
        }
    });

    // Outside every phase.
    in.close();

    run.phase(laterPhases, [&] {
        run.inputLineCounter = 0;
        in.open();
        for (LineWriter* out : {&manifest3f, &manifest5f, &numbers}) {
            out->close();  // nothing was written: emptied once more by creating it again
            out->create();
        }

        // The next non-blank line, blank lines passed over; none at the end of the input.
        auto nextLine = [&]() -> std::optional<std::string_view> {
            while (auto raw = run.readLine(in)) {
                std::string_view Lcurr = trim(*raw);
                if (!Lcurr.empty()) return Lcurr;
            }
            return std::nullopt;
        };

        std::string scratch;
        auto event = [&](std::int64_t g, std::string_view key, std::int64_t c) {
            writeEntry(manifest3f, g, run.inputLineCounter, key, c);
            if (c > 4) writeEntry(manifest5f, g, run.inputLineCounter, key, c);
            writeGameNumber(numbers, g);
            ++rcounter;
            if (g != lastgame) {
                lastgame = g;
                ++gcounter;
            }
        };
        // One line of game g; a line of three tokens or fewer only counts toward its length.
        auto position = [&](std::string_view Lcurr, std::int64_t g) {
            const std::string_view line = stripBom(Lcurr);
            auto key = positionKeyOf(line, scratch);
            if (!key) return;
            // The key is the current line of the one report this can give, a full table.
            if (table.full()) run.setCurrentLine(*key);
            // A key taken in place is followed by the rest of its line, which the table may read.
            const std::size_t readable = key->data() == line.data() ? line.size() : key->size();
            auto [entry, inserted] = table.findOrInsert(*key, readable);
            if (inserted) {
                numPtokens[entry] = 1;
            } else if (const std::int64_t c = ++numPtokens[entry]; c > 2) {
                event(g, *key, c);
            }
        };

        for (std::int64_t g = 1; g <= gameNumber; ++g) {
            table.clear();
            for (std::int64_t n = gamePlies[g - 1]; n > 0; --n) {
                auto Lcurr = nextLine();
                if (!Lcurr) return;  // the end of the input ends the phase
                position(*Lcurr, g);
            }
        }
        // The lines after the last blank line are one more game.
        table.clear();
        while (auto Lcurr = nextLine()) position(*Lcurr, gameNumber + 1);
    });

    run.closingPhase(laterPhases, [&] {
        manifest3f.close();
        manifest5f.close();
        numbers.close();
        in.close();
        run.summary({
            "\nNumber of 3-fold repetitions = " + decimal(rcounter),
            "\nNumber of games with a 3-fold repetition = " + decimal(gcounter),
            "\nfinished: be sure to rename/copy manifest-3f, manifest-5f, numbers",
        });
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Drasselt", drasselt); }
