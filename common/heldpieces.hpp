// Reading the whole lines a reader holds in pieces, on several threads, for a program
// whose lines depend on one another only within stretches that begin at lines it can
// tell on sight (the first tag of a game, the line after a blank one), or through counts
// added up in order afterwards. Each piece is read by a state of its own into an output
// of its own, and the outputs go out in the order of the pieces; where anything in a
// piece would stop the run or report, the block is read again line by line as before, so
// every report and every byte written stays that of a reading in turn.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "failure.hpp"
#include "io.hpp"
#include "run.hpp"
#include "scan.hpp"
#include "text.hpp"

namespace epd {

// The lines of a text of whole lines (each ended by an LF, a CR or a CR LF), one after
// another, as a reader gives them, and how many were given.
class TextLines {
public:
    explicit TextLines(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    std::optional<std::string_view> next() {
        if (p_ == end_) return std::nullopt;
        const char* const stop = scan::lineEnd(p_, end_);
        const std::string_view line(p_, static_cast<std::size_t>(stop - p_));
        p_ = stop + 1;
        if (*stop == '\r' && p_ != end_ && *p_ == '\n') ++p_;
        ++count_;
        return line;
    }
    std::int64_t count() const { return count_; }

private:
    const char* p_;
    const char* end_;
    std::int64_t count_ = 0;
};

// The lines of text, a CR LF counted once.
inline std::int64_t countLines(std::string_view text) {
    TextLines lines(text);
    while (lines.next()) {
    }
    return lines.count();
}

class HeldPieces {
public:
    // A block is split only where each piece gets at least this many bytes: below it the
    // threads cost more than they save.
    static constexpr std::size_t pieceBytes = std::size_t{64} << 10;
    // The window of a mapped input read in pieces (LineReader::widenWindow) where little
    // work is done per byte: a round of pieces of the reader's own window is over too soon
    // to repay its fixed costs (the threads woken, the pages let go on every processor).
    static constexpr std::size_t wideWindow = std::size_t{32} << 20;
    using Read = std::function<void(std::size_t, std::string_view, LineWriter&)>;

    // Up to threads pieces at a time, of a mapped input shown window bytes at a time; the
    // threads start with the first block read.
    explicit HeldPieces(unsigned threads, std::size_t window = LineReader::mappedWindow)
        : threads_(threads == 0 ? 1 : threads), window_(window) {}
    ~HeldPieces();
    HeldPieces(const HeldPieces&) = delete;
    HeldPieces& operator=(const HeldPieces&) = delete;

    // Splits block, whole lines, into up to one piece per thread: the first from its
    // start, each other from the first line at or after an even share of the block for
    // which startsPiece(offset of the line) holds, of the lines a line feed begins (any
    // other line stays in the piece before). Returns the number of pieces.
    template <class StartsPiece>
    std::size_t split(std::string_view block, StartsPiece startsPiece) {
        starts_.assign(1, 0);
        const std::size_t most = std::min<std::size_t>(threads_, block.size() / pieceBytes);
        for (std::size_t i = 1; i < most; ++i) {
            std::size_t at = std::max(block.size() * i / most, starts_.back() + 1);
            for (;;) {
                const std::size_t feed = block.find('\n', at - 1);
                if (feed == std::string_view::npos || feed + 1 >= block.size()) {
                    at = block.size();
                    break;
                }
                at = feed + 1;
                if (startsPiece(at)) break;
                ++at;
            }
            if (at >= block.size()) break;
            starts_.push_back(at);
        }
        block_ = block;
        return starts_.size();
    }
    std::size_t count() const { return starts_.size(); }
    // The most pieces a block is split into.
    std::size_t most() const { return threads_; }
    std::size_t window() const { return window_; }
    std::string_view piece(std::size_t i) const {
        const std::size_t end = i + 1 < starts_.size() ? starts_[i + 1] : block_.size();
        return block_.substr(starts_[i], end - starts_[i]);
    }

    // Begins read(i, piece(i), output) for every piece on the other threads, each output a
    // writer in memory of its own; wait() ends the reading. Meanwhile this thread may write
    // what was kept (writeKept).
    void start(Read read);
    // Takes pieces still waiting on this thread and waits for the rest. False when any of
    // them met a failure (FailureError): the block is then to be read line by line, and
    // its outputs are dropped. Anything else thrown is thrown again here.
    bool wait();
    // Ends a round still going on, its results dropped: before anything a piece uses goes
    // away, when a stop leaves the reading.
    void settle();
    // The outputs of the pieces just read are kept, to be written before anything that
    // comes after them.
    void keep();
    // Where what is read line by line is written, after what is kept.
    LineWriter& alone() { return alone_; }
    // Writes what was kept and what was read line by line since, in order, and empties them.
    void writeKept(LineWriter& out);

private:
    void work();
    void take(std::size_t i);

    unsigned threads_;
    std::size_t window_;
    std::string_view block_;
    std::vector<std::size_t> starts_;
    // The outputs being read into, those kept to be written, and what the lines read
    // alone wrote after them.
    std::deque<LineWriter> reading_, kept_;
    std::size_t keptCount_ = 0;
    LineWriter alone_{LineWriter::InMemory{}};

