// The frame helpers: trimming, byte-order marks, tokens, records, line reading and writing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <thread>

#include "epd.hpp"
#include "io.hpp"
#include "run.hpp"
#include "text.hpp"

using namespace epd;

// Bytes must compare as unsigned: as a signed char, 0xA0 is negative and would be cut as if it
// were below 32. Code 127 stays too.
TEST(Text, TrimRemovesCodes32AndBelowOnly) {
    EXPECT_EQ(trim(" \t\x01 ab c\x1f\x7f \r"), "ab c\x1f\x7f");
    EXPECT_EQ(trim(" \t \x0b "), "");
    EXPECT_EQ(trim("\xA0x\xA0"), "\xA0x\xA0");
}

// Only a mark at the very start goes, and the blanks after it are left for trim. Two of the three
// mark bytes are not a mark.
TEST(Text, StripBomOnAnyLineLongerThanTwo) {
    EXPECT_EQ(stripBom("\xEF\xBB\xBF"), "");
    EXPECT_EQ(stripBom("\xEF\xBB\xBF  x"), "  x");
    EXPECT_EQ(stripBom("\xEF\xBB"), "\xEF\xBB");
    EXPECT_EQ(stripBom("x\xEF\xBB\xBF"), "x\xEF\xBB\xBF");
}

TEST(Text, UpperCaseTouchesAsciiLettersOnly) { EXPECT_EQ(toUpperAscii("aZ.\xE9z"), "AZ.\xE9Z"); }

TEST(Text, DecimalBeyond32Bits) {
    EXPECT_EQ(decimal(2147483648LL), "2147483648");
    EXPECT_EQ(decimal(-5), "-5");
}

// Space, tab, LF, CR and form feed separate tokens. Vertical tab, NUL and 0xFF belong to the token
// they stand in.
TEST(Tokens, SeparatorsAreExactlyFive) {
    std::vector<std::string_view> tokens;
    // The literal is split before the f because f is a hex digit and would otherwise be read as
    // part of the \x0b escape.
    const std::string line = std::string(" a\tb\nc\rd\fe\x0b" "f") + '\0' + "g\xFFh ";
    splitTokens(line, tokens);
    ASSERT_EQ(tokens.size(), 5u);
    EXPECT_EQ(tokens[4], std::string("e\x0b" "f") + '\0' + "g\xFFh");
    splitTokens(" \t\r\n\f", tokens);
    EXPECT_TRUE(tokens.empty());
}

TEST(Tokens, LongTokensWithLowAndHighBytes) {
    // Tokens longer than a machine word, low control bytes and bytes above 127 inside them,
    // separators at every offset.
    std::vector<std::string_view> tokens;
    // 33 bytes. The NUL is added as a char, since a NUL inside the literal would end the
    // conversion to std::string.
    const std::string a = std::string("abcdefghij\x01klmnop\x0bqrstuvwx") + '\0' + "yz\x80\xff\xfe!";
    // Nine paddings move the first token through every offset within an 8-byte word. The middle
    // token grows from 1 to 9 bytes, so the second copy of a starts at 2 * pad + 37.
    for (std::size_t pad = 0; pad < 9; ++pad) {
        std::string line = std::string(pad, ' ') + a + "\f" + std::string(pad + 1, 'k') + "\t\r" + a;
        splitTokens(line, tokens);
        ASSERT_EQ(tokens.size(), 3u);
        EXPECT_EQ(tokens[0], a);
        EXPECT_EQ(tokens[1], std::string(pad + 1, 'k'));
        EXPECT_EQ(tokens[2], a);
        TokenCursor cursor(line);
        EXPECT_EQ(cursor.next(), a);
        EXPECT_EQ(cursor.next(), std::string(pad + 1, 'k'));
        EXPECT_EQ(cursor.next(), a);
    }
}

// hasMore looks past separators: the blank after b does not count as more. Asking for a token
// after the last one throws instead of returning an empty view.
TEST(Tokens, CursorReportsMissingToken) {
    TokenCursor cursor("  a  b ");
    EXPECT_EQ(cursor.next(), "a");
    EXPECT_TRUE(cursor.hasMore());
    EXPECT_EQ(cursor.next(), "b");
    EXPECT_FALSE(cursor.hasMore());
    try {
        cursor.next();
        FAIL();
    } catch (const FailureError& e) {
        EXPECT_EQ(e.kind, Failure::MissingToken);
    }
}

