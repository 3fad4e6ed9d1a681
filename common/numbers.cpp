/*
 * Reads decimal text into numbers and writes doubles back as text. parseDecimal checks the grammar
 * itself before std::from_chars converts, and both argument readers build on it; parseWholeNumber
 * has its own digit loop, without spaces, point or exponent. Refusals go through refuse(), which
 * does not return, so code after a check may rely on it.
 */
#include "numbers.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "failure.hpp"

namespace epd {

namespace {

bool isNumberSpace(unsigned char c) { return (c >= 9 && c <= 13) || (c >= 28 && c <= 32); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
[[noreturn]] void refuse() { fail(Failure::NumberFormat); }

}  // namespace

double parseDecimal(std::string_view text) {
    auto back = [&] { return static_cast<unsigned char>(text.back()); };
    while (!text.empty() && isNumberSpace(back())) text.remove_suffix(1);
    // Space is not trimmed again behind the suffix, so "5 f" is refused while "5f " passes.
    if (!text.empty() && (back() == 'f' || back() == 'F' || back() == 'd' || back() == 'D')) text.remove_suffix(1);
    while (!text.empty() && isNumberSpace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    if (text.empty()) refuse();

    // The grammar, checked here so that from_chars only ever sees what it may accept.
    bool negative = false;
    std::size_t i = 0;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        ++i;
    }
    const std::size_t mantissaStart = i;
    std::size_t digits = 0;
    bool point = false;
    // Decimal exponent of the first non-zero digit, to tell overflow from underflow.
    std::int64_t magnitude = 0;
    bool seenNonZero = false;
    for (; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (isDigit(c)) {
            ++digits;
            if (c != '0' && !seenNonZero) seenNonZero = true;
            // 250 ends with magnitude 3 and 0.05 with -1: the value is 0.25 or 0.5 times ten to
            // that power.
            if (!point && seenNonZero) ++magnitude;
            if (point && !seenNonZero) --magnitude;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // A lone sign or point gets this far without a digit.
    if (digits == 0) refuse();
    std::int64_t exponent = 0;
    if (i < text.size()) {
        if (text[i] != 'e' && text[i] != 'E') refuse();
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        if (i == text.size()) refuse();
        for (; i < text.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            if (!isDigit(c)) refuse();
            // Further digits are still checked but no longer added, which keeps the exponent below
            // 1000000000 however long its text is.
            if (exponent < 100000000) exponent = exponent * 10 + (c - '0');
        }
        if (negativeExponent) exponent = -exponent;
    }

    // from_chars takes no "+"; hand it the text from the mantissa on, signed by hand.
    std::string_view body = text.substr(mantissaStart);
    double value = 0.0;
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // from_chars reports both directions alike, so the sign of the true exponent decides:
        // 1e400 gives 1 + 400 and infinity, 1e-400 gives 1 - 400 and zero.
        value = (seenNonZero && magnitude + exponent > 0) ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc() || end != body.data() + body.size()) {
        refuse();
    }
    // Negating at the end also keeps the sign of zero: "-0" gives -0.0.
    return negative ? -value : value;
}

std::int32_t numberArgument(std::string_view text) {
    double value = parseDecimal(text);
    // The limits, and with them the infinities, are handled before the cast, which is undefined
    // for a double outside the 32-bit range.
    if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(std::trunc(value));
}

double scaledDecimalArgument(std::string_view text) { return parseDecimal(text) * 100.0; }

std::int32_t parseWholeNumber(std::string_view text) {
    if (text.empty()) refuse();
    bool negative = text[0] == '-';
    std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty()) refuse();
    std::int64_t value = 0;
    for (char ch : digits) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (!isDigit(c)) refuse();
        value = value * 10 + (c - '0');
        // Checked after each digit, so value cannot overflow 64 bits. The bound is one above the
        // largest positive result to let "-2147483648" through; the unsigned form is refused
        // below, once the sign is applied.
        if (value > 2147483648LL) refuse();
    }
    if (negative) value = -value;
    if (value > 2147483647LL) refuse();
    return static_cast<std::int32_t>(value);
}

std::string formatDouble(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";

    std::string out;
    if (std::signbit(value)) out += '-';
    double magnitude = std::fabs(value);

    // Shortest round-trip digits, nearest the exact value, from to_chars' scientific form.
    std::string digits = "0";
    // The number of digits before the decimal point; zero or negative when the value is below 0.1
    // or 1. For 1234.5 the digits are "12345" and k is 4, for 0.05 they are "5" and k is -1.
    int k = 1;
    if (magnitude != 0.0) {
        char buffer[64];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
        (void)ec;
        std::string_view sci(buffer, static_cast<std::size_t>(end - buffer));
        std::size_t e = sci.find('e');
        digits.clear();
        for (char c : sci.substr(0, e))
            if (c != '.') digits += c;
        int exponent = 0;
        // from_chars reads a "-" but no "+", so a "+" is skipped along with the "e".
        std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
        k = exponent + 1;
    }
    const int n = static_cast<int>(digits.size());

    if (magnitude == 0.0 || (magnitude >= 0.001 && magnitude < 10000000.0)) {
        if (k <= 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-k), '0');
            out += digits;
        } else {
            // Places past the last digit are filled with zeros: 1200 has digits "12" and k = 4,
            // giving "1200" and then ".0".
            for (int i = 0; i < k; ++i) out += i < n ? digits[i] : '0';
            out += '.';
            if (k >= n) out += '0';
            else out.append(digits, static_cast<std::size_t>(k));
        }
    } else {
        out += digits[0];
        out += '.';
        if (n > 1) out.append(digits, 1);
        else out += '0';
        out += 'E';
        out += std::to_string(k - 1);
    }
    return out;
}

}  // namespace epd
