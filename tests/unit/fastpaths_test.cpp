// The block-at-a-time searches against plain byte-by-byte readings of the same rules,
// on random texts of every length around the block sizes (16 and 64 bytes). Each text
// is held in an allocation of exactly its size, so that the sanitizer build catches a
// read past its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "board.hpp"
#include "epd.hpp"
#include "fields.hpp"
#include "piececount.hpp"
#include "scan.hpp"
#include "text.hpp"

using namespace epd;

namespace {

// Random texts: mostly EPD-like bytes, with every separator, vertical tab, NUL, line
// endings and high bytes among them.
class Texts {
public:
    explicit Texts(std::string alphabet) : alphabet_(std::move(alphabet)) {}
    std::string next(std::size_t maxLength) {
        std::size_t n = std::uniform_int_distribution<std::size_t>(0, maxLength)(random_);
        std::string s(n, ' ');
        for (char& c : s) c = alphabet_[std::uniform_int_distribution<std::size_t>(0, alphabet_.size() - 1)(random_)];
        return s;
    }

private:
    std::string alphabet_;
    std::mt19937 random_{20240611};
};

const std::string textBytes = std::string("      \t\n\r\f\v") + '\0' + "\xEF\xBB\xBF\xE9\xFF" + "abcKQkq/12345678-;\"w";

// A copy of s in an allocation of exactly its size.
struct Exact {
    explicit Exact(const std::string& s) : bytes(new char[s.size() + (s.empty() ? 1 : 0)]), size(s.size()) {
        s.copy(bytes.get(), s.size());
    }
    std::string_view view() const { return {bytes.get(), size}; }
    std::unique_ptr<char[]> bytes;
    std::size_t size;
};

std::vector<std::string_view> plainTokens(std::string_view s) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isTokenSeparator(static_cast<unsigned char>(s[i]))) ++i;
        std::size_t start = i;
        while (i < s.size() && !isTokenSeparator(static_cast<unsigned char>(s[i]))) ++i;
        if (i > start) tokens.push_back(s.substr(start, i - start));
    }
    return tokens;
}

}  // namespace

