/*
 * Out-of-line text helpers that return new strings and leave their input as it was.
 */
#include "text.hpp"

#include <charconv>

namespace epd {

std::string toUpperAscii(std::string_view s) {
    std::string up(s);
    for (char& c : up)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return up;
}

std::string decimal(std::int64_t n) {
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion fits.
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
    (void)ec;
    return std::string(digits, end);
}

}  // namespace epd
