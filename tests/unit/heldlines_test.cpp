// Passing over whole lines in bulk: the walk to the first line with a control or high
// byte against a reading line by line, and a reader whose held lines are taken in bulk
// giving the same lines as one read line by line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "heldlines.hpp"
#include "io.hpp"
#include "splitlines.hpp"

using namespace epd;

namespace {


scan::LineStop byLines(std::string_view text) {
    scan::LineStop stop;
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            from = i + 1;
            ++stop.lines;
        } else if (c < 32 || c > 127) {
            stop.at = from;
            return stop;
        }
    }
    stop.at = text.size();
    return stop;
}

// Whole lines of random lengths and endings, a control or high byte in a few of them.
std::string randomLines(std::mt19937& random, std::size_t lines, unsigned reportedPer1000) {
    const char* endings[] = {"\n", "\r\n", "\r"};
    const char reported[] = {'\0', '\x01', '\t', '\x0B', '\x0C', '\x1F', '\x80', '\xC3', '\xFF'};
    std::string text;
    for (std::size_t i = 0; i < lines; ++i) {
        const std::size_t length = random() % 4 == 0 ? random() % 600 : random() % 70;
        for (std::size_t k = 0; k < length; ++k) text += static_cast<char>(' ' + random() % 95);
        if (length > 0 && random() % 1000 < reportedPer1000)
            text[text.size() - 1 - random() % length] = reported[random() % sizeof reported];
        text += endings[random() % 3];
    }
    // A CR ends the text only where no LF could follow it.
    if (!text.empty() && text.back() == '\r') text += "\n";
    return text;
}

TEST(HeldLines, WalkStopsAtTheFirstLineWithAControlOrHighByte) {
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        const std::string text = randomLines(random, random() % 40, round % 3 == 0 ? 0 : 40);
        // Exactly the text's bytes, so that a read past them is caught under the sanitizers.
        const auto held = std::make_unique<char[]>(text.size() + 1);
        std::memcpy(held.get(), text.data(), text.size());
        const std::string_view view(held.get(), text.size());
        const scan::LineStop want = byLines(view);
        // The processor's way, and the one for processors without wide compares.
        for (const scan::LineStop got : {scan::toControlOrHighByte(view), scan::heldlines::walkNarrow(view)}) {
            ASSERT_EQ(got.at, want.at) << round;
            ASSERT_EQ(got.lines, want.lines) << round;
        }
    }
}

TEST(HeldLines, CrLfAcrossBlocksCountsOnce) {
    for (std::size_t before = 0; before < 130; ++before) {
        const std::string text = std::string(before, 'a') + "\r\nb\rc\n\r\n" + std::string(before % 7, 'd') + "\x05\n";
        for (const scan::LineStop got : {scan::toControlOrHighByte(text), scan::heldlines::walkNarrow(text)}) {
            EXPECT_EQ(got.lines, 4) << before;
            EXPECT_EQ(got.at, before + 8) << before;
        }
    }
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Every line of in, the held ones taken in bulk where `take` says how many of their
// bytes (up to a line's ending) and split here, the others read one by one.
template <class Take>
std::vector<std::string> readInBulk(LineReader& in, Take take) {
    std::vector<std::string> got;
    for (;;) {
        const std::string_view held = in.heldLines();
        if (!held.empty()) {
            EXPECT_TRUE(held.back() == '\n' || held.back() == '\r');
            const std::size_t n = take(held);
            const std::vector<std::string> lines = splitLines(held.substr(0, n));
            if (in.skipHeldLines(n)) got.insert(got.end(), lines.begin(), lines.end());
        }
        const auto line = in.next();
        if (!line) break;
        got.emplace_back(*line);
    }
    return got;
}

// Up to the end of a random line of held, or all of it.
std::size_t someLines(std::mt19937& random, std::string_view held) {
    if (random() % 3 == 0) return held.size();
    std::size_t at = random() % held.size();
    while (held[at] != '\n' && held[at] != '\r') ++at;
    if (held[at] == '\r' && at + 1 < held.size() && held[at + 1] == '\n') ++at;
    return at + 1;
}

TEST(HeldLines, TakenInBulkTheLinesAreThoseReadOneByOne) {
    std::mt19937 random(11);
    const std::string path = ::testing::TempDir() + "heldlines-" + std::to_string(::getpid());
    std::vector<std::string> texts;
    // A CR last in a mapped window or a read chunk, its LF first in the next; a file that
    // ends without an ending, and one that ends in a CR.
    for (std::size_t boundary : {LineReader::mappedWindow, std::size_t{1} << 20}) {
        std::string text = randomLines(random, 200, 0);
        text += std::string(boundary - 1 - text.size() % boundary, 'x') + "\r\n" + randomLines(random, 300, 0);
        texts.push_back(text + "last");
    }
    texts.push_back(randomLines(random, 3000, 0) + "\r");
    texts.push_back("");
    for (const std::string& text : texts) {
        // The last line, ended or not, is a line; an empty file has none.
        const std::vector<std::string> want = text.empty() ? std::vector<std::string>{} : splitLines(text + "\n");
        writeFile(path, text);
        LineReader mapped(path);
        mapped.open();
        EXPECT_EQ(readInBulk(mapped, [&](std::string_view held) { return someLines(random, held); }), want);
        mapped.close();

        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        std::thread writer([&] {
            for (std::size_t done = 0; done < text.size();) {
                const ssize_t n = ::write(ends[1], text.data() + done, text.size() - done);
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
            ::close(ends[1]);
        });
        LineReader piped("/proc/self/fd/" + std::to_string(ends[0]));
        piped.open();
        EXPECT_EQ(readInBulk(piped, [&](std::string_view held) { return someLines(random, held); }), want);
        piped.close();
        writer.join();
        ::close(ends[0]);
    }
    std::filesystem::remove(path);
}

TEST(HeldLines, AFileCutShortUnderTheReaderIsNotTakenPastItsNewEnd) {
    // Lines "0000000" to "N-1", 8 bytes each; cut inside the first window and in a later one.
    const std::size_t count = 3 * LineReader::mappedWindow / 8;
    std::string text;
    char line[16];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "%07zu\n", i);
        text += line;
    }
    const std::string path = ::testing::TempDir() + "heldlines-cut-" + std::to_string(::getpid());
    for (std::size_t cut : {std::size_t{4096 * 3 + 5}, LineReader::mappedWindow + 4096 * 5 + 3}) {
        writeFile(path, text);
        LineReader in(path);
        in.open();
        ASSERT_TRUE(in.next());
        ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(cut)), 0);
        const std::vector<std::string> got = readInBulk(in, [](std::string_view held) { return held.size(); });
        in.close();
        // Every whole line before the cut, then what is left of the line it cuts.
        ASSERT_EQ(got.size(), cut / 8) << cut;
        EXPECT_EQ(got[got.size() - 2], text.substr(cut / 8 * 8 - 8, 7)) << cut;
        EXPECT_EQ(got.back(), text.substr(cut / 8 * 8, cut % 8)) << cut;
    }
    std::filesystem::remove(path);
}

}  // namespace
