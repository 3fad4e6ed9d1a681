#include "fields.hpp"

#include "epd.hpp"
#include "scan.hpp"

namespace epd {

namespace {

// b follows a with exactly one blank between them (two fields of a line that was split).
bool blankBetween(std::string_view a, std::string_view b) {
    if (a.empty() || b.empty()) return false;
    const char* after = a.data() + a.size();
    return after + 1 == b.data() && *after == ' ';
}

// The four fields found in text, the fourth ending at after.
void take(PositionFields& record, std::string_view text, const std::string_view (&fields)[4], const char* after) {
    record.line = text;
    record.T1 = fields[0];
    record.T2 = fields[1];
    record.T3 = fields[2];
    record.T4 = fields[3];
    record.rest = std::string_view(after, static_cast<std::size_t>(text.data() + text.size() - after));
}

}  // namespace

bool PositionFields::split(std::string_view text) {
    std::string_view fields[4];
    if (const char* after = scan::fourTokens(text, fields)) {
        take(*this, text, fields, after);
        return true;
    }
    line = text;
    T1 = T2 = T3 = T4 = rest = {};
    return false;
}

bool PositionFields::split(std::string_view text, bool& rebuilt) {
    std::string_view fields[4];
    if (const char* after = scan::singleBlankFourTokens(text, fields)) {
        take(*this, text, fields, after);
        rebuilt = true;
        return true;
    }
    const bool found = split(text);
    rebuilt = found && isRebuilt();
    return found;
}

std::string_view PositionFields::key(std::string& scratch) const {
    if (blankBetween(T1, T2) && blankBetween(T2, T3) && blankBetween(T3, T4))
        return std::string_view(T1.data(), static_cast<std::size_t>(T4.data() + T4.size() - T1.data()));
    scratch.clear();
    appendPositionKey(scratch, T1, T2, T3, T4);
    return scratch;
}

std::string_view PositionFields::operations(std::string& scratch) const {
    if (scan::singleBlanks(rest, true)) return rest;
    scratch.clear();
    scan::Tokens tokens(rest);
    for (std::string_view token; tokens.next(token);) {
        scratch += ' ';
        scratch += token;
    }
    return scratch;
}

bool PositionFields::isRebuilt() const {
    return !T1.empty() && line.data() == T1.data() && blankBetween(T1, T2) && blankBetween(T2, T3) &&
           blankBetween(T3, T4) && scan::singleBlanks(rest, true);
}

}  // namespace epd
