// Zoffel: writes the colour-reversed position of every record, and each record
// beside its reversal sorted by side to move.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "epd.hpp"
#include "fields.hpp"
#include "run.hpp"

using namespace epd;

namespace {

constexpr std::string_view usage[] = {
    "\nZoffel 1.02",
    "\nsyntax: Zoffel filename.epd",
    "\nexample: Zoffel alpha.epd",
    "\noutput: outZ.epd, outZB.epd, outZW",
};

const FailureSet failures{.missingToken = NoToken::Silent, .fileNotFound = NotFound::Long};

constexpr char swapCase(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    return c;
}

// Only the twelve piece letters change colour; any other byte of a placement is no
// piece of either side and is copied as it is.
constexpr std::array<char, 256> pieceImage = [] {
    std::array<char, 256> image{};
    for (int c = 0; c < 256; ++c) image[c] = static_cast<char>(c);
    for (char c : std::string_view("PNBRQKpnbrqk")) image[static_cast<unsigned char>(c)] = swapCase(c);
    return image;
}();

// The rights of each colour pass to the other, written in the order K, Q, k, q.
struct CastlingImage {
    std::string_view field, image;
};
constexpr std::array<CastlingImage, 16> castlingTable = {{
    {"-", "-"},       {"KQkq", "KQkq"}, {"K", "k"},     {"k", "K"},     {"Q", "q"},     {"q", "Q"},
    {"KQ", "kq"},     {"kq", "KQ"},     {"Kk", "Kk"},   {"Qq", "Qq"},   {"Kq", "Qk"},   {"Qk", "Kq"},
    {"KQk", "Kkq"},   {"Kkq", "KQk"},   {"KQq", "Qkq"}, {"Qkq", "KQq"},
}};

// The castling image of t3 written at to; returns the end. A field that is none of the
// sixteen forms still has its letters changed in colour, in the order given.
char* castlingImage(char* to, std::string_view t3) {
    for (const CastlingImage& entry : castlingTable) {
        if (entry.field == t3) return std::copy(entry.image.begin(), entry.image.end(), to);
    }
    for (char c : t3) *to++ = swapCase(c);
    return to;
}

// The seven cuts of a placement: where each of its eight parts begins (after one of its
// first seven "/"), and where the text ends (one past it, as if a "/" followed).
using Cuts = std::array<std::size_t, 9>;

// The cuts of t1 and whether every byte of it is a piece letter, a digit 1 to 8 or "/";
// fails when t1 has fewer than seven "/".
bool findCuts(std::string_view t1, Cuts& cut) {
    const std::size_t n = t1.size();
    std::size_t cuts = 0;
    bool plain = false;
#if defined(__SSE2__)
    if (n >= 16 && n <= 64) {
        // Four blocks, the last ones moved back to end with the placement (overlapping
        // blocks give the same bits again), so the steps do not depend on its length.
        std::uint64_t slashes = 0, known = 0;
        for (std::size_t block = 0; block < 64; block += 16) {
            const std::size_t at = std::min(block, n - 16);
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t1.data() + at));
            // With the case bit set, a byte equals a lower-case piece letter exactly when
            // it is that letter in either case.
            const __m128i folded = _mm_or_si128(v, _mm_set1_epi8(0x20));
            __m128i kind = _mm_cmpeq_epi8(folded, _mm_set1_epi8('p'));
            for (char letter : {'n', 'b', 'r', 'q', 'k'})
                kind = _mm_or_si128(kind, _mm_cmpeq_epi8(folded, _mm_set1_epi8(letter)));
            const __m128i fromOne = _mm_sub_epi8(v, _mm_set1_epi8('1'));
            kind = _mm_or_si128(kind, _mm_cmpeq_epi8(_mm_min_epu8(fromOne, _mm_set1_epi8(7)), fromOne));
            const __m128i slash = _mm_cmpeq_epi8(v, _mm_set1_epi8('/'));
            kind = _mm_or_si128(kind, slash);
            slashes |= static_cast<std::uint64_t>(_mm_movemask_epi8(slash)) << at;
            known |= static_cast<std::uint64_t>(_mm_movemask_epi8(kind)) << at;
        }
        const std::uint64_t all = n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
        plain = (known & all) == all;
        for (; cuts < 7 && slashes != 0; slashes &= slashes - 1)
            cut[++cuts] = static_cast<std::size_t>(__builtin_ctzll(slashes)) + 1;
    } else
