// Reading held lines in pieces on several threads: the lines of a piece as a reader
// gives them, where a block is split, and the rounds of pieces with their outputs in
// order, a failure in any piece, and anything else thrown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "heldpieces.hpp"
#include "io.hpp"
#include "splitlines.hpp"

using namespace epd;

namespace {


// Random whole lines: short and long ones (past 64 bytes), empty ones, every ending.
std::string randomLines(std::mt19937& random, std::size_t count) {
    const char* endings[] = {"\r\n", "\n", "\r", "\r\n"};
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t length = random() % 4 == 0 ? random() % 200 : random() % 12;
        for (std::size_t j = 0; j < length; ++j) text += static_cast<char>('a' + random() % 26);
        text += endings[random() % 4];
    }
    return text;
}

// A predicate of split for block: the line at offset at begins with "G".
auto beginsWithG(std::string_view block) {
    return [block](std::size_t at) { return block[at] == 'G'; };
}

std::string readBack(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(TextLines, GivesTheLinesAReaderGives) {
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        const std::string text = randomLines(random, random() % 60);
        TextLines lines(text);
        std::vector<std::string> got;
        while (auto line = lines.next()) got.emplace_back(*line);
        EXPECT_EQ(got, splitLines(text));
        EXPECT_EQ(lines.count(), static_cast<std::int64_t>(got.size()));
        EXPECT_EQ(countLines(text), lines.count());
    }
}

TEST(HeldPieces, SplitsOnlyBeforeLinesThatBeginAPieceAfterALineFeed) {
    std::mt19937 random(11);
    for (int round = 0; round < 40; ++round) {
        // Lines beginning with "G" here and there, after every kind of ending.
        std::string block;
        while (block.size() < 700'000) {
            block += random() % 50 == 0 ? 'G' : 'x';
            block += randomLines(random, 1);
        }
        const unsigned threads = 1 + random() % 12;
        HeldPieces pieces(threads);
        const std::size_t n = pieces.split(block, beginsWithG(block));
        ASSERT_GE(n, 1u);
        EXPECT_LE(n, std::min<std::size_t>(threads, block.size() / HeldPieces::pieceBytes));
        std::string joined;
        for (std::size_t i = 0; i < n; ++i) {
            const std::string_view piece = pieces.piece(i);
            const std::size_t start = static_cast<std::size_t>(piece.data() - block.data());
            if (i > 0) {
                EXPECT_EQ(block[start - 1], '\n');
                EXPECT_EQ(piece[0], 'G');
                EXPECT_GE(start, block.size() * i / std::min<std::size_t>(threads, block.size() / HeldPieces::pieceBytes));
            }
            joined += piece;
        }
        EXPECT_EQ(joined, block);
    }
    // No line to begin a piece at, or one only after a CR: one piece.
    const std::string none = std::string(300'000, 'x') + "\rGame\r" + std::string(300'000, 'y') + "\n";
    HeldPieces pieces(8);
    EXPECT_EQ(pieces.split(none, beginsWithG(none)), 1u);
    EXPECT_EQ(pieces.piece(0), none);
    // A small block stays whole.
    const std::string small = "a\nGb\nGc\n";
    EXPECT_EQ(pieces.split(small, beginsWithG(small)), 1u);
}

TEST(HeldPieces, WritesWhatThePiecesAndTheLinesAloneWroteInOrder) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "heldpieces_test";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "out").string();
    std::string expected;
    std::mt19937 random(5);
    {
        LineWriter out(path);
        out.create();
        HeldPieces pieces(6);
        // Rounds of pieces, each read while the round before it is written, with lines
        // read alone between them; a failing round leaves nothing of its own.
        for (int round = 0; round < 60; ++round) {
            std::string block;
            const std::size_t size = 200'000 + random() % 400'000;
            while (block.size() < size) {
                block += random() % 3 == 0 ? 'G' : 'x';
                block += randomLines(random, 1);
            }
            const std::size_t n = pieces.split(block, beginsWithG(block));
            const bool failing = round % 7 == 3;
            const std::size_t failingPiece = random() % n;
            pieces.start([&](std::size_t i, std::string_view piece, LineWriter& to) {
                to.text(std::to_string(round) + ":" + std::to_string(i) + ":");
                to.text(std::to_string(countLines(piece)));
                char* at = to.reserve(2);
                std::memcpy(at, "\r\n", 2);
                to.commit(at + 2);
                if (failing && i == failingPiece) fail(Failure::ArrayIndex);
            });
            pieces.writeKept(out);
            ASSERT_EQ(pieces.wait(), !failing);
            if (!failing) {
                pieces.keep();
                for (std::size_t i = 0; i < n; ++i)
                    expected += std::to_string(round) + ":" + std::to_string(i) + ":" +
                                std::to_string(countLines(pieces.piece(i))) + "\r\n";
            }
            pieces.alone().text("alone " + std::to_string(round));
            pieces.alone().line();
            expected += "alone " + std::to_string(round) + "\r\n";
        }
        pieces.writeKept(out);
        out.close();
    }
    EXPECT_EQ(readBack(path), expected);
    std::filesystem::remove_all(dir);
}

TEST(HeldPieces, ThrowsAgainWhatIsNoFailure) {
    const std::string block = std::string(100'000, 'x') + "\nG" + std::string(100'000, 'y') + "\n";
    HeldPieces pieces(4);
    ASSERT_EQ(pieces.split(block, beginsWithG(block)), 2u);
    pieces.start([](std::size_t i, std::string_view, LineWriter&) {
        if (i == 1) throw std::runtime_error("piece");
    });
    EXPECT_THROW(pieces.wait(), std::runtime_error);
    // The next round runs as usual.
    pieces.start([](std::size_t, std::string_view, LineWriter& to) { to.text("ok"); });
    EXPECT_TRUE(pieces.wait());
}

TEST(HeldPieces, SettlesARoundThatAStopLeaves) {
    const std::string block = std::string(100'000, 'x') + "\nG" + std::string(100'000, 'y') + "\nG" +
                              std::string(100'000, 'z') + "\n";
    HeldPieces pieces(4);
    ASSERT_EQ(pieces.split(block, beginsWithG(block)), 3u);
    {
        // What the pieces write to goes away right after the round is settled.
        std::vector<int> counts(3, 0);
        pieces.start([&](std::size_t i, std::string_view, LineWriter&) {
            for (int k = 0; k < 1'000'000; ++k) counts[i] += k % 3;
        });
        pieces.settle();
    }
    pieces.start([](std::size_t, std::string_view, LineWriter& to) { to.text("ok"); });
    EXPECT_TRUE(pieces.wait());
}

}  // namespace
