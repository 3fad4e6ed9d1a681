#include "text.hpp"

#include <charconv>

namespace epd {

std::string_view trim(std::string_view line) {
    std::size_t b = 0;
    std::size_t e = line.size();
    while (b < e && byteAt(line, b) <= 32) ++b;
    while (e > b && byteAt(line, e - 1) <= 32) --e;
    return line.substr(b, e - b);
}

std::string_view stripBom(std::string_view line) {
    if (line.size() > 2 && byteAt(line, 0) == 239 && byteAt(line, 1) == 187 && byteAt(line, 2) == 191)
        return line.substr(3);
    return line;
}

std::string toUpperAscii(std::string_view s) {
    std::string up(s);
    for (char& c : up)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return up;
}

std::string decimal(std::int64_t n) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
    (void)ec;
    return std::string(digits, end);
}

}  // namespace epd