#endif
    {
        for (std::size_t i = 0; i < n && cuts < 7; ++i)
            if (t1[i] == '/') cut[++cuts] = i + 1;
    }
    if (cuts < 7) fail(Failure::StringIndex);
    cut[0] = 0;
    cut[8] = n + 1;
    return plain;
}

// The placement with every piece letter in the other colour and its eight ranks in
// reverse order, written at to (as many bytes as t1 has, and up to 8 bytes beyond them
// overwritten); returns the end. The bytes of t1 may be read up to readable.
char* reversedPlacement(char* to, std::string_view t1, const char* readable) {
    Cuts cut;
    const bool plain = findCuts(t1, cut);
    for (int part = 7; part >= 0; --part) {
        const char* from = t1.data() + cut[part];
        const std::size_t length = cut[part + 1] - 1 - cut[part];
        if (plain && length <= 8 && from + 8 <= readable) {
            // Eight bytes at once (the next part writes over the excess): among piece
            // letters, digits and "/" only the letters have bit 6 set, and their case is
            // bit 5.
            std::uint64_t bytes;
            std::memcpy(&bytes, from, 8);
            bytes ^= (bytes & 0x4040404040404040ull) >> 1;
            std::memcpy(to, &bytes, 8);
            to += length;
        } else {
            for (std::size_t i = 0; i < length; ++i) *to++ = pieceImage[static_cast<unsigned char>(from[i])];
        }
        if (part > 0) *to++ = '/';
    }
    return to;
}

// The en-passant image of t4 written at to (at most two bytes); returns the end.
char* enPassantImage(char* to, std::string_view t4) {
    if (charAt(t4, 0) == '-') {
        *to++ = '-';
        return to;
    }
    unsigned char rank = charAt(t4, 1);
    *to++ = t4[0];
    if (rank == '3') *to++ = '6';
    else if (rank == '6') *to++ = '3';
    else if (rank >= '1' && rank <= '8') *to++ = static_cast<char>('1' + ('8' - rank));
    else *to++ = static_cast<char>(rank);
    return to;
}

void zoffel(Run& run) {
    run.requireArgCount({1}, usage);
    const std::string& inputName = run.arg(0);

    LineWriter& outZ = run.output("outZ.epd");
    LineWriter& outZB = run.output("outZB.epd");
    LineWriter& outZW = run.output("outZW.epd");
    LineReader& in = run.input(inputName);
    std::int64_t numRecords = 0;
    std::int64_t keepCount = 0;

    run.phase(failures, [&] {
        run.checkOutputConflict({inputName});
        outZ.create();
        outZB.create();
        outZW.create();
        in.open();

        PositionFields fields;
        std::string scratch;
        while (auto raw = run.readLine(in)) {
            ++numRecords;
            std::string_view line = run.holdCurrentLine(stripBom(trim(*raw)));
            if (line.empty()) continue;
            // The operations are dropped, so only the position fields are split off; a line
            // of three tokens or fewer leaves all four empty.
            fields.split(line);
            const std::string_view T1 = fields.T1, T2 = fields.T2, T3 = fields.T3, T4 = fields.T4;
            std::string_view origMover = T2;
            std::string_view origEpd = fields.key(scratch);

            // Y is written straight into outZ.epd's buffer and kept only once it is whole,
            // so a failure on the way leaves the outputs as they were.
            char* const y = outZ.reserve(T1.size() + 8 + 3 + T3.size() + 3 + 2);
            char* end = reversedPlacement(y, T1, line.data() + line.size());
            end = std::copy_n(charAt(T2, 0) == 'w' ? " b " : " w ", 3, end);
            end = castlingImage(end, T3);
            *end++ = ' ';
            end = enPassantImage(end, T4);
            const std::string_view Y(y, static_cast<std::size_t>(end - y));
            end = std::copy_n("\r\n", 2, end);
            outZ.commit(end);

            if (origMover == "b") {
                outZB.line(origEpd);
                outZW.line(Y);
            } else if (origMover == "w") {
                outZB.line(Y);
                outZW.line(origEpd);
            }
            ++keepCount;
        }
    });

    run.closingPhase(failures, [&] {
        outZ.close();
        outZB.close();
        outZW.close();
        in.close();
        run.summary({
            "\nNumber of records in " + inputName + " is " + decimal(numRecords),
            "\nNumber of records in outZ.epd is " + decimal(keepCount),
            "\nfinished: be sure to rename/copy outZ.epd, outZB.epd, outZW.epd",
        });
    });
}

}  // namespace

int main(int argc, char** argv) { return runTool(argc, argv, "Zoffel", zoffel); }
