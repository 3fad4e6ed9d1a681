// The position fields of a record taken without splitting its operations: most
// programs read only the four fields, or copy the operations unchanged, so the rest of
// the line is split only when a program asks for its tokens.
#pragma once

#include <string>
#include <string_view>

#include "scan.hpp"

namespace epd {

struct PositionFields {
    std::string_view line;            // the line split
    std::string_view T1, T2, T3, T4;  // placement, side to move, castling, en passant
    std::string_view rest;            // the line after T4, as it stands there

    // With more than three tokens in line: the first four and the rest, and true. With
    // three or fewer: every field and the rest empty, and false.
    bool split(std::string_view line);
    // The same, and rebuilt set to isRebuilt(): for a line of single blanks both come from
    // one look at its bytes.
    bool split(std::string_view text, bool& rebuilt) {
        std::string_view fields[4];
        if (const char* after = scan::singleBlankFourTokens(text, fields)) {
            take(text, fields, after);
            rebuilt = true;
            return true;
        }
        return splitAndTest(text, rebuilt);
    }

    // positionKey: T1 + " " + T2 + " " + T3 + " " + T4. A view of the line when the
    // fields stand there with single blanks between them (nearly always), else the key
    // built in scratch.
    std::string_view key(std::string& scratch) const;

    // TN: one blank before each token of the rest, or the empty text. A view of the line
    // when the rest already has that form, else built in scratch.
    std::string_view operations(std::string& scratch) const;

    // Whether the line is its own rebuild (positionKey + TN): no separator before T1 or
    // after its last token, and single blanks between its tokens.
    bool isRebuilt() const;

private:
    void take(std::string_view text, const std::string_view (&fields)[4], const char* after) {
        line = text;
        T1 = fields[0];
        T2 = fields[1];
        T3 = fields[2];
        T4 = fields[3];
        rest = std::string_view(after, static_cast<std::size_t>(text.data() + text.size() - after));
    }
    bool splitAndTest(std::string_view text, bool& rebuilt);
};

}  // namespace epd
