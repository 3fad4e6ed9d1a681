// Buffered line reading and writing. Lines end at LF, CR or CR LF; every line
// written ends with CR LF. Write failures (a full disk) stop the run with status 1.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    std::optional<std::string_view> next();

private:
    bool fill();

    std::string name_;
    Passes passes_;
    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;   // start of the unread data
    std::size_t end_ = 0;     // end of the data read from the file
    bool atEof_ = false;
    bool skipLineFeed_ = false;  // the last line ended at a CR: a following LF belongs to it
    // Where the next LF and CR after begin_ stand (end_ when none is in the buffer), so
    // that each byte is searched once also in files that use only one of the two.
    std::size_t nextLf_ = static_cast<std::size_t>(-1);
    std::size_t nextCr_ = static_cast<std::size_t>(-1);
};

class LineWriter {
public:
    explicit LineWriter(std::string name);
    ~LineWriter();
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    const std::string& name() const { return name_; }
    bool isOpen() const { return file_ != nullptr; }

    // Creates the file, emptied if it exists; failure to do so is a file-not-found failure.
    void create();

    // A text without an ending; the parts are written one after another.
    template <class... Parts>
    void text(const Parts&... parts) {
        (put(std::string_view(parts)), ...);
    }
    // The parts, then CR LF.
    template <class... Parts>
    void line(const Parts&... parts) {
        (put(std::string_view(parts)), ...);
        put("\r\n");
    }
    void number(std::int64_t n);

    // Writes out what is buffered; on failure reports on standard error and stops with 1.
    void flush();
    void close();

    // Called on every stop: writes out what it can, reporting but not throwing on failure.
    bool flushQuietly();

private:
    void put(std::string_view s) {
        if (s.size() > buffer_.size() - used_) {
            spill(s);
            return;
        }
        s.copy(buffer_.data() + used_, s.size());
        used_ += s.size();
    }
    void spill(std::string_view s);
    bool writeOut();
    [[noreturn]] void writeFailed();

    std::string name_;
    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    bool failed_ = false;
};

// One console message: the text, CR LF, written out at once. A console that cannot be
// written (a full disk, a closed descriptor) is reported on standard error and stops the
// run with status 1: the counts it should have shown are lost.
void message(std::string_view text);

// A report on standard error (failures no phase handles, write errors), ended by CR LF.
void errorReport(std::string_view text);

}  // namespace epd
