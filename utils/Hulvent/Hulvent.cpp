// Hulvent: reports every control and extended character inside the lines of a text
// file to charList, with a count of each code at the end.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "run.hpp"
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

// The eight bytes at p with a top bit set in some byte exactly when one of them is
// below 32 or above 127: a byte above 127 has it already, and taking 32 from each byte
// sets it in the first byte below 32 (borrows may mark bytes after that one too, which
// changes nothing for the question whether there is one).
inline std::uint64_t reportedTops(const char* p) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return ((w - ones * 32) & ~w) | w;
}

// Where the next reported character of L stands from i on, or L.size(). Most text has
// none, so 32 bytes are tested at a time, then eight.
std::size_t nextReported(std::string_view L, std::size_t i) {
    constexpr std::uint64_t tops = 0x8080808080808080ull;
    const char* p = L.data();
    for (;;) {
        while (i + 32 <= L.size() &&
               ((reportedTops(p + i) | reportedTops(p + i + 8) | reportedTops(p + i + 16) |
                 reportedTops(p + i + 24)) & tops) == 0)
            i += 32;
        while (i + 8 <= L.size() && (reportedTops(p + i) & tops) == 0) i += 8;
        for (std::size_t end = std::min(i + 8, L.size()); i < end; ++i)
            if (reported[byteAt(L, i)]) return i;
        if (i >= L.size()) return i;
    }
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
        while (auto raw = run.readLine(in)) {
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
