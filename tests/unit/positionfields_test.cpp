// splitPositionFields: the first four tokens, and whether a line has them.
#include <gtest/gtest.h>

#include <string>

#include "epd.hpp"

using namespace epd;
using namespace std::string_literals;

TEST(SplitPositionFields, FourTokensOrNone) {
    struct Case {
        std::string line;
        bool has;
        std::string fields[4];
    };
    // Vertical tab, NUL and a byte order mark are no separators and stay in their token. The s
    // suffix keeps the literal from ending at its NUL.
    const Case cases[] = {
        {"", false, {}},
        {" \t\f\r\n", false, {}},
        {"a b c", false, {}},
        {"  a\tb  c \f d", true, {"a", "b", "c", "d"}},
        {"a b c d e f;", true, {"a", "b", "c", "d"}},
        {"a\vb c d e", true, {"a\vb", "c", "d", "e"}},
        {"a\0 b c d"s, true, {"a\0"s, "b", "c", "d"}},
        {"\xEF\xBB\xBF" "a b c d", true, {"\xEF\xBB\xBF" "a", "b", "c", "d"}},
    };
    for (const Case& c : cases) {
        // The fields are compared while c.line is still alive, as views may point into it; after a
        // false result they are not looked at.
        std::string_view T[4];
        EXPECT_EQ(splitPositionFields(c.line, T), c.has) << c.line;
        if (!c.has) continue;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(T[i], c.fields[i]) << c.line;
    }
}
