// Byte-level text helpers. Text is bytes: no locale, every test on unsigned values.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace epd {

inline unsigned char byteAt(std::string_view s, std::size_t i) {
    return static_cast<unsigned char>(s[i]);
}

// The line without its leading and trailing characters of code 32 or below. Inline: it
// is applied to nearly every line read, which seldom has anything to trim.
inline std::string_view trim(std::string_view line) {
    std::size_t b = 0;
    std::size_t e = line.size();
    while (b < e && byteAt(line, b) <= 32) ++b;
    while (e > b && byteAt(line, e - 1) <= 32) --e;
    return line.substr(b, e - b);
}

// Drops a UTF-8 byte-order mark from the front of a line longer than two characters.
inline std::string_view stripBom(std::string_view line) {
    if (line.size() > 2 && byteAt(line, 0) == 239 && byteAt(line, 1) == 187 && byteAt(line, 2) == 191)
        return line.substr(3);
    return line;
}

// Space, tab, line feed, carriage return and form feed; vertical tab is not one.
inline constexpr auto tokenSeparators = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : {' ', '\t', '\n', '\r', '\f'}) table[c] = true;
    return table;
}();
inline bool isTokenSeparator(unsigned char c) { return tokenSeparators[c]; }

// a-z to A-Z, every other byte unchanged.
std::string toUpperAscii(std::string_view s);

// Decimal digits with a leading "-" when negative.
std::string decimal(std::int64_t n);

}  // namespace epd