TEST(FastPaths, TokensAsByteByByte) {
    Texts texts(textBytes);
    std::vector<std::string_view> tokens;
    for (int round = 0; round < 20000; ++round) {
        const Exact text(texts.next(round % 2 ? 200 : 70));
        const std::vector<std::string_view> expected = plainTokens(text.view());
        splitTokens(text.view(), tokens);
        ASSERT_EQ(tokens, expected) << text.view();

        for (std::size_t limit : {0u, 1u, 3u, 4u, 5u, 1000u})
            ASSERT_EQ(countTokens(text.view(), limit), std::min(limit, expected.size())) << text.view() << " " << limit;

        // Tokens first to last as one stretch: from the first one's start to the last one's end.
        for (auto [first, last] : {std::pair<std::size_t, std::size_t>{1, 1}, {1, 4}, {3, 7}, {5, 5}, {2, 100}}) {
            const scan::TokenRange range = scan::tokenRange(text.view(), first, last);
            const std::size_t count = std::min(last, expected.size());
            ASSERT_EQ(range.count, count) << text.view() << " " << first << "-" << last;
            if (count < first) {
                ASSERT_TRUE(range.text.empty()) << text.view() << " " << first << "-" << last;
                continue;
            }
            const char* from = expected[first - 1].data();
            const char* to = expected[count - 1].data() + expected[count - 1].size();
            ASSERT_EQ(range.text.data(), from) << text.view() << " " << first << "-" << last;
            ASSERT_EQ(range.text.size(), static_cast<std::size_t>(to - from)) << text.view() << " " << first << "-" << last;
        }
        // The same stretch found together with whether its tokens stand one blank apart,
        // and the token count tested against a number, by the choosing function and by
        // the wide one where the processor has it.
        for (auto [first, last] : {std::pair<std::size_t, std::size_t>{1, 1}, {1, 4}, {3, 7}, {5, 5}, {2, 100}}) {
            const scan::TokenRange range = scan::tokenRange(text.view(), first, last);
            std::string joined;
            for (std::size_t i = first; i <= range.count; ++i) {
                if (i > first) joined += ' ';
                joined += expected[i - 1];
            }
            std::vector<scan::TokenStretch> stretches = {scan::tokenStretch(text.view(), first, last)};
#if EPD_WIDE_COMPARES
            if (scan::hasWideCounts) stretches.push_back(scan::tokenStretchWide(text.view(), first, last));
#endif
            for (const scan::TokenStretch& stretch : stretches) {
                ASSERT_EQ(stretch.range.count, range.count) << text.view() << " " << first << "-" << last;
                ASSERT_EQ(stretch.range.text.data(), range.text.data()) << text.view() << " " << first << "-" << last;
                ASSERT_EQ(stretch.range.text.size(), range.text.size()) << text.view() << " " << first << "-" << last;
                if (range.count >= first) {
                    ASSERT_EQ(stretch.singleBlanks, joined == range.text) << text.view() << " " << first << "-" << last;
                }
            }
        }
        for (std::size_t n : {0u, 1u, 3u, 4u, 5u, 70u}) {
            ASSERT_EQ(scan::atLeastTokens(text.view(), n), expected.size() >= n) << text.view() << " " << n;
#if EPD_WIDE_COMPARES
            if (scan::hasWideCounts) {
                ASSERT_EQ(scan::atLeastTokensWide(text.view(), n), expected.size() >= n) << text.view() << " " << n;
            }
#endif
        }
        if (!expected.empty()) {
            ASSERT_EQ(firstToken(text.view()), expected[0]) << text.view();
        }

        std::string_view fields[4];
        const bool has = splitPositionFields(text.view(), fields);
        ASSERT_EQ(has, expected.size() >= 4) << text.view();
        for (int i = 0; i < 4 && has; ++i) ASSERT_EQ(fields[i], expected[i]) << text.view();

        for (unsigned length = 1; length <= 8; ++length) {
            std::vector<std::string_view> expectedOfLength, ofLength;
            for (std::string_view token : expected)
                if (token.size() == length) expectedOfLength.push_back(token);
            scan::tokensOfLength(text.view(), length, [&](std::string_view token) {
                ofLength.push_back(token);
                return true;
            });
            ASSERT_EQ(ofLength, expectedOfLength) << text.view() << " length " << length;
        }

        // The fields, the rest, the key and the operations against the full record split.
        PositionFields f;
        EpdRecord record;
        record.split(text.view());
        ASSERT_EQ(f.split(text.view()), record.hasPositionFields()) << text.view();
        std::string keyRoom, operationsRoom;
        ASSERT_EQ(f.T1, record.T1);
        ASSERT_EQ(f.T4, record.T4);
        if (!has) continue;
        ASSERT_EQ(f.T2, record.T2);
        ASSERT_EQ(f.T3, record.T3);
        ASSERT_EQ(f.rest.data(), f.T4.data() + f.T4.size());
        ASSERT_EQ(f.rest.data() + f.rest.size(), text.view().data() + text.view().size());
        ASSERT_EQ(f.key(keyRoom), positionKey(record)) << text.view();
        ASSERT_EQ(f.operations(operationsRoom), record.TN) << text.view();
        ASSERT_EQ(f.isRebuilt(), rebuild(record) == text.view()) << text.view();
    }
}

