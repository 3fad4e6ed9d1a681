// The side-list conventions shared by the list writers and the merge.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "sidelist.hpp"

using namespace epd;

TEST(SideList, EntryIsTrimmedAndKeepsAByteOrderMark) {
    // The trailing control byte 01 is trimmed along with the blanks.
    EXPECT_EQ(sideListEntry("\t id \"1\"; \x01"), "id \"1\";");
    EXPECT_EQ(sideListEntry(" \t "), "");
    EXPECT_EQ(sideListEntry("\xEF\xBB\xBF" "ce 5; "), "\xEF\xBB\xBF" "ce 5;");
}

TEST(SideList, MergeAlwaysPutsOneBlankBetween) {
    // A writable array, because mkdtemp replaces the X's in place; afterwards it holds the
    // directory's name.
    char pattern[] = "/tmp/epd-sidelist-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/merged";
    {
        LineWriter out(path);
        out.create();
        writeMerged(out, "8/8/8/8/8/8/8/K6k w - -", "id \"1\";");
        writeMerged(out, "8/8/8/8/8/8/8/K6k w - -", "");
        writeMerged(out, "", "ce 0;");
        writeMerged(out, "", "");
        // Closed before the file is read back, so that buffered bytes cannot be missing from the
        // comparison.
        out.close();
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The blank is written even beside an empty side: two empty sides give a line of one blank,
    // not an empty line.
    EXPECT_EQ(bytes, "8/8/8/8/8/8/8/K6k w - - id \"1\";\r\n8/8/8/8/8/8/8/K6k w - - \r\n ce 0;\r\n \r\n");
    std::filesystem::remove_all(pattern);
}
