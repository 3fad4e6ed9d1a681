// Byte-level text helpers. Text is bytes: no locale, every test on unsigned values.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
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

// Copies size bytes from `from` to `to` and returns the end of the copy: inline, in steps
// of fixed length that read and write only those bytes. The pieces of a record are
// short, and a call to a copy of any length costs more than copying them.
inline char* copyBytes(char* to, const char* from, std::size_t size) {
    if (size >= 16) {
        std::size_t done = 0;
        for (; done + 64 < size; done += 64) std::memcpy(to + done, from + done, 64);
        if (done + 32 < size) std::memcpy(to + done, from + done, 32);
        if (size >= 32) {
            std::memcpy(to + size - 32, from + size - 32, 32);
        } else {
            std::memcpy(to, from, 16);
            std::memcpy(to + size - 16, from + size - 16, 16);
        }
    } else if (size >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + size - 8, from + size - 8, 8);
    } else if (size >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + size - 4, from + size - 4, 4);
    } else if (size != 0) {
        to[0] = from[0];
        to[size / 2] = from[size / 2];
        to[size - 1] = from[size - 1];
    }
    return to + size;
}

// a-z to A-Z, every other byte unchanged.
std::string toUpperAscii(std::string_view s);

// Decimal digits with a leading "-" when negative.
std::string decimal(std::int64_t n);

}  // namespace epd