// The first four tokens, also where they reach past the first 64 bytes or a token runs
// over a 64-byte step: texts of long tokens and few separators.
TEST(FastPaths, FourTokensAsByteByByte) {
    Texts texts(std::string(40, 'a') + "K/1" + " \t\n\r\f");
    std::vector<std::string_view> tokens;
    for (int round = 0; round < 20000; ++round) {
        const Exact text(texts.next(round % 2 ? 300 : 130));
        const std::vector<std::string_view> expected = plainTokens(text.view());
        std::string_view fields[4];
        const char* after = scan::fourTokens(text.view(), fields);
        ASSERT_EQ(after != nullptr, expected.size() >= 4) << text.view();
        splitTokens(text.view(), tokens, 4);
        ASSERT_EQ(tokens.size(), std::min<std::size_t>(4, expected.size())) << text.view();
        for (std::size_t i = 0; i < tokens.size(); ++i) ASSERT_EQ(tokens[i], expected[i]) << text.view();
        if (!after) continue;
        for (int i = 0; i < 4; ++i) {
            ASSERT_EQ(fields[i].data(), expected[i].data()) << text.view();
            ASSERT_EQ(fields[i].size(), expected[i].size()) << text.view();
        }
        ASSERT_EQ(after, expected[3].data() + expected[3].size()) << text.view();
    }
}

TEST(FastPaths, LineEndsAndSingleBlanksAsByteByByte) {
    Texts texts(std::string("    ab\t\n\r\f\v") + '\0');
    for (int round = 0; round < 20000; ++round) {
        const Exact text(texts.next(round % 2 ? 200 : 70));
        const std::string_view s = text.view();
        const char* end = s.data() + s.size();

        std::size_t lf = s.find_first_of("\r\n");
        ASSERT_EQ(scan::lineEnd(s.data(), end), lf == std::string_view::npos ? end : s.data() + lf);
        ASSERT_EQ(scan::lineEndNarrow(s.data(), end), lf == std::string_view::npos ? end : s.data() + lf);

        for (bool leadingBlank : {false, true}) {
            // The rule read plainly: tokens one blank apart, one blank first when asked.
            std::string joined;
            for (std::string_view token : plainTokens(s)) {
                if (!joined.empty() || leadingBlank) joined += ' ';
                joined += token;
            }
            ASSERT_EQ(scan::singleBlanks(s, leadingBlank), joined == s) << '"' << s << '"' << leadingBlank;
        }
    }
}

TEST(FastPaths, LineEndsFoundAheadAsByteByByte) {
    // Line ends dense (several in a block) and sparse (none in most blocks).
    for (const std::string& alphabet : {std::string("ab \t\n\r"), std::string(60, 'x') + "\n\r \t"}) {
        Texts texts(alphabet);
        for (int round = 0; round < 3000; ++round) {
            const Exact text(texts.next(round % 10 == 0 ? 64 * 70 : 300));
            const std::string_view s = text.view();
            const std::size_t blocks = s.size() / 64;
            std::vector<std::uint16_t> plainEnds;
            for (std::size_t i = 0; i < 64 * blocks; ++i)
                if (s[i] == '\n' || s[i] == '\r') plainEnds.push_back(static_cast<std::uint16_t>(i));
            std::vector<std::uint16_t> ends(64 * blocks);
            ends.resize(scan::lineEndOffsets(s.data(), blocks, ends.data()));
            ASSERT_EQ(ends, plainEnds) << s;
            ends.assign(64 * blocks, 0);
            ends.resize(scan::lineEndOffsetsNarrow(s.data(), blocks, ends.data()));
            ASSERT_EQ(ends, plainEnds) << s;
#if EPD_WIDE_COMPARES
            if (scan::hasWideCounts) {
                ends.assign(64 * blocks, 0);
                ends.resize(scan::lineEndOffsetsWide(s.data(), blocks, ends.data()));
                ASSERT_EQ(ends, plainEnds) << s;
            }
#endif
        }
    }
}

