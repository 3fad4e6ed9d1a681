// Hulvent: reports every control and extended character inside the lines of a text
// file to charList, with a count of each code at the end.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "heldlines.hpp"
#include "run.hpp"
#include "scan.hpp"
#include "text.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nHulvent.exe 1.04",
    "\nsyntax: Hulvent textfile_name",
    "\nexample: Hulvent alpha.txt",
    "\noutput: charList",
};

const FailureSet failures{.missingToken = NoToken::Plain, .fileNotFound = NotFound::Short};

// Codes below 32 and above 127; 127 itself is not reported.
constexpr std::array<bool, 256> reported = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) table[c] = c < 32 || c > 127;
    return table;
}();

// Bit k set when byte p + k (k from 0 to 15) is below 32 or above 127: compared as
// signed bytes, those are exactly the ones below 32 (above 127 they are negative).
inline unsigned reportedBytes(const char* p) {
#if defined(__SSE2__)
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(scan::load16(p), _mm_set1_epi8(32))));
#else
    unsigned bits = 0;
    for (unsigned k = 0; k < 16; ++k) bits |= unsigned{reported[static_cast<unsigned char>(p[k])]} << k;
    return bits;
#endif
}

// Where the next reported character of L stands from i on, or L.size(). Most text has
// none, so sixteen bytes are tested at a time; the last sixteen of a line longer than
// that are tested once more, from the end, for the few bytes left over.
std::size_t nextReportedNarrow(std::string_view L, std::size_t i) {
    const char* p = L.data();
    const std::size_t n = L.size();
    for (; i + 16 <= n; i += 16)
        if (const unsigned bits = reportedBytes(p + i)) return i + static_cast<std::size_t>(__builtin_ctz(bits));
    if (i >= n) return n;
    if (n >= 16) {
        const unsigned bits = reportedBytes(p + n - 16) >> (16 - (n - i));
        return bits ? i + static_cast<std::size_t>(__builtin_ctz(bits)) : n;
    }
    for (; i < n; ++i)
        if (reported[byteAt(L, i)]) return i;
    return n;
}

#if EPD_WIDE_COMPARES
// reportedBytes for the 32 bytes at p.
__attribute__((target("avx2"))) inline unsigned reportedBytes32(const char* p) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(_mm256_set1_epi8(32), v)));
}

// The same 32 bytes at a step where the processor can (AVX2), the last 32 of a line of
// 32 or more tested once more from the end for the bytes left over.
__attribute__((target("avx2"))) std::size_t nextReportedWide(std::string_view L, std::size_t i) {
    const char* p = L.data();
    const std::size_t n = L.size();
    if (n < 32) return nextReportedNarrow(L, i);
    std::size_t found = n;
    for (; i + 32 <= n; i += 32) {
        if (const unsigned bits = reportedBytes32(p + i)) {
            found = i + static_cast<std::size_t>(__builtin_ctz(bits));
            break;
        }
    }
    if (found == n && i < n)
        if (const unsigned bits = reportedBytes32(p + n - 32) >> (32 - (n - i)))
            found = i + static_cast<std::size_t>(__builtin_ctz(bits));
    _mm256_zeroupper();
    return found;
}
#endif

std::size_t nextReported(std::string_view L, std::size_t i) {
#if EPD_WIDE_COMPARES
    if (scan::hasWideCompares) return nextReportedWide(L, i);
#endif
    return nextReportedNarrow(L, i);
}

// n right-aligned in a field of width characters, in full when it is longer.
void appendField(std::string& out, std::int64_t n, std::size_t width) {
    std::string digits = decimal(n);
    if (digits.size() < width) out.append(width - digits.size(), ' ');
    out += digits;
}

void appendHex(std::string& out, unsigned char c) {
    constexpr std::string_view hexDigits = "0123456789ABCDEF";
    out += hexDigits[c >> 4];
    out += hexDigits[c & 15];
}

void hulvent(Run& run) {
    run.requireArgCount({1}, usage);
    const std::string& inputName = run.arg(0);

    LineWriter& charList = run.output("charList");
    LineReader& in = run.input(inputName);
    std::array<std::int64_t, 260> freq{};
    std::int64_t trcount = 0;

    // No report of these phases can show a line, so none is kept for one.
    run.phase(failures, [&] {
        run.checkOutputConflict({inputName});
        charList.create();
        charList.line("      Line      Postion    Ascii(Hex)    Ascii(Dec)      Char\n");
        in.open();
        std::string entry;
        // The lines without a byte to report are only counted, in bulk; where line after
        // line has one, the next lines are read one by one for a while.
        constexpr int linesAlone = 16;
        int alone = 0;
        for (;;) {
            if (alone > 0) {
                --alone;
            } else if (const std::string_view held = in.heldLines(); !held.empty()) {
                const scan::LineStop stop = scan::toControlOrHighByte(held);
                run.skipLines(in, stop.at, stop.lines);
                if (stop.lines == 0) alone = linesAlone;
            }
            const auto raw = run.readLine(in);
            if (!raw) break;
            std::string_view L = trim(*raw);
            for (std::size_t i = nextReported(L, 0); i < L.size(); i = nextReported(L, i + 1)) {
                const unsigned char c = byteAt(L, i);
                ++trcount;
                ++freq[c];
                entry.assign("  ");
                appendField(entry, run.inputLineCounter, 8);
                entry.append(8, ' ');
                appendField(entry, static_cast<std::int64_t>(i + 1), 3);
                entry.append(10, ' ');
                appendHex(entry, c);
                entry.append(11, ' ');
                appendField(entry, c, 3);
                entry.append(11, ' ');
                entry += static_cast<char>(c);
                entry += '\n';
                charList.line(entry);
            }
        }
    });

    run.closingPhase(failures, [&] {
        charList.line("\n-----------------------------------\n");
        charList.line("                SUMMARY\n");
        charList.line("    Ascii(Dec)   #Occur      Char\n");
        std::string row;
        for (std::size_t code = 0; code < freq.size(); ++code) {
            if (freq[code] == 0) continue;
            row.assign(7, ' ');
            appendField(row, static_cast<std::int64_t>(code), 3);
            row.append(6, ' ');
            appendField(row, freq[code], 6);
            row.append(9, ' ');
            row += static_cast<char>(code);
            charList.line(row);
        }
        in.close();
        charList.close();
        run.summary({
            "\nNumber of lines in " + inputName + " is " + decimal(run.inputLineCounter),
            "\nNumber of control/extended characters in " + inputName + " is " + decimal(trcount),
            "\nfinished: be sure to rename/copy charList",
        });
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Hulvent", hulvent); }
