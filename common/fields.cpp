/*
 * Cuts a record into its first four tokens and the remainder, then gives out key and operations as
 * views of the line wherever its spacing allows. Otherwise they are built in the caller's scratch,
 * so two results held together need two scratch strings. A split must come first, since the other
 * methods read what it stored.
 */
#include "fields.hpp"

#include "epd.hpp"
#include "scan.hpp"

namespace epd {

namespace {

// b follows a with exactly one blank between them (two fields of a line that was split).
bool blankBetween(std::string_view a, std::string_view b) {
    if (a.empty() || b.empty()) return false;
    const char* after = a.data() + a.size();
    // Addresses are compared first, so the byte at after is read only when b starts right behind
    // it.
    return after + 1 == b.data() && *after == ' ';
}

}  // namespace

bool PositionFields::split(std::string_view text) {
    std::string_view fields[4];
    if (const char* after = scan::fourTokens(text, fields)) {
        take(text, fields, after);
        return true;
    }
    line = text;
    T1 = T2 = T3 = T4 = rest = {};
    return false;
}

bool PositionFields::splitAndTest(std::string_view text, bool& rebuilt) {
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
    // A rest of "  bm  e4" is rebuilt here as " bm e4".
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
