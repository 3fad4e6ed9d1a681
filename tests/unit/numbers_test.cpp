// Number text: accepted and refused forms, truncation, saturation, shortest output.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "failure.hpp"
#include "numbers.hpp"

using namespace epd;

namespace {

// True only for a FailureError of kind NumberFormat; a normal return or another kind gives false,
// and exceptions of other types pass through.
template <class F>
bool refused(F f) {
    try {
        f();
    } catch (const FailureError& e) {
        return e.kind == Failure::NumberFormat;
    }
    return false;
}

}  // namespace

TEST(ParseDecimal, AcceptedForms) {
    struct {
        const char* text;
        double value;
    } cases[] = {
        {"3.7", 3.7},        {"+7", 7.0},         {"7f", 7.0},          {"7D", 7.0},       {" 7 ", 7.0},
        {"5f ", 5.0},        {"\t\x1c" "5\x1f", 5.0}, {"1e3", 1000.0},  {".5", 0.5},       {"5.", 5.0},
        {"-2.5E-1", -0.25},  {"007.50", 7.5},     {"1e0005", 100000.0}, {"2.9999999999999999", 3.0},
        {"0.29", 0.29},      {"1e-400", 0.0},     {"1e-310", 1e-310}, {"2.4703282292062328e-324", 5e-324},
    };
    // Compared exactly, without tolerance, so each text must give the nearest double:
    // 2.9999999999999999 is 3.0, and 2.4703282292062328e-324, just over half the smallest
    // subnormal, rounds up to it instead of to zero.
    for (auto& c : cases) EXPECT_EQ(parseDecimal(c.text), c.value) << c.text;
    EXPECT_EQ(parseDecimal("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(parseDecimal("-1e400"), -std::numeric_limits<double>::infinity());
    // The exponent itself exceeds 32 bits, yet the text is well formed and saturates instead of
    // being refused.
    EXPECT_EQ(parseDecimal("1000000000000000000000000000000e99999999999"), std::numeric_limits<double>::infinity());
    // -0.0 equals 0.0 in a comparison, so only the sign bit shows that the minus survives, also
    // when the value underflows.
    EXPECT_TRUE(std::signbit(parseDecimal("-0")));
    EXPECT_TRUE(std::signbit(parseDecimal("-1e-400")));
    EXPECT_FALSE(std::signbit(parseDecimal("0.0")));
}

TEST(ParseDecimal, RefusedForms) {
    // One suffix letter may touch the digits, so "5ff" and "5 f" fail, and "1d5" fails because d
    // is no exponent mark. The byte A0 is not trimmed as a blank.
    const char* texts[] = {"",    " ",    ".",      "-",    "+",    "1e",    "1e+",   "e5",   ".e1",
                           "0x10", "5ff", "5 f",    "f",    "Infinity", "NaN", "inf",  "1.2.3", "--1",
                           "+-1", "1 2", "1,5",   "\xA0" "1", "1\xA0", "\xB9", "1e5.0", "1d5"};
    for (const char* t : texts) EXPECT_TRUE(refused([&] { parseDecimal(t); })) << "[" << t << "]";
}

TEST(NumberArgument, TruncatesAndSaturates) {
    struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"3.7", 3},          {"-3.7", -3},         {"-0.5", 0},          {"+7", 7},
        {".5", 0},           {"2.9999999999999999", 3}, {"3e9", 2147483647}, {"1e400", 2147483647},
        {"-3e9", -2147483647 - 1}, {"2147483646.9", 2147483646}, {"-2147483648.5", -2147483647 - 1},
    };
    // Truncation toward zero acts on the parsed double: "2.9999999999999999" is already 3.0 by
    // then and gives 3, while "-0.5" gives 0. Values beyond the 32-bit range stop at its ends.
    for (auto& c : cases) EXPECT_EQ(numberArgument(c.text), c.value) << c.text;
    EXPECT_TRUE(refused([] { numberArgument("NaN"); }));
}

TEST(ScaledDecimal, OneMultiplication) {
    EXPECT_EQ(scaledDecimalArgument("3"), 300.0);
    EXPECT_EQ(scaledDecimalArgument("3.1"), 310.0);
    EXPECT_EQ(scaledDecimalArgument("-1.5"), -150.0);
    // The product is left unrounded: 0.29 has no exact double, and multiplying it by 100 gives
    // just under 29.
    EXPECT_EQ(scaledDecimalArgument("0.29"), 28.999999999999996);
}

TEST(ParseWholeNumber, StrictDigits) {
    EXPECT_EQ(parseWholeNumber("-2147483648"), -2147483647 - 1);
    EXPECT_EQ(parseWholeNumber("2147483647"), 2147483647);
    EXPECT_EQ(parseWholeNumber("007"), 7);
    EXPECT_EQ(parseWholeNumber("-0"), 0);
    // Unlike numberArgument, this parser refuses out-of-range values instead of clamping them, and
    // takes no plus sign, blanks, point or suffix.
    const char* texts[] = {"2147483648", "-2147483649", "99999999999999999999", "+5", "5.0", "-", "", " 5", "5 ", "5f"};
    for (const char* t : texts) EXPECT_TRUE(refused([&] { parseWholeNumber(t); })) << "[" << t << "]";
}

TEST(FormatDouble, PlainAndExponentForms) {
    // Magnitudes from 0.001 up to but not including 10000000 are written plainly, others with an
    // exponent: 9999999.0 stays plain, 10000000.0 becomes 1.0E7 and 0.00099 becomes 9.9E-4. At
    // least one digit follows the point.
    struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0.0"},           {-0.0, "-0.0"},         {3.0, "3.0"},          {0.05, "0.05"},
        {100.0 / 3, "33.333333333333336"}, {9999999.0, "9999999.0"}, {10000000.0, "1.0E7"},
        {123456789.0, "1.23456789E8"}, {0.00099, "9.9E-4"}, {1.0E23, "1.0E23"}, {0.1 + 0.2, "0.30000000000000004"},
        {0.001, "0.001"},       {1.5E-4, "1.5E-4"},     {-1.5, "-1.5"},        {33.33, "33.33"},
        {100.0, "100.0"},       {-12345.678, "-12345.678"}, {5e-324, "5.0E-324"}, {1.7976931348623157e308, "1.7976931348623157E308"},
    };
    for (auto& c : cases) EXPECT_EQ(formatDouble(c.value), c.text);
    EXPECT_EQ(formatDouble(std::numeric_limits<double>::infinity()), "Infinity");
    EXPECT_EQ(formatDouble(-std::numeric_limits<double>::infinity()), "-Infinity");
    // Output only: parseDecimal refuses "NaN" and "Infinity", so these texts do not read back.
    EXPECT_EQ(formatDouble(std::nan("")), "NaN");
}

TEST(FormatDouble, ReadsBackAsTheSameValue) {
    for (double v : {0.1, 1.0 / 3, 2.0 / 3e-9, 123.456e100, 6.02214076e23, 1e-5, 0.0123}) {
        std::string t = formatDouble(v);
        EXPECT_EQ(parseDecimal(t), v) << t;
    }
}
