// Number text: the one reading of decimal numbers (arguments, "ce" operands, engine
// scores) and the one writing of doubles. Locale-free; a refused text is a
// number-format failure of the calling phase.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace epd {

// Decimal text to the nearest double: surrounding white space (codes 9-13, 28-32) and one
// trailing f/F/d/D allowed; optional sign, digits with at most one point, optional exponent.
// Too large gives a signed infinity, too small a signed zero.
double parseDecimal(std::string_view text);

// parseDecimal truncated toward zero, saturating at the 32-bit limits.
std::int32_t numberArgument(std::string_view text);

// parseDecimal times 100, one double multiplication.
double scaledDecimalArgument(std::string_view text);

// Digits with an optional leading "-", nothing else, within 32 bits.
std::int32_t parseWholeNumber(std::string_view text);

// The shortest digits that read back as the same double: plain form ("3.0", "0.05")
// for magnitudes from 0.001 below 10000000 and zero, else exponent form ("1.0E7", "1.5E-4").
std::string formatDouble(double value);

}  // namespace epd