// TN holds the tokens from the fifth on, each with one blank before it, so rebuild is positionKey
// followed by TN. Quotes have no meaning to the split: "a b" is two tokens that happen to be
// joined again by a single blank.
TEST(Record, FieldsRestAndKey) {
    EpdRecord r;
    r.split("8/8/8/8/8/8/8/8\tw  -  -  bm  e4;\t\tid \"a b\";");
    EXPECT_EQ(r.T1, "8/8/8/8/8/8/8/8");
    EXPECT_EQ(r.T4, "-");
    EXPECT_EQ(r.TN, " bm e4; id \"a b\";");
    EXPECT_EQ(positionKey(r), "8/8/8/8/8/8/8/8 w - -");
    EXPECT_EQ(rebuild(r), "8/8/8/8/8/8/8/8 w - - bm e4; id \"a b\";");

    r.split("a b c d");
    EXPECT_EQ(r.TN, "");
    EXPECT_EQ(rebuild(r), "a b c d");

    // One-byte gaps that are not blanks still become blanks.
    r.split("a b c d e\tf g\fh i");
    EXPECT_EQ(r.TN, " e f g h i");
    // Blanks at the end of the line add nothing to TN.
    r.split("a b c d e f g  ");
    EXPECT_EQ(r.TN, " e f g");

    // The record still holds the fields of the line before. Fewer than four tokens must clear them
    // all, even the three that are present, so that no stale position is left.
    r.split("a b c");
    EXPECT_FALSE(r.hasPositionFields());
    EXPECT_EQ(r.T1, "");
    EXPECT_EQ(r.TN, "");
}

TEST(Checked, CharAtAndSubstringThrowStringIndex) {
    // The result is the byte's value from 0 to 255; a signed char would give -1 here.
    EXPECT_EQ(charAt("\xFF", 0), 255);
    auto kindOf = [](auto f) {
        try {
            f();
        } catch (const FailureError& e) {
            return e.kind;
        }
        // Reached when f throws nothing. No check below expects this kind, so a missing throw
        // fails the comparison.
        return Failure::EndOfInput;
    };
    EXPECT_EQ(kindOf([] { charAt("", 0); }), Failure::StringIndex);
    // The last argument is an end index, not a length: 4 lies past the end of "abc", and an end of
    // 1 lies before the start at 2. Read as a length, the 1 below would be valid.
    EXPECT_EQ(kindOf([] { substring("abc", 2, 4); }), Failure::StringIndex);
    EXPECT_EQ(kindOf([] { substring("abc", 2, 1); }), Failure::StringIndex);
    int arr[3] = {};
    EXPECT_EQ(kindOf([&] { at(arr, -1); }), Failure::ArrayIndex);
    EXPECT_EQ(kindOf([&] { at(arr, 3); }), Failure::ArrayIndex);
}

namespace {

// The process id keeps test programs running at the same time apart. Within one process the same
// name gives the same path, so each test removes its file when done.
std::string tempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("epd-unit-") + std::to_string(getpid()) + name))
        .string();
}

// The stream closes on return, so the bytes are in the file before the caller opens it for
// reading.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The extra parentheses around the first iterator keep the line from being parsed as a function
// declaration.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void appendFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << bytes;
}

// Starts wherever the reader stands, so a test can take some lines, change the file and then
// collect the rest. Each line is copied into a string of its own.
std::vector<std::string> readRest(LineReader& in) {
    std::vector<std::string> got;
    while (auto line = in.next()) got.emplace_back(*line);
    return got;
}