TEST(FastPaths, SquareArrayAsByteByByte) {
    Texts texts("12345678/09pnbrqkPNBRQKx\xE9 ");
    for (int round = 0; round < 20000; ++round) {
        const Exact t1(texts.next(round % 100 == 0 ? 5000 : round % 2 ? 120 : 40));
        // The reading as written: a digit 1 to 8 skips that many squares, "/" is passed
        // over, any other byte is stored on the next square; it stops after square 63.
        squareArray expected{};
        std::size_t n = 0;
        for (std::size_t i = 0; i < t1.size && n <= 63; ++i) {
            unsigned char c = static_cast<unsigned char>(t1.bytes[i]);
            if (c >= '1' && c <= '8') n += c - '0';
            else if (c != '/') expected[n++] = c;
        }
        LetterCounts letters{};
        for (unsigned char c : t1.view())
            if (std::size_t k = pieceLetters.find(static_cast<char>(c)); k != std::string_view::npos) ++letters[k];
        ASSERT_EQ(countLetters(t1.view()), letters) << t1.view();
        std::array<std::int64_t, 8> some{};  // of the letters "QNBRqnbr"
        for (std::size_t k = 0; k < some.size(); ++k) some[k] = letters[pieceLetters.find("QNBRqnbr"[k])];
        ASSERT_EQ(countEach(t1.view(), "QNBRqnbr"), some) << t1.view();
        ASSERT_EQ(countEach(t1.view(), "p"), (std::array<std::int64_t, 1>{letters[6]})) << t1.view();
        PieceCounts places{}, expectedPlaces{};
        places[3] = expectedPlaces[3] = 5;  // counts are added to what is there
        for (unsigned char c : t1.view()) ++expectedPlaces[piecePlaces[c]];
        countPieces(t1.view(), places);
        ASSERT_EQ(places, expectedPlaces) << t1.view();

        squareArray A;
        A.fill(-1);
        fillSquareArray(A, t1.view());
        ASSERT_EQ(A, expected) << t1.view();
        for (int f = 0; f <= 9; ++f)
            for (int r = 0; r <= 9; ++r) ASSERT_EQ(boardCell(A, f, r), createArray(A)[f][r]) << f << r;
        // The two edge ranks read from the ends give the entries of the whole array.
        const EdgeRanks ranks = readEdgeRanks(t1.view());
        for (std::size_t k = 0; k < 8; ++k) {
            ASSERT_EQ(ranks.eighth[k], A[k]) << t1.view();
            ASSERT_EQ(ranks.first[k], A[56 + k]) << t1.view();
        }
    }
}

// The home-square test against the square array filled byte by byte: placements of
// every length around 16, 32 and 64 bytes, malformed ones included, read alone (held in
// exactly their bytes) and in place at the start of a longer text whose further bytes
// must not count; the entries asked are mostly those the array holds, so that both
// answers come up.
TEST(FastPaths, EdgeRankMatchesAsTheSquareArray) {
    Texts placements(std::string("12345678/09rkRKqQnx\xE9\xFF") + '\0');
    Texts after(" wKkRr/8");
    std::mt19937 random(11);
    auto entry = [&](std::int32_t held) {
        switch (std::uniform_int_distribution<int>(0, 3)(random)) {
        case 0: return static_cast<unsigned char>(0);
        case 1: return static_cast<unsigned char>("rkRK/3\xE9"[std::uniform_int_distribution<int>(0, 6)(random)]);
        default: return static_cast<unsigned char>(held);
        }
    };
    for (int round = 0; round < 40000; ++round) {
        const std::string t1 = placements.next(round % 3 == 0 ? 90 : 66);
        squareArray A;
        fillSquareArray(A, t1);
        EdgeRankPattern pattern{};
        for (std::size_t k = 0; k < 8; ++k) {
            pattern.eighth[k] = entry(A[k]);
            pattern.first[k] = entry(A[56 + k]);
        }
        std::uint16_t expected = 0;
        for (std::size_t k = 0; k < 8; ++k) {
            if (pattern.eighth[k] != 0 && A[k] == pattern.eighth[k]) expected |= static_cast<std::uint16_t>(1u << k);
            if (pattern.first[k] != 0 && A[56 + k] == pattern.first[k]) expected |= static_cast<std::uint16_t>(1u << (8 + k));
        }
        const Exact alone(t1);
        ASSERT_EQ(edgeRankMatches(alone.view(), pattern), expected) << t1;
        const Exact inLine(t1 + after.next(80));
        ASSERT_EQ(edgeRankMatches(inLine.view(), t1.size(), pattern), expected) << inLine.view();
    }
    // The rights of the initial position, and none once each king has stepped off.
    const EdgeRankPattern homes{.eighth = {'r', 0, 0, 0, 'k', 0, 0, 'r'}, .first = {'R', 0, 0, 0, 'K', 0, 0, 'R'}};
    EXPECT_EQ(edgeRankMatches("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", homes), 0x9191);
    EXPECT_EQ(edgeRankMatches("rnbq1bnr/ppppkppp/8/8/8/8/PPPPKPPP/RNBQ1BNR", homes), 0x8181);
}

