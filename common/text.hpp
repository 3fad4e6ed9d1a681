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

// The line without its leading and trailing characters of code 32 or below.
std::string_view trim(std::string_view line);

// Drops a UTF-8 byte-order mark from the front of a line longer than two characters.
std::string_view stripBom(std::string_view line);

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
