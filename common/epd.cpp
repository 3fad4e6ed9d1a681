#include "epd.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

#include "scan.hpp"

namespace epd {

namespace {

std::size_t tokenEnd(std::string_view line, std::size_t i) {
    return static_cast<std::size_t>(scan::tokenEnd(line.data() + i, line.data() + line.size()) - line.data());
}

// The first byte below 33 at or after i, or the end of the line; the lowest flagged byte
// of a word is exact (a borrow only runs upward).
std::size_t nextLowByte(std::string_view line, std::size_t i) {
    const std::size_t n = line.size();
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, line.data() + i, 8);
        if (const std::uint64_t low = (word - ones * 33) & ~word & highs; low != 0)
            return i + static_cast<std::size_t>(std::countr_zero(low) / 8);
    }
    while (i < n && byteAt(line, i) > 32) ++i;
    return i;
}

// The key built from the split fields, in scratch; none for a line of fewer than four tokens.
std::optional<std::string_view> splitKey(std::string_view line, std::string& scratch) {
    std::string_view T[4];
    if (!splitPositionFields(line, T)) return std::nullopt;
    scratch.clear();
    appendPositionKey(scratch, T[0], T[1], T[2], T[3]);
    return std::string_view(scratch);
}

}  // namespace

void splitTokens(std::string_view line, std::vector<std::string_view>& tokens, std::size_t limit) {
    if (limit == 4) {
        // A record's position fields, found together.
        std::string_view fields[4];
        if (scan::fourTokens(line, fields)) {
            tokens.assign(fields, fields + 4);
            return;
        }
    }
    tokens.clear();
    scan::Tokens all(line);
    std::string_view token;
    while (tokens.size() < limit && all.next(token)) tokens.push_back(token);
}

void splitTokens(std::string_view line, std::vector<std::string_view>& tokens) {
    splitTokens(line, tokens, SIZE_MAX);
}

std::string_view firstToken(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && isTokenSeparator(byteAt(line, i))) ++i;
    return line.substr(i, tokenEnd(line, i) - i);
}


bool TokenCursor::hasMore() const {
    for (char c : rest_)
        if (!isTokenSeparator(static_cast<unsigned char>(c))) return true;
    return false;
}

std::string_view TokenCursor::next() {
    std::size_t i = 0;
    while (i < rest_.size() && isTokenSeparator(byteAt(rest_, i))) ++i;
    if (i == rest_.size()) fail(Failure::MissingToken);
    std::size_t start = i;
    i = tokenEnd(rest_, i);
    std::string_view token = rest_.substr(start, i - start);
    rest_.remove_prefix(i);
    return token;
}

void EpdRecord::split(std::string_view text) {
    line = text;
    T1 = T2 = T3 = T4 = {};
    TN.clear();
    splitTokens(text, tokens);
    if (tokens.size() > 3) {
        T1 = tokens[0];
        T2 = tokens[1];
        T3 = tokens[2];
        T4 = tokens[3];
        if (tokens.size() == 4) return;
        // Operations already separated by single blanks are taken as one stretch of the line.
        bool singleBlanks = true;
        for (std::size_t i = 5; i < tokens.size() && singleBlanks; ++i)
            singleBlanks = tokens[i].data() - (tokens[i - 1].data() + tokens[i - 1].size()) == 1 &&
                           tokens[i].data()[-1] == ' ';
        if (singleBlanks) {
            const char* first = tokens[4].data();
            const char* last = tokens.back().data() + tokens.back().size();
            TN += ' ';
            TN.append(first, static_cast<std::size_t>(last - first));
            return;
        }
        for (std::size_t i = 4; i < tokens.size(); ++i) {
            TN += ' ';
            TN += tokens[i];
        }
    }
}

bool splitPositionFields(std::string_view line, std::string_view (&fields)[4]) {
    if (scan::fourTokens(line, fields)) return true;
    for (std::string_view& f : fields) f = {};
    return false;
}

void appendPositionKey(std::string& out, std::string_view t1, std::string_view t2, std::string_view t3,
                       std::string_view t4) {
    out.append(t1).append(1, ' ').append(t2).append(1, ' ').append(t3).append(1, ' ').append(t4);
}

std::optional<std::string_view> positionKeyOfAnyLine(std::string_view line, std::string& scratch) {
    // Any byte below 33 other than the single blank after each of the first three tokens
    // (a separator of another kind, a control byte inside a token) leaves it to the split.
    const std::size_t n = line.size();
    if (n > 0 && byteAt(line, 0) > 32) {
        // Nearly every key lies within the first 64 bytes: the bytes below 33 there are
        // found at once (the end of a shorter line counts as one).
        const char* p = line.data();
        std::uint64_t low = scan::maskOf<scan::controlOrBlankBytes>(p, n < 64 ? n : 64);
        if (n < 64) low |= ~std::uint64_t{0} << n;
        std::size_t at[4];
        int found = 0;
        for (; found < 4 && low != 0; ++found) {
            at[found] = static_cast<std::size_t>(std::countr_zero(low));
            low &= low - 1;
        }
        if (found == 4) {
            if (at[2] < n && p[at[0]] == ' ' && p[at[1]] == ' ' && p[at[2]] == ' ' && at[1] > at[0] + 1 &&
                at[2] > at[1] + 1 && at[3] > at[2] + 1 &&
                (at[3] == n || isTokenSeparator(static_cast<unsigned char>(p[at[3]]))))
                return line.substr(0, at[3]);
            return splitKey(line, scratch);
        }
        std::size_t i = 0;
        for (int blanks = 0;; ++blanks) {
            i = nextLowByte(line, i);
            if (blanks == 3) {
                if (i == n || isTokenSeparator(byteAt(line, i))) return line.substr(0, i);
                break;
            }
            if (i + 1 >= n || line[i] != ' ' || byteAt(line, i + 1) <= 32) break;
            ++i;
        }
    }
    return splitKey(line, scratch);
}

std::string positionKey(const EpdRecord& record) {
    std::string key;
    appendPositionKey(key, record.T1, record.T2, record.T3, record.T4);
    return key;
}

std::string rebuild(const EpdRecord& record) {
    std::string out = positionKey(record);
    out += record.TN;
    return out;
}

}  // namespace epd
