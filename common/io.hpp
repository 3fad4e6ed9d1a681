// Buffered line reading and writing. Lines end at LF, CR or CR LF; every line
// written ends with CR LF. Write failures (a full disk) stop the run with status 1.
// A regular file is read through a memory mapping (no copy out of the page cache), a
// window at a time; anything else, and what a file gains past its mapping, is read.
#pragma once

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "scan.hpp"

namespace epd {

// How often a program reads an input from its start: a pipe or FIFO can be read only once.
enum class Passes { One, Two };

class LineReader {
public:
    explicit LineReader(std::string name, Passes passes = Passes::One);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    const std::string& name() const { return name_; }
    bool isOpen() const { return file_ != nullptr; }

    // Opens the file under its name; a file that cannot be opened is a file-not-found failure.
    // An input read in two passes must be a regular file: anything else is refused on
    // standard error with status 1 (a second pass over a pipe would read nothing).
    void open();
    void close();

    // The next line without its ending, valid until the next call; nullopt after the last line.
    std::optional<std::string_view> next() {
        // Inline for the common case: the line's end is among those found ahead.
        if (head_ < found_) {
            const char* data = data_;
            const std::size_t from = begin_;
            const std::size_t stop = base_ + ends_[head_];
            const char ending = data[stop];
            // The bytes are looked at again: a file cut short under the reader holds no
            // ending there any more, and is searched anew.
            if (ending == '\n' || ending == '\r') {
                ++head_;
                begin_ = stop + 1;
                if (ending == '\r') afterCarriageReturn();
                return std::string_view(data + from, stop - from);
            }
        }
        return nextAfterReading();
    }

    // Whether text lies in the bytes the reader holds. A line it returned stays there, in
    // place, until the reader moves or drops its bytes, which it does only to read more
    // (past the end of what it holds) or when it closes; beforeMove runs just before that.
    bool holds(std::string_view text) const {
        return !text.empty() && data_ && std::less_equal<>()(data_, text.data()) &&
               std::less_equal<>()(text.data() + text.size(), data_ + end_);
    }
    void beforeMove(std::function<void()> hook) { beforeMove_ = std::move(hook); }

    // Whole lines held ahead, for a program that passes over most lines in bulk: the
    // bytes from the next line on through the last ending among them that surely ends a
    // line (an LF, or a CR with another byte after it). Empty when none is held; next()
    // reads on as usual.
    std::string_view heldLines();
    // Takes the first n bytes of heldLines(), which end at a line's ending, as read. False,
    // with nothing taken, when the file was cut short under them: they are then not the
    // file's bytes, and are to be read line by line.
    bool skipHeldLines(std::size_t n);

    // How far a mapped file is made visible at a time: the pages behind it are let go, so
    // memory does not grow with the file.
    static constexpr std::size_t mappedWindow = std::size_t{4} << 20;
    // A wider window from the next one on (HeldPieces).
    void widenWindow(std::size_t bytes) { window_ = std::max(window_, bytes); }

private:
    std::optional<std::string_view> nextAfterReading();
    // A line ended at a CR: an LF right after it belongs to it. One that lies past the
    // bytes looked at is skipped by the next search.
    void afterCarriageReturn() {
        if (head_ < found_) {
            if (base_ + ends_[head_] == begin_ && data_[begin_] == '\n') {
                ++head_;
                ++begin_;
            }
        } else {
            skipLineFeed_ = true;
        }
    }
    void forgetEnds() { head_ = found_ = 0; }
    bool fill();
    bool map(int fd);
    bool advanceMapping();
    void unmap();
    void moving() {
        if (beforeMove_) beforeMove_();
    }