// The lines of bytes as read from a regular file (mapped) and through a pipe (read):
// the two ways must agree.
std::vector<std::string> readAll(const std::string& bytes) {
    std::string path = tempPath("-read");
    writeFile(path, bytes);
    LineReader in(path);
    in.open();
    std::vector<std::string> got = readRest(in);
    in.close();
    std::filesystem::remove(path);

    int ends[2];
    if (pipe(ends) != 0) ADD_FAILURE() << "no pipe";
    // A pipe holds a limited number of bytes, so writing megabytes on this thread would block with
    // nobody reading. Closing the write end at the end of the thread is what gives the reader its
    // end of input.
    std::thread writer([&] {
        for (std::size_t done = 0; done < bytes.size();) {
            // write may take fewer bytes than offered, so the loop goes on from what was taken.
            ssize_t n = write(ends[1], bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::close(ends[1]);
    });
    // The reader takes a path, and on Linux this path opens the pipe's read end again under a
    // descriptor of its own. Closing the reader therefore leaves ends[0] open.
    LineReader piped("/proc/self/fd/" + std::to_string(ends[0]));
    piped.open();
    EXPECT_EQ(readRest(piped), got) << "read through a pipe";
    piped.close();
    // The thread uses bytes and ends by reference, so it must finish before this function returns.
    // The read end stays open until then, as a write to a pipe without readers raises SIGPIPE.
    writer.join();
    ::close(ends[0]);
    return got;
}

// Lines "0000000" to "N-1" (seven digits), each ended by LF: 8 bytes a line.
std::string numberedLines(std::size_t n) {
    std::string bytes;
    bytes.reserve(8 * n);
    // Room for the 20 digits of the largest 64-bit number, the LF and the closing NUL.
    char line[24];
    for (std::size_t i = 0; i < n; ++i) {
        // The padding sets a least width only: from 10000000 on a line would take 9 bytes, and
        // callers that compute offsets as 8 * i would be wrong.
        std::snprintf(line, sizeof line, "%07zu\n", i);
        bytes += line;
    }
    return bytes;
}

}  // namespace

TEST(Reader, LineEndingsAndLastLine) {
    using V = std::vector<std::string>;
    // An empty file has no lines, not one empty line. Likewise an ending closes its line and opens
    // no further one, while text after the last ending is a line.
    EXPECT_EQ(readAll(""), V{});
    EXPECT_EQ(readAll("a\r\nb\rc\nd"), (V{"a", "b", "c", "d"}));
    EXPECT_EQ(readAll("a\r\n"), V{"a"});
    // Read as CR LF, CR, CR LF, LF: four endings, four empty lines. In the next case LF CR is two
    // endings, as only CR followed by LF makes a pair.
    EXPECT_EQ(readAll("\r\n\r\r\n\n"), (V{"", "", "", ""}));
    EXPECT_EQ(readAll("\n\r"), (V{"", ""}));
    EXPECT_EQ(readAll(std::string("x\0y\xFF", 4)), V{std::string("x\0y\xFF", 4)});
}

TEST(Reader, EndingsAcrossChunkBoundariesAndLongLines) {
    // A CR as the last byte of a read chunk or mapped window, its LF first in the next;
    // a line longer than either.
    for (std::size_t chunk : {std::size_t{1} << 20, LineReader::mappedWindow}) {
        // chunk - 1 letters put the CR at index chunk - 1, the last byte of the first chunk, and
        // the LF at index chunk.
        std::string first(chunk - 1, 'a');
        std::string longLine(3 * chunk + 7, 'b');
        auto got = readAll(first + "\r\n" + longLine + "\r" + "c");
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(got[0], first);
        EXPECT_EQ(got[1], longLine);
        EXPECT_EQ(got[2], "c");
    }
}

TEST(Reader, EndingsAroundTheBlocksSearchedAhead) {
    // Line ends are found 64 bytes at a time, 4096 at most in one search from the start
    // of the unread bytes: an ending on either side of those limits, a CR LF split by
    // them, and lines that end past a whole search.
    for (std::size_t length : {62u, 63u, 64u, 65u, 127u, 128u, 4094u, 4095u, 4096u, 4097u, 9000u}) {
        for (std::string ending : {"\n", "\r", "\r\n"}) {
            const std::string first(length, 'a');
            auto got = readAll(first + ending + "b" + ending + ending + "c");
            ASSERT_EQ(got, (std::vector<std::string>{first, "b", "", "c"})) << length << " " << ending.size();
        }
    }
    // Many short lines with every ending, found many to a search.
    std::string bytes;
    std::vector<std::string> expected;
    const char* endings[] = {"\n", "\r\n", "\r"};
    for (int i = 0; i < 3000; ++i) {
        // The running number makes each line unique, so a lost, doubled or swapped line shows. The
        // prefix of 0 to 6 letters varies the lengths, and since 7 and 3 share no factor, each
        // prefix length meets each ending.
        expected.push_back(std::string(static_cast<std::size_t>(i % 7), 'x') + std::to_string(i));
        bytes += expected.back() + endings[i % 3];
    }
    EXPECT_EQ(readAll(bytes), expected);
}

TEST(Reader, FileThatShrinksWhileReadEndsWhereItNowEnds) {
    // Cut inside the window being read, in a later window, and inside the last page.
    const std::size_t lines = 3 * LineReader::mappedWindow / 8 + 100;
    const std::string bytes = numberedLines(lines);
    // Cut inside the line ends already found ahead, too.
    for (std::size_t cut : {std::size_t{200 * 8 + 3}, std::size_t{5000 * 8 + 3}, LineReader::mappedWindow + 4096 * 3 + 8 * 7 + 5,
                            bytes.size() - 8 * 2 - 4}) {
        std::string path = tempPath("-shrink");
        writeFile(path, bytes);
        LineReader in(path);
        in.open();
        // Ten lines, 80 bytes, get the reader started before the file is cut; the smallest cut, at
        // 1603, lies well past them.
        for (int i = 0; i < 10; ++i) ASSERT_TRUE(in.next());
        // On Linux, touching a mapped page that lies wholly past the new end raises SIGBUS, and
        // the rest of the page holding the end reads as zeros. Neither may stop the reader or turn
        // up as text.
        ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(cut)), 0);
        std::vector<std::string> got = readRest(in);
        in.close();
        std::filesystem::remove(path);

        // Every whole line before the cut, then what is left of the line it cuts.
        ASSERT_EQ(got.size(), cut / 8 + 1 - 10) << "cut at " << cut;
        EXPECT_EQ(got.front(), "0000010");
        char whole[24];
        std::snprintf(whole, sizeof whole, "%07zu", cut / 8 - 1);
        EXPECT_EQ(got[got.size() - 2], whole);
        EXPECT_EQ(got.back(), bytes.substr(cut / 8 * 8, cut % 8)) << "cut at " << cut;
    }
}

