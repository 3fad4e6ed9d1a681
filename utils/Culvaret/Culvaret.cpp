// Culvaret: selects the records whose material difference for the side to move lies in
// a range, and writes every record with its difference as an "smd" operation.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "epd.hpp"
#include "numbers.hpp"
#include "run.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nCulvaret 1.17",
    "\nsyntax: Culvaret filename.epd min_diff max_diff [Qval Rval Bval Nval]",
    "\nexample: Culvaret alpha.epd 3 5",
    "\nexample: Culvaret alpha.epd 3 5 10 5 3.1 3",
    "\noutput: outM.epd, outSMD.epd, excludeM.epd",
};

const FailureSet failures{.missingToken = NoToken::Silent, .fileNotFound = NotFound::Long};

// Each side's material: the value of each of its piece letters in the placement (in
// hundredths of a pawn), added one after another in the order of the placement.
class Material {
public:
    Material(double Qval, double Rval, double Bval, double Nval) {
        const std::pair<char, double> values[] = {{'p', 100}, {'n', Nval}, {'b', Bval}, {'r', Rval}, {'q', Qval}};
        whole_ = true;
        for (auto [letter, value] : values) {
            set(static_cast<unsigned char>(letter - 'a' + 'A'), value, white_);
            set(static_cast<unsigned char>(letter), value, black_);
            whole_ = whole_ && isWhole(value);
        }
    }

    void of(std::string_view T1, double& whiteMaterial, double& blackMaterial) const {
        // With whole-number values (the defaults among them) every partial sum below 2^53
        // is exact in a double, so a sum in integers gives the same double as the
        // additions in doubles, and sooner: each double addition waits on the one before.
        if (whole_ && T1.size() < wholeLimit) {
            std::int64_t white = 0, black = 0;
            for (unsigned char ch : T1) {
                white += white_.whole[ch];
                black += black_.whole[ch];
            }
            if (white < exactLimit && black < exactLimit) {
                whiteMaterial = static_cast<double>(white);
                blackMaterial = static_cast<double>(black);
                return;
            }
        }
        for (unsigned char ch : T1) {
            whiteMaterial += white_.value[ch];
            blackMaterial += black_.value[ch];
        }
    }

private:
    // 0 for every byte but the side's five piece letters, which leaves a sum unchanged.
    struct Values {
        std::array<double, 256> value{};
        std::array<std::int64_t, 256> whole{};
    };
    static void set(unsigned char letter, double value, Values& side) {
        side.value[letter] = value;
        if (isWhole(value)) side.whole[letter] = static_cast<std::int64_t>(value);
    }
    static bool isWhole(double value) { return value == std::trunc(value) && value <= wholeLimit; }
    // Values and placement lengths below 2^31 keep an integer sum below 2^62.
    static constexpr double wholeLimit = 2147483648.0;
    static constexpr std::int64_t exactLimit = std::int64_t{1} << 53;

    Values white_, black_;
    bool whole_;
};

// The "smd" operand of the last two differences: a record's difference is most often
// one of the last two (the sign turns with the side to move).
class OperandTexts {
public:
    const std::string& text(double diffMaterial) {
        for (Entry& e : entries_)
            if (std::memcmp(&e.diff, &diffMaterial, sizeof diffMaterial) == 0) return e.text;
        Entry& e = entries_[next_];
        next_ = 1 - next_;
        e.diff = diffMaterial;
        e.text = formatDouble(diffMaterial / 100);
        return e.text;
    }

private:
    struct Entry {
        double diff = 0;
        std::string text = formatDouble(0.0);
    };
    std::array<Entry, 2> entries_;
    int next_ = 0;
};

void culvaret(Run& run) {
    run.requireArgCount({3, 7}, usage);
    const std::string& inputName = run.arg(0);

    LineWriter& outM = run.output("outM.epd");
    LineWriter& excludeM = run.output("excludeM.epd");
    LineWriter& outSMD = run.output("outSMD.epd");
    LineReader& in = run.input(inputName);
    std::int64_t numRecords = 0;
    std::int64_t keepCount = 0;

    run.phase(failures, [&] {
        run.checkOutputConflict({inputName});
        double lower = scaledDecimalArgument(run.arg(1));
        double upper = scaledDecimalArgument(run.arg(2));
        // On the values as given, before clamping.
        if (lower > upper) {
            message("\nRange values out of order.");
            stop(1);
        }
        double Qval = 900, Rval = 500, Bval = 300, Nval = 300;
        if (run.args().size() == 7) {
            Qval = scaledDecimalArgument(run.arg(3));
            Rval = scaledDecimalArgument(run.arg(4));
            Bval = scaledDecimalArgument(run.arg(5));
            Nval = scaledDecimalArgument(run.arg(6));
            if (Qval < 100 || Rval < 100 || Bval < 100 || Nval < 100) {
                message("\nMinimum Piece value is 1.");
                stop(1);
            }
        }
        const double maxMaterial = 9 * Qval + 2 * (Rval + Bval + Nval);
        if (lower < -maxMaterial) lower = -maxMaterial;
        if (upper > maxMaterial) upper = maxMaterial;
        const Material material(Qval, Rval, Bval, Nval);

        outM.create();
        excludeM.create();
        outSMD.create();
        in.open();

        std::string_view fields[4];
        OperandTexts smd;
        while (auto raw = run.readLine(in)) {
            double whiteMaterial = 0, blackMaterial = 0, diffMaterial = 0;
            std::string_view trimmed = trim(*raw);
            if (trimmed.empty()) continue;
            ++numRecords;
            // Not kept as the current line: no failure that this loop can raise shows it.
            std::string_view line = stripBom(trimmed);
            if (!splitPositionFields(line, fields)) continue;
            material.of(fields[0], whiteMaterial, blackMaterial);
            switch (byteAt(fields[1], 0)) {
                case 'w': diffMaterial = whiteMaterial - blackMaterial; break;
                case 'b': diffMaterial = blackMaterial - whiteMaterial; break;
                default:
                    message("\n\"epd\" active color error");
                    stop(1);
            }
            if (lower <= diffMaterial && diffMaterial <= upper) {
                outM.line(line);
                ++keepCount;
            } else {
                excludeM.line(line);
            }
            outSMD.line(line, " smd ", smd.text(diffMaterial), ";");
        }
    });

    run.closingPhase(failures, [&] {
        outM.close();
        excludeM.close();
        outSMD.close();
        in.close();
        run.summary({
            "\nNumber of records in " + inputName + " is " + decimal(numRecords),
            "\nNumber of records in outM.epd is " + decimal(keepCount),
            "\nfinished: be sure to rename/copy outM.epd, outSMD.epd and excludeM.epd",
        });
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Culvaret", culvaret); }