    std::string name_;
    Passes passes_;
    std::FILE* file_ = nullptr;
    const char* data_ = nullptr;  // the bytes held: the mapping, or buffer_ once reading
    std::vector<char> buffer_;
    std::size_t begin_ = 0;   // start of the unread data
    std::size_t end_ = 0;     // end of the data read from the file, or of the mapped window
    std::size_t mapped_ = 0;  // length of the mapping; 0 when reading
    std::size_t dropped_ = 0;  // the mapped pages before this offset were let go
    std::size_t window_ = mappedWindow;
    int slot_ = -1;            // the mapping's entry in the table the bus-error handler reads
    bool atEof_ = false;
    bool skipLineFeed_ = false;  // the last line ended at a CR: a following LF belongs to it
    // The line ends found ahead of begin_, as offsets from base_: ends_[head_] to
    // ends_[found_ - 1] are still to come. The search looks at whole blocks of 64 bytes,
    // up to aheadBlocks of them at a time.
    static constexpr std::size_t aheadBlocks = 64;
    // After lines taken in bulk the next line is mostly read alone, before the next bulk:
    // its search looks only a few blocks ahead.
    static constexpr std::size_t afterBulkBlocks = 4;
    std::size_t searchBlocks_ = aheadBlocks;
    std::uint16_t ends_[64 * aheadBlocks];
    std::size_t base_ = 0;
    std::size_t head_ = 0;
    std::size_t found_ = 0;
    std::function<void()> beforeMove_;
};

// For a program that keeps views of lines past the next ones it reads: each view of
// views that in holds is copied into the copy of the same place and becomes a view of
// it, as the reader is about to move its bytes on (Run::beforeInputMoves).
template <class Views, class Copies>
void keepHeldViews(const LineReader& in, Views& views, Copies& copies) {
    for (std::size_t i = 0; i < std::size(views); ++i) {
        if (in.holds(views[i])) {
            copies[i].assign(views[i]);
            views[i] = copies[i];
        }
    }
}

class LineWriter {
public:
    explicit LineWriter(std::string name);
    // A writer without a file that keeps all it is given, for a piece of an input read on
    // a thread of its own (HeldPieces): its lines go to the file later, in their turn.
    struct InMemory {};
    explicit LineWriter(InMemory);
    ~LineWriter();
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    const std::string& name() const { return name_; }
    bool isOpen() const { return file_ != nullptr; }

    // Creates the file, emptied if it exists; failure to do so is a file-not-found failure.
    void create();

    // A text without an ending; the parts are written one after another. A part is a
    // text, a single char, or a whole number (written in decimal digits).
    template <class... Parts>
    void text(const Parts&... parts) {
        put(parts...);
    }
    // The parts, then CR LF.
    template <class... Parts>
    void line(const Parts&... parts) {
        put(parts..., crlf);
    }
    void number(std::int64_t n);
    // A line of the first size bytes at text, which has Room bytes that may be read (a
    // text kept in fixed room, as NumberedText keeps it): all Room go over in one copy of
    // fixed length, cheaper than one of the text's own, and the ending follows the text.
    template <std::size_t Room>
    void lineFromRoom(const char* text, std::size_t size) {
        char* to = reserve(Room + crlf.size());
        std::memcpy(to, text, Room);
        std::memcpy(to + size, crlf.data(), crlf.size());
        commit(to + size + crlf.size());
    }

    // Room for n bytes straight in the buffer (what is buffered is written out first when
    // there is less): write at most n bytes from the pointer returned, then commit the end
    // of what was written. Nothing else may be written in between.
    char* reserve(std::size_t n) {
        if (n > buffer_.size() - used_) makeRoom(n);
        return buffer_.data() + used_;
    }
    void commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }

    // What a writer in memory was given since it was last emptied.
    std::string_view written() const { return std::string_view(buffer_.data(), used_); }
    void empty() { used_ = 0; }

    // Writes out what is buffered; on failure reports on standard error and stops with 1.
    void flush();
    void close();

    // Called on every stop: writes out what it can, reporting but not throwing on failure.
    bool flushQuietly();

private:
    static constexpr std::string_view crlf = "\r\n";
    static constexpr std::size_t maxDigits = 20;  // a 64-bit number with its sign

    template <class T>
    static constexpr bool isNumber = std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
                                     !std::is_same_v<T, signed char> && !std::is_same_v<T, unsigned char>;