    Read read_;
    std::vector<char> failed_;
    std::vector<std::exception_ptr> errors_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable begun_, ended_;
    // Under mutex_: the rounds begun, whether the current one takes threads and the
    // threads in it. A thread takes pieces only while it is in an open round, so nothing
    // of a round is touched once it is closed and its threads are out.
    std::uint64_t round_ = 0;
    bool open_ = false;
    std::size_t busy_ = 0;
    bool stopping_ = false;
    std::size_t count_ = 0;
    std::atomic<std::size_t> next_{0};
    bool going_ = false;  // started and not yet waited for
};

// The line of text that ends just before offset at, which follows a line's ending.
inline std::string_view lineBefore(std::string_view text, std::size_t at) {
    std::size_t end = at - 1;
    if (text[end] == '\n' && end > 0 && text[end - 1] == '\r') --end;
    std::size_t from = end;
    while (from > 0 && text[from - 1] != '\n' && text[from - 1] != '\r') --from;
    return text.substr(from, end - from);
}

// Whether the line before offset at of text, which follows a line's ending, is blank
// (nothing but codes up to the blank): where pieces of pgn-extract output begin a game.
inline bool afterBlankLine(std::string_view text, std::size_t at) { return trim(lineBefore(text, at)).empty(); }

// The last offset of text, whole lines, among its last `most` bytes, that a line feed
// ends and where startsPiece(offset) holds (the end of text included); 0 when none does.
template <class StartsPiece>
std::size_t lastPieceStart(std::string_view text, std::size_t most, StartsPiece startsPiece) {
    const std::size_t stop = text.size() > most ? text.size() - most : 0;
    for (std::size_t at = text.size(); at > stop;) {
        if (text[at - 1] == '\n' && startsPiece(at)) return at;
        --at;
        if (text[at] == '\n' && at > 0 && text[at - 1] == '\r') --at;
        while (at > 0 && text[at - 1] != '\n' && text[at - 1] != '\r') --at;
    }
    return 0;
}

// The last line of a text of whole lines, without its ending.
inline std::string_view lastLineOf(std::string_view text) {
    std::size_t end = text.size();
    if (end == 0) return text;
    end -= end >= 2 && text[end - 1] == '\n' && text[end - 2] == '\r' ? 2 : 1;
    std::size_t from = end;
    while (from > 0 && text[from - 1] != '\n' && text[from - 1] != '\r') --from;
    return text.substr(from, end - from);
}

// What a program reading its held lines in pieces gives readHeldLines, as an object
// with these members:
// - usable(block), if it has one: the whole lines of block, from its start, that may be
//   read in pieces now (empty when none; else the whole block);
// - startsPiece(block, at): whether a piece may begin at the line at offset at;
// - read(i, n, piece, to): reads piece i of n, writing to to; returns its lines;
// - accepts(n), if it has one: whether the results of the n pieces stand (else the lines
//   are read one by one), looked at before anything is taken;
// - merged(n, last): takes the results of the pieces in order (last: the block's last
//   line);
// - alone(line): reads one line on its own, writing to pieces.alone().

// Reads every line of in for program, which writes to out: a block of held lines
// that splits in pieces is read in them, the other lines, and every line of a block whose
// results do not stand, one by one. Everything goes to out in the order of the lines,
// also when anything is thrown.
template <class Program>
void readHeldLines(Run& run, LineReader& in, LineWriter& out, HeldPieces& pieces, Program& program) {
    in.widenWindow(pieces.window());
    std::vector<std::int64_t> lines;
    // Lines left to read one by one before the next block may go in pieces.
    std::int64_t aloneLines = 0;
    try {
        for (;;) {
            if (aloneLines == 0 && pieces.most() > 1) {
                const std::string_view held = in.heldLines();
                std::string_view block = held.size() >= 2 * HeldPieces::pieceBytes ? held : std::string_view();
                if constexpr (requires { program.usable(held); })
                    if (!block.empty()) block = program.usable(block);
                if (block.size() >= 2 * HeldPieces::pieceBytes) {
                    const std::size_t n = pieces.split(block, [&](std::size_t at) { return program.startsPiece(block, at); });
                    if (n >= 2) {
                        lines.assign(n, 0);
                        pieces.start([&](std::size_t i, std::string_view piece, LineWriter& to) {
                            lines[i] = program.read(i, n, piece, to);
                        });
                        pieces.writeKept(out);
                        const bool read = pieces.wait();
                        std::int64_t count = 0;
                        for (std::int64_t l : lines) count += l;
                        bool stand = read;
                        if constexpr (requires { program.accepts(n); }) stand = stand && program.accepts(n);
                        if (stand && run.skipLines(in, block.size(), count)) {
                            pieces.keep();
                            program.merged(n, lastLineOf(block));
                            continue;
                        }
                    }
                    aloneLines = countLines(block);
                }
            }
            const auto line = run.readLine(in);
            if (!line) break;
            if (aloneLines > 0) --aloneLines;
            program.alone(*line);
        }
    } catch (...) {
        pieces.settle();
        pieces.writeKept(out);
        throw;
    }
    pieces.writeKept(out);
}

}  // namespace epd
