// EPD records: whitespace tokens, the four position fields and the position key.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "failure.hpp"
#include "scan.hpp"
#include "text.hpp"

namespace epd {

// Fills tokens with the maximal runs of non-separator bytes of line (reusing its storage).
void splitTokens(std::string_view line, std::vector<std::string_view>& tokens);
// Only the first `limit` tokens: enough to test a count and take the leading fields of a
// record without splitting its operations.
void splitTokens(std::string_view line, std::vector<std::string_view>& tokens, std::size_t limit);

// The first token of a line (the placement of a record), the empty text when it has none,
// and the number of its tokens up to `limit`: what a program needs that reads only the
// placement and tests the token count, without splitting the line.
std::string_view firstToken(std::string_view line);
inline std::size_t countTokens(std::string_view line, std::size_t limit) { return scan::countTokens(line, limit); }

// The part of a line after one of its tokens (a view into it, as firstToken gives even
// for a line without tokens).
inline std::string_view restAfter(std::string_view line, std::string_view token) {
    return line.substr(static_cast<std::size_t>(token.data() + token.size() - line.data()));
}

// The tokens of a line one after another; asking past the last is a missing-token failure.
class TokenCursor {
public:
    explicit TokenCursor(std::string_view line) : rest_(line) {}
    bool hasMore() const;
    std::string_view next();

private:
    std::string_view rest_;
};

// One line of an EPD file as a program holds it. The views point into the line given
// to split(), which must outlive their use.
struct EpdRecord {
    std::string_view line;
    std::vector<std::string_view> tokens;
    std::string_view T1, T2, T3, T4;  // placement, side to move, castling, en passant
    std::string TN;                   // " op1 op2 ..." with single blanks, or empty

    // Splits line; with three tokens or fewer every field stays empty.
    void split(std::string_view text);
    bool hasPositionFields() const { return tokens.size() > 3; }
};

// The four position fields of a line, for programs that need no other token: true and
// fields set when the line has more than three tokens, else false and all four empty.
// Stops after the fourth token.
bool splitPositionFields(std::string_view line, std::string_view (&fields)[4]);

// T1 + " " + T2 + " " + T3 + " " + T4, appended to out.
void appendPositionKey(std::string& out, std::string_view t1, std::string_view t2, std::string_view t3,
                       std::string_view t4);
std::string positionKey(const EpdRecord& record);

// The position key of a line, nothing when it has three tokens or fewer. A view into the
// line when its first four tokens begin it one blank apart (as pgn-extract writes them),
// so that nothing is copied; otherwise the key is built in scratch.
std::optional<std::string_view> positionKeyOfAnyLine(std::string_view line, std::string& scratch);
inline std::optional<std::string_view> positionKeyOf(std::string_view line, std::string& scratch) {
#if EPD_WIDE_COMPARES
    // Nearly every record: the key seen in the first 64 bytes, before any other search.
    if (line.size() >= 64 && scan::hasWideCounts)
        if (const std::size_t end = scan::inPlaceKeyWide(line.data())) return line.substr(0, end);
#endif
    return positionKeyOfAnyLine(line, scratch);
}

// The record rebuilt with single blanks: positionKey + TN.
std::string rebuild(const EpdRecord& record);

}  // namespace epd