    // The most bytes a part can take.
    template <class T>
    static std::size_t bound(const T& part) {
        if constexpr (std::is_same_v<T, char>) return 1;
        else if constexpr (isNumber<T>) return maxDigits;
        else return std::string_view(part).size();
    }
    template <class T>
    static char* append(char* to, const T& part) {
        if constexpr (std::is_same_v<T, char>) {
            *to = part;
            return to + 1;
        } else if constexpr (isNumber<T>) {
            return decimalDigits(to, part);
        } else {
            std::string_view s(part);
            if (!s.empty()) std::memcpy(to, s.data(), s.size());
            return to + s.size();
        }
    }
    // The decimal digits of n at to, a "-" first when it is negative; returns the end.
    // Numbers below 10^8 (line numbers, counts, ids) are formatted in 32 bits.
    template <class T>
    static char* decimalDigits(char* to, T n) {
        using U = std::make_unsigned_t<T>;
        U u = static_cast<U>(n);
        if constexpr (std::is_signed_v<T>) {
            if (n < 0) {
                *to++ = '-';
                u = static_cast<U>(U{0} - u);
            }
        }
        if (u >= 100000000u) return std::to_chars(to, to + maxDigits, u).ptr;
        const auto v = static_cast<std::uint32_t>(u);
        const std::size_t length = v < 10 ? 1 : v < 100 ? 2 : v < 1000 ? 3 : v < 10000 ? 4 : v < 100000 ? 5 : v < 1000000 ? 6 : v < 10000000 ? 7 : 8;
        static constexpr char pairs[] =
            "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
            "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";
        // All eight digits, leading zeros included, from four pairs that do not wait on one
        // another; then the last `length` of them (there is room for maxDigits at to).
        const std::uint32_t high = v / 10000, low = v % 10000;
        auto pair = [](std::uint32_t n) {
            std::uint16_t two;
            std::memcpy(&two, pairs + 2 * n, 2);
            return std::uint64_t{two};
        };
        if constexpr (std::endian::native == std::endian::little) {
            // Built in a register: stored in two-byte pieces and loaded whole, the digits
            // would wait on the stores.
            std::uint64_t word = pair(high / 100) | pair(high % 100) << 16 | pair(low / 100) << 32 | pair(low % 100) << 48;
            word >>= 8 * (8 - length);
            std::memcpy(to, &word, 8);
        } else {
            char digits[8];
            std::memcpy(digits, pairs + 2 * (high / 100), 2);
            std::memcpy(digits + 2, pairs + 2 * (high % 100), 2);
            std::memcpy(digits + 4, pairs + 2 * (low / 100), 2);
            std::memcpy(digits + 6, pairs + 2 * (low % 100), 2);
            std::memcpy(to, digits + 8 - length, length);
        }
        return to + length;
    }

    // One test of the room for all the parts; only near the end of the buffer, or for a
    // text longer than the buffer, does each part go on its own.
    template <class... Parts>
    void put(const Parts&... parts) {
        if ((bound(parts) + ... + std::size_t{0}) <= buffer_.size() - used_) {
            char* to = buffer_.data() + used_;
            ((to = append(to, parts)), ...);
            used_ = static_cast<std::size_t>(to - buffer_.data());
        } else {
            (putAlone(parts), ...);
        }
    }
    template <class T>
    void putAlone(const T& part) {
        if constexpr (std::is_same_v<T, char> || isNumber<T>) {
            char* to = reserve(maxDigits);
            commit(append(to, part));
        } else {
            std::string_view s(part);
            if (s.size() > buffer_.size() - used_) {
                spill(s);
                return;
            }
            s.copy(buffer_.data() + used_, s.size());
            used_ += s.size();
        }
    }
    void spill(std::string_view s);
    void makeRoom(std::size_t n);
    bool writeOut();
    [[noreturn]] void writeFailed();

    std::string name_;
    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    bool failed_ = false;
    bool inMemory_ = false;
};

// One console message: the text, CR LF, written out at once. A console that cannot be
// written (a full disk, a closed descriptor) is reported on standard error and stops the
// run with status 1: the counts it should have shown are lost.
void message(std::string_view text);

// A report on standard error (failures no phase handles, write errors), ended by CR LF.
void errorReport(std::string_view text);

}  // namespace epd
