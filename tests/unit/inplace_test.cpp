// Work done in place: a current line held in the reader's buffer instead of copied, and
// records formatted straight into the writer's buffer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "io.hpp"
#include "run.hpp"

using namespace epd;

namespace {

std::string tempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("epd-inplace-") + std::to_string(getpid()) + name))
        .string();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(HeldLine, SurvivesTheReaderMovingAndClosing) {
    // Lines of 100 bytes: the reader's buffer fills and moves many times over 3 MB.
    const std::string path = tempPath("-held");
    std::string bytes;
    for (int i = 0; i < 30000; ++i) bytes += std::string(95, static_cast<char>('a' + i % 26)) + std::to_string(10000 + i) + "\n";
    writeFile(path, bytes);

    epd::Run run("T", {});
    LineReader& in = run.input(path);
    in.open();
    auto first = run.readLine(in);
    ASSERT_TRUE(first);
    std::string kept(*first);
    EXPECT_EQ(run.holdCurrentLine(first->substr(3)).data(), first->data() + 3);  // no copy
    // The held line stays the current line while later lines are read past it.
    while (run.readLine(in)) {
    }
    EXPECT_EQ(run.currentLine(), kept.substr(3));
    // Held again, then the input closes: the line is kept.
    in.close();
    in.open();
    auto again = run.readLine(in);
    run.holdCurrentLine(*again);
    in.close();
    EXPECT_EQ(run.currentLine(), kept);
    // A text that lies in no input's buffer is copied.
    std::string other = "not in a buffer";
    std::string_view held = run.holdCurrentLine(other);
    other[0] = 'N';
    EXPECT_EQ(held, "not in a buffer");
    EXPECT_EQ(run.currentLine(), "not in a buffer");
    // setCurrentLine replaces a held line.
    in.open();
    run.holdCurrentLine(*run.readLine(in));
    run.setCurrentLine("set");
    while (run.readLine(in)) {
    }
    EXPECT_EQ(run.currentLine(), "set");
    in.close();
    std::filesystem::remove(path);
}

TEST(WriterParts, CharsNumbersTextsAndReservedRoom) {
    const std::string path = tempPath("-parts");
    const std::string big(300000, 'z');  // longer than the writer's buffer
    {
        LineWriter out(path);
        out.create();
        out.line("id \"", std::int64_t{-42}, "\";", ' ', 7u, 'x', std::numeric_limits<std::int64_t>::min());
        out.text(std::string("s"), std::string_view("v"), big, 'e');
        out.line();
        char* room = out.reserve(5);
        room[0] = 'a';
        room[1] = 'b';
        out.commit(room + 2);
        out.line(static_cast<std::int16_t>(-3));
        // More room than the buffer holds, and many lines around its end.
        room = out.reserve(big.size() + 2);
        big.copy(room, big.size());
        out.commit(room + big.size());
        out.line();
        for (int i = 0; i < 100000; ++i) out.line(i, ' ', "x");
        out.close();
    }
    std::string expected = "id \"-42\"; 7x-9223372036854775808\r\nsv" + big + "e\r\nab-3\r\n" + big + "\r\n";
    for (int i = 0; i < 100000; ++i) expected += std::to_string(i) + " x\r\n";
    EXPECT_EQ(readFile(path), expected);
    std::filesystem::remove(path);
}

TEST(WriterParts, LineFromFixedRoom) {
    // The whole room is copied, but only the text and the ending count: what follows the
    // text in the room never reaches the file.
    const std::string path = tempPath("-room");
    char room[16];
    std::string("abcdefghijklmnop").copy(room, 16);
    {
        LineWriter out(path);
        out.create();
        out.lineFromRoom<16>(room, 3);
        out.lineFromRoom<16>(room, 0);
        out.lineFromRoom<16>(room, 16);
        out.line("z");
        // Around the end of the writer's buffer.
        for (int i = 0; i < 40000; ++i) out.lineFromRoom<16>(room, static_cast<std::size_t>(i % 17));
        out.close();
    }
    std::string expected = "abc\r\n\r\nabcdefghijklmnop\r\nz\r\n";
    for (int i = 0; i < 40000; ++i) expected += std::string(room, static_cast<std::size_t>(i % 17)) + "\r\n";
    EXPECT_EQ(readFile(path), expected);
    std::filesystem::remove(path);
}

TEST(HeldLine, HeldByTheInputItIsSaidToComeFrom) {
    const std::string path = tempPath("-heldby");
    writeFile(path, "first line\nsecond\n");
    epd::Run run("T", {});
    run.input("other.epd");  // never opened: only the input named is looked at
    LineReader& in = run.input(path);
    in.open();
    const std::string_view first = *run.readLine(in);
    EXPECT_EQ(run.holdCurrentLine(first.substr(6), in).data(), first.data() + 6);  // no copy
    in.close();  // the bytes go: the held line is kept first
    EXPECT_EQ(run.currentLine(), "line");
    // A text that is not in that input's buffer is copied.
    std::string other = "elsewhere";
    const std::string_view held = run.holdCurrentLine(other, in);
    other[0] = 'E';
    EXPECT_EQ(held, "elsewhere");
    EXPECT_EQ(run.currentLine(), "elsewhere");
    std::filesystem::remove(path);
}