// The four fields and the single-blank form of a record from one look, against the
// searches that take them apart: on texts of every length from 64 to past 200, most of
// them of the form, with a separator other than the blank, two blanks, a blank at
// either end or a byte of code 13 or below that is no separator put in at random.
TEST(FastPaths, SingleBlankFourTokensAsTheSearches) {
    std::mt19937 random(5);
    const std::string words[] = {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "r3k2r/8/8/8/8/8/8/R3K2R", "w", "b",
                                 "KQkq", "-", "e3", "c0", "\"a b\";", std::string(40, 'x'), "\xE9\xFF", "id"};
    const std::string breaks[] = {" ", "  ", "\t", "\f", "\r", "\n", "\v", std::string(1, '\0'), " \t"};
#if EPD_WIDE_COMPARES
    const bool wide = scan::hasWideCounts;
#else
    const bool wide = false;
#endif
    PositionFields expected, found;
    for (int round = 0; round < 40000; ++round) {
        std::string s;
        const std::size_t length = std::uniform_int_distribution<std::size_t>(50, round % 4 == 0 ? 260 : 120)(random);
        while (s.size() < length) {
            if (!s.empty()) s += ' ';
            s += words[std::uniform_int_distribution<std::size_t>(0, std::size(words) - 1)(random)];
        }
        if (round % 3 == 0) {
            const std::string& b = breaks[std::uniform_int_distribution<std::size_t>(0, std::size(breaks) - 1)(random)];
            // At either end, or anywhere.
            const std::size_t at = round % 9 == 0 ? 0 : round % 9 == 3 ? s.size()
                                                      : std::uniform_int_distribution<std::size_t>(0, s.size())(random);
            s.insert(at, b);
        }
        const Exact text(s);
        const std::string_view v = text.view();
        std::string_view fields[4];
        const char* after = scan::singleBlankFourTokens(v, fields);
        const bool hasFields = expected.split(v);
        const bool form = hasFields && expected.isRebuilt();
        const bool noLowByte = std::none_of(v.begin(), v.end(), [](char c) { return static_cast<unsigned char>(c) <= 13; });
        if (after) {
            ASSERT_TRUE(form) << v;
            ASSERT_TRUE(noLowByte) << v;
            ASSERT_EQ(fields[0], expected.T1) << v;
            ASSERT_EQ(fields[1], expected.T2) << v;
            ASSERT_EQ(fields[2], expected.T3) << v;
            ASSERT_EQ(fields[3], expected.T4) << v;
            ASSERT_EQ(after, expected.T4.data() + expected.T4.size()) << v;
        } else if (wide && form && noLowByte && v.size() >= 64) {
            // Left to the searches only when no blank follows the fourth token within
            // the first 96 bytes.
            const std::size_t end = static_cast<std::size_t>(expected.T4.data() + expected.T4.size() - v.data());
            ASSERT_TRUE(end >= 96 || end == v.size()) << v;
        }
        bool rebuilt = !form;
        ASSERT_EQ(found.split(v, rebuilt), hasFields) << v;
        ASSERT_EQ(rebuilt, form) << v;
        ASSERT_EQ(found.T1, expected.T1);
        ASSERT_EQ(found.T2, expected.T2);
        ASSERT_EQ(found.T3, expected.T3);
        ASSERT_EQ(found.T4, expected.T4);
        ASSERT_EQ(found.rest, expected.rest);
    }
}

