// Reading the whole lines a reader holds in pieces, on several threads, for a program
// whose lines depend on one another only from a line it can tell on sight (the first
// tag of a game) to the next such line. Each piece is read by a reader state of its own
// into an output of its own, and the outputs go out in the order of the pieces; where
// anything in a piece would stop the run or report, the block is read again line by
// line as before, so every report and every byte written stays that of a reading in turn.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "failure.hpp"
#include "io.hpp"
#include "scan.hpp"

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

// What one piece writes, kept until the pieces before it are written: the calls of
// LineWriter that build lines in place.
class PieceOutput {
public:
    char* reserve(std::size_t n) {
        if (n > bytes_.size() - used_) bytes_.resize(std::max(2 * bytes_.size(), used_ + n));
        return bytes_.data() + used_;
    }
    void commit(const char* end) { used_ = static_cast<std::size_t>(end - bytes_.data()); }
    void text(std::string_view s) {
        char* to = reserve(s.size());
        if (!s.empty()) std::memcpy(to, s.data(), s.size());
        used_ += s.size();
    }
    void line() { text("\r\n"); }

    std::string_view written() const { return std::string_view(bytes_.data(), used_); }
    void clear() { used_ = 0; }

private:
    std::vector<char> bytes_;
    std::size_t used_ = 0;
};

class HeldPieces {
public:
    // A block is split only where each piece gets at least this many bytes: below it the
    // threads cost more than they save.
    static constexpr std::size_t pieceBytes = std::size_t{64} << 10;
    using Read = std::function<void(std::size_t, std::string_view, PieceOutput&)>;

    // Up to threads pieces at a time; the threads start with the first block read.
    explicit HeldPieces(unsigned threads) : threads_(threads == 0 ? 1 : threads) {}
    ~HeldPieces();
    HeldPieces(const HeldPieces&) = delete;
    HeldPieces& operator=(const HeldPieces&) = delete;

    // Splits block, whole lines, into up to one piece per thread: the first from its
    // start, each other from the first line at or after an even share of the block for
    // which startsPiece(text from that line on) holds, of the lines a line feed begins
    // (any other line stays in the piece before). Returns the number of pieces.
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
                if (startsPiece(block.substr(at))) break;
                ++at;
            }
            if (at >= block.size()) break;
            starts_.push_back(at);
        }
        block_ = block;
        return starts_.size();
    }
    std::size_t count() const { return starts_.size(); }
    std::string_view piece(std::size_t i) const {
        const std::size_t end = i + 1 < starts_.size() ? starts_[i + 1] : block_.size();
        return block_.substr(starts_[i], end - starts_[i]);
    }

    // Begins read(i, piece(i), output) for every piece on the other threads; wait() ends
    // the reading. While it goes on, this thread may write what was kept (writeKept).
    void start(Read read);
    // Takes pieces still waiting on this thread and waits for the rest. False when any of
    // them met a failure (FailureError): the block is then to be read line by line, and
    // its outputs are dropped. Anything else thrown is thrown again here.
    bool wait();
    // The outputs of the pieces just read are kept, to be written before anything that
    // comes after them.
    void keep();
    // Where what is read line by line is written, after what is kept.
    PieceOutput& alone() { return alone_; }
    // Writes what was kept and what was read line by line since, in order, and empties them.
    void writeKept(LineWriter& out);

private:
    void work();
    void take(std::size_t i);

    unsigned threads_;
    std::string_view block_;
    std::vector<std::size_t> starts_;
    // The outputs being read into, those kept to be written, and what the lines read
    // alone wrote after them.
    std::vector<PieceOutput> reading_, kept_;
    std::size_t keptCount_ = 0;
    PieceOutput alone_;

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
};

}  // namespace epd