TEST(Reader, FileThatGrowsWhileReadIsReadToItsNewEnd) {
    std::string path = tempPath("-grow");
    writeFile(path, numberedLines(100) + "ab");
    LineReader in(path);
    in.open();
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(in.next());
    // The file ended in "ab" with no line ending when it was opened. The appended c must join that
    // line to give "abc", so the reader may not settle on the size it saw at opening.
    appendFile(path, "c\r\nlast");
    std::vector<std::string> got = readRest(in);
    in.close();
    std::filesystem::remove(path);
    // The 50 numbered lines left, then the completed line, then the last one without an ending.
    ASSERT_EQ(got.size(), 52u);
    EXPECT_EQ(got[49], "0000099");
    EXPECT_EQ(got[50], "abc");
    EXPECT_EQ(got[51], "last");
}

TEST(Reader, MissingFileIsFileNotFound) {
    // Constructing the reader does not fail; the missing file is reported by open, with the path
    // as the detail.
    LineReader in("/nonexistent/epd-unit");
    try {
        in.open();
        FAIL();
    } catch (const FailureError& e) {
        EXPECT_EQ(e.kind, Failure::FileNotFound);
        EXPECT_EQ(e.detail, "/nonexistent/epd-unit");
    }
}

TEST(Writer, LinesEndWithCrLfAndBigWritesKeepOrder) {
    std::string path = tempPath("-write");
    std::string big(1 << 20, 'z');
    {
        LineWriter out(path);
        out.create();
        out.line("a", "b");
        // Text goes out byte for byte: the LF inside it gets no CR. Only line adds an ending, and
        // without arguments it just ends what text and number have put on the line.
        out.text("c\nd");
        out.number(-12);
        out.line();
        out.line(big);
        out.line("e");
        out.close();
    }
    const std::string got = readFile(path);
    EXPECT_EQ(got, "ab\r\nc\nd-12\r\n" + big + "\r\ne\r\n");
    std::filesystem::remove(path);
}