#if EPD_WIDE_COMPARES
// The k-th bit set of random words of every density, against a count of the bits.
TEST(FastPaths, NthBitAsCounted) {
    if (!scan::hasWideCounts) GTEST_SKIP() << "no AVX2 and bit counts on this processor";
    std::mt19937_64 random(11);
    for (int round = 0; round < 20000; ++round) {
        std::uint64_t bits = random();
        for (int thin = round % 4; thin > 0; --thin) bits &= random();
        std::size_t k = 0;
        for (std::size_t place = 0; place < 64; ++place) {
            if ((bits >> place & 1) == 0) continue;
            ++k;
            ASSERT_EQ(scan::nthBitAnyWide(bits, k), place) << bits << " " << k;
            ASSERT_EQ(scan::nthBitWide(bits, k), place) << bits << " " << k;
        }
    }
}

// The search is inline only where the wide compares are.
__attribute__((target("avx2,popcnt,bmi"))) bool stretchNear(std::string_view text, std::size_t first, std::size_t last,
                                                             scan::TokenStretch& stretch) {
    return scan::tokenStretchNearWide(text, first, last, stretch);
}

// The stretch of tokens found from the first 128 bytes and, where it goes on, past them,
// against the tokens read byte by byte: texts of 64 to 300 bytes, of long tokens and
// short ones, one blank apart or not, with and without bytes of code 13 or below, and
// the stretch beginning and ending on either side of bytes 64 and 128. Where it cannot
// tell, it must say so exactly when its description says.
TEST(FastPaths, TokenStretchNearAsByteByByte) {
    if (!scan::hasWideCounts) GTEST_SKIP() << "no AVX2 and bit counts on this processor";
    std::mt19937 random(7);
    const std::string words[] = {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "w", "KQkq", "-", "c0",
                                 std::string(30, 'x'), std::string(70, 'y'), "\xE9\xFF", "\"a", "b\";"};
    const std::string separators[] = {" ", " ", " ", " ", " ", " ", "  ", "\t", "\f", " \r", "\v", std::string(1, '\0')};
    const std::pair<std::size_t, std::size_t> ranges[] = {{1, 1}, {1, 4}, {3, 7}, {5, 5}, {2, 9}, {6, 12}, {7, 9}, {2, 100}, {100, 100}};
    int settled = 0;
    for (int round = 0; round < 60000; ++round) {
        const bool plain = round % 3 != 0;  // single blanks only
        std::string s;
        const std::size_t length = std::uniform_int_distribution<std::size_t>(64, round % 4 == 0 ? 300 : 140)(random);
        while (s.size() < length) {
            if (!s.empty()) s += plain ? " " : separators[random() % std::size(separators)];
            s += words[random() % std::size(words)];
        }
        if (round % 5 == 0) s.resize(length);  // cut inside a token or after a separator
        if (round % 7 == 0) s.insert(random() % (s.size() + 1), separators[random() % std::size(separators)]);
        if (round % 11 == 0) {
            // Tokens only in the first bytes, blanks after them.
            s.resize(random() % 64);
            s.resize(length, ' ');
        }
        const Exact text(s);
        const std::string_view v = text.view();
        const std::vector<std::string_view> expected = plainTokens(v);
        const auto [first, last] = ranges[round % std::size(ranges)];

        // Whether it can tell, as described.
        const std::size_t n = v.size();
        auto lowAmong = [&](std::size_t bytes) {
            return std::any_of(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min(bytes, n)),
                               [](char c) { return static_cast<unsigned char>(c) <= 13; });
        };
        const bool tells = !lowAmong(128);

        scan::TokenStretch stretch;
        const bool told = stretchNear(v, first, last, stretch);
        ASSERT_EQ(told, tells) << v << " " << first << "-" << last;
        if (!told) continue;
        ++settled;
        const std::size_t count = std::min(last, expected.size());
        ASSERT_EQ(stretch.range.count, count) << v << " " << first << "-" << last;
        if (count < first) {
            ASSERT_TRUE(stretch.range.text.empty()) << v << " " << first << "-" << last;
            continue;
        }
        const char* from = expected[first - 1].data();
        const char* to = expected[count - 1].data() + expected[count - 1].size();
        ASSERT_EQ(stretch.range.text.data(), from) << v << " " << first << "-" << last;
        ASSERT_EQ(stretch.range.text.size(), static_cast<std::size_t>(to - from)) << v << " " << first << "-" << last;
        std::string joined;
        for (std::size_t i = first; i <= count; ++i) {
            if (i > first) joined += ' ';
            joined += expected[i - 1];
        }
        ASSERT_EQ(stretch.singleBlanks, joined == stretch.range.text) << v << " " << first << "-" << last;
    }
    EXPECT_GT(settled, 20000);
}
#endif