TEST(Writer, ManyBuffersGoOutInOrderAndAFailureStops) {
    std::string path = tempPath("-buffers");
    std::string expected;
    {
        LineWriter out(path);
        out.create();
        for (int i = 0; i < 400000; ++i) {
            // The tail of 0 to 10 letters varies the line lengths, so that buffers fill up at
            // different places within a line.
            out.line(i, " line ", std::string_view("abcdefghij").substr(0, static_cast<std::size_t>(i % 11)));
            expected += std::to_string(i) + " line " + std::string("abcdefghij").substr(0, i % 11) + "\r\n";
            if (i % 100000 == 0) out.flush();
        }
        out.close();
    }
    const std::string got = readFile(path);
    EXPECT_EQ(got, expected);
    std::filesystem::remove(path);

    // A device that takes nothing: the first full buffer stops the run with status 1.
    LineWriter full("/dev/full");
    // On Linux this device opens normally but fails each write with "no space left", so the error
    // appears only when the buffer goes out.
    full.create();
    try {
        for (int i = 0; i < 1000000; ++i) full.line("a line of text ", i);
        FAIL() << "no write error";
    } catch (const Stop& s) {
        EXPECT_EQ(s.status, 1);
    }
    // The writer still cannot deliver its bytes, and this call says so by its result instead of
    // throwing Stop again.
    EXPECT_FALSE(full.flushQuietly());
}

TEST(Writer, NumbersInDecimalAtEveryLength) {
    // Each power of ten and the number before it, both signs, the 64-bit ends; a number
    // written right before a text and at the very end of a buffer.
    std::vector<std::int64_t> numbers = {0, std::numeric_limits<std::int64_t>::min(),
                                         std::numeric_limits<std::int64_t>::max()};
    // 10^18 is the largest power of ten that fits in 64 signed bits, so the exponent stops at 18.
    for (int e = 0; e <= 18; ++e) {
        std::int64_t p = 1;
        for (int k = 0; k < e; ++k) p *= 10;
        for (std::int64_t n : {p - 1, p, p + 7}) numbers.insert(numbers.end(), {n, -n});
    }
    std::string path = tempPath("-numbers");
    std::string expected;
    {
        LineWriter out(path);
        out.create();
        for (std::int64_t n : numbers) {
            // The remainder stays below 10^8 in size and keeps the sign of n, so it fits in 32
            // bits. The masked value is the low 16 bits: -1 gives 65535.
            out.line(n, "x", static_cast<std::int32_t>(n % 100000000), static_cast<unsigned>(n & 0xFFFF));
            expected += std::to_string(n) + "x" + std::to_string(static_cast<std::int32_t>(n % 100000000)) +
                        std::to_string(static_cast<unsigned>(n & 0xFFFF)) + "\r\n";
        }
        // These numbers have nothing between them, so the digits run on across buffer ends. The
        // largest, 99999 * 977 = 97699023, fits in an int.
        for (int k = 0; k < 100000; ++k) {
            out.number(k * 977);
            expected += std::to_string(k * 977);
        }
        out.close();
    }
    const std::string got = readFile(path);
    EXPECT_EQ(got, expected);
    std::filesystem::remove(path);
}

TEST(Phase, FailureSetReactions) {
    epd::Run run("T", {});
    // Only missingToken is named, yet the end of input ends the phase below as well: that reaction
    // is on by default.
    FailureSet set{.missingToken = NoToken::Silent};
    EXPECT_EQ(run.phase(set, [] {}), PhaseEnd::Completed);
    EXPECT_EQ(run.phase(set, [] { fail(Failure::EndOfInput); }), PhaseEnd::EndOfInput);
    EXPECT_EQ(run.phase(set, [] { fail(Failure::MissingToken); }), PhaseEnd::MissingToken);
    // Not in the set: the failure goes on up, unhandled.
    FailureSet none{.endOfInput = false, .arrayIndex = notHandled};
    EXPECT_THROW(run.phase(none, [] { fail(Failure::EndOfInput); }), FailureError);
    EXPECT_THROW(run.phase(none, [] { fail(Failure::MissingToken); }), FailureError);
    EXPECT_THROW(run.phase(none, [] { fail(Failure::FileNotFound); }), FailureError);
    EXPECT_THROW(run.phase(none, [] { fail(Failure::ArrayIndex); }), FailureError);
}