// The marks of each word of a text, sixteen and thirty-two bytes at a time, against its
// bytes one by one: every length up to 200, so that the last word is a whole one, one
// of 33 to 63 bytes or one of 1 to 32 bytes, of a text shorter or longer than 64.
TEST(FastPaths, WordMarksAsByteByByte) {
    Texts anyBytes(textBytes);
    const char chars[3] = {'"', ';', 'i'};
    auto check = [&](std::string_view v, std::size_t at, const scan::Marks& m) {
        for (std::size_t i = 0; i < 64; ++i) {
            const bool in = at + i < v.size();
            const auto c = in ? static_cast<unsigned char>(v[at + i]) : 0;
            const std::string where = std::string(v) + " at " + std::to_string(at) + "+" + std::to_string(i);
            ASSERT_EQ((m.blanks >> i & 1) != 0, in && c == ' ') << where;
            ASSERT_EQ((m.low >> i & 1) != 0, in && c <= 13) << where;
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ((m.equal[k] >> i & 1) != 0, in && c == static_cast<unsigned char>(chars[k])) << where;
        }
    };
    for (std::size_t length = 0; length <= 200; ++length) {
        for (int round = 0; round < 20; ++round) {
            std::string s = anyBytes.next(length * 2);
            s.resize(length, 'i');
            const Exact text(s);
            const std::string_view v = text.view();
            for (std::size_t at = 0; at < v.size(); at += 64) {
                check(v, at, scan::marksAt(v, at, scan::NarrowMarks{chars}));
#if EPD_WIDE_COMPARES
                if (scan::hasWideCompares) check(v, at, scan::marksAt(v, at, scan::WideMarks{chars}));
#endif
            }
        }
    }
}

TEST(FastPaths, PrefixParityAsBitByBit) {
    std::mt19937_64 random(5);
    for (int round = 0; round < 2000; ++round) {
        const std::uint64_t bits = round < 64 ? std::uint64_t{1} << round : random() & random();
        const std::uint64_t parity = scan::prefixParity(bits);
        bool odd = false;
        for (unsigned i = 0; i < 64; ++i) {
            odd ^= (bits >> i & 1) != 0;
            ASSERT_EQ((parity >> i & 1) != 0, odd) << bits << " at " << i;
        }
    }
}

// Every length the pieces of a record can have: the bytes copied, none beside them
// written, and (in an allocation of exactly their size) none beside them read.
TEST(FastPaths, CopyBytesOfEveryLength) {
    for (std::size_t size = 0; size <= 300; ++size) {
        std::string bytes(size, ' ');
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7 + size) % 23);
        const Exact from(bytes);
        std::string to(size + 64, '#');
        char* end = copyBytes(to.data() + 32, from.view().data(), size);
        ASSERT_EQ(end, to.data() + 32 + size);
        ASSERT_EQ(to, std::string(32, '#') + bytes + std::string(32, '#')) << size;
    }
}
