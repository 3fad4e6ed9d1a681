#include "io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "failure.hpp"
#include "scan.hpp"
#include "text.hpp"

namespace epd {

namespace {
constexpr std::size_t readChunk = 1 << 20;
constexpr std::size_t writeBufferSize = 1 << 18;
}  // namespace

LineReader::LineReader(std::string name, Passes passes) : name_(std::move(name)), passes_(passes) {}

namespace {

const char* fileKind(mode_t mode) {
    if (S_ISFIFO(mode)) return "a pipe or FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

}  // namespace

LineReader::~LineReader() {
    if (file_) std::fclose(file_);
}

void LineReader::open() {
    // A folder opens on this system but cannot be read: it is no input file either.
    std::error_code ec;
    if (std::filesystem::is_directory(name_, ec)) fail(Failure::FileNotFound, name_);
    // Without O_NONBLOCK, opening a FIFO waits for a writer: a two-pass input is looked at
    // before anything can block.
    const bool twoPasses = passes_ == Passes::Two;
    int fd = ::open(name_.c_str(), O_RDONLY | O_CLOEXEC | (twoPasses ? O_NONBLOCK : 0));
    if (fd < 0) fail(Failure::FileNotFound, name_);
    if (twoPasses) {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            errorReport("Input error: " + name_ + " is " + fileKind(st.st_mode) +
                        ", not a regular file, and this program reads its input twice");
            stop(1);
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    file_ = ::fdopen(fd, "rb");
    if (!file_) {
        ::close(fd);
        fail(Failure::FileNotFound, name_);
    }
    std::setvbuf(file_, nullptr, _IONBF, 0);
    buffer_.resize(readChunk);
    begin_ = end_ = 0;
    atEof_ = false;
    skipLineFeed_ = false;
}

void LineReader::close() {
    moving();
    if (file_) std::fclose(file_);
    file_ = nullptr;
    std::vector<char>().swap(buffer_);
}

// Moves the unread data to the front, grows the buffer for a long line, reads more.
bool LineReader::fill() {
    if (atEof_ || !file_) return false;
    moving();
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (buffer_.size() - end_ < readChunk / 2) buffer_.resize(buffer_.size() * 2);
    std::size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
    if (got == 0) {
        if (std::ferror(file_)) throw std::runtime_error("read error on " + name_ + ": " + std::strerror(errno));
        atEof_ = true;
        return false;
    }
    end_ += got;
    return true;
}

// The next line when the reader has to read on to find its end (or to find that there
// is none), and every call on a closed reader.
std::optional<std::string_view> LineReader::nextAfterReading() {
    if (!file_) fail(Failure::EndOfInput);
    if (skipLineFeed_) {
        if (begin_ == end_) fill();
        if (begin_ < end_ && buffer_[begin_] == '\n') ++begin_;
        skipLineFeed_ = false;
    }
    std::size_t scanned = 0;  // bytes after begin_ known to hold no line ending
    for (;;) {
        const char* data = buffer_.data();
        const char* stop = scan::lineEnd(data + begin_ + scanned, data + end_);
        if (stop != data + end_) {
            std::string_view line(data + begin_, static_cast<std::size_t>(stop - (data + begin_)));
            skipLineFeed_ = *stop == '\r';
            begin_ = static_cast<std::size_t>(stop - data) + 1;
            return line;
        }
        scanned = end_ - begin_;
        if (!fill()) {
            if (begin_ == end_) return std::nullopt;
            std::string_view line(buffer_.data() + begin_, end_ - begin_);
            begin_ = end_;
            return line;
        }
    }
}

LineWriter::LineWriter(std::string name) : name_(std::move(name)) {}

LineWriter::~LineWriter() {
    if (file_) std::fclose(file_);
}

void LineWriter::create() {
    file_ = std::fopen(name_.c_str(), "wb");
    if (!file_) fail(Failure::FileNotFound, name_);
    std::setvbuf(file_, nullptr, _IONBF, 0);
    buffer_.resize(writeBufferSize);
    used_ = 0;
}

// Digits formatted in place: numbers are written per line in the hot loops.
void LineWriter::number(std::int64_t n) { put(n); }

void LineWriter::makeRoom(std::size_t n) {
    if (!file_ || failed_) writeFailed();
    if (!writeOut()) writeFailed();
    if (n > buffer_.size()) buffer_.resize(n);
}

void LineWriter::spill(std::string_view s) {
    if (!file_ || failed_) writeFailed();
    if (!writeOut()) writeFailed();
    if (s.size() >= buffer_.size()) {
        if (std::fwrite(s.data(), 1, s.size(), file_) != s.size()) writeFailed();
        return;
    }
    s.copy(buffer_.data(), s.size());
    used_ = s.size();
}

bool LineWriter::writeOut() {
    if (used_ > 0) {
        errno = 0;
        std::size_t n = std::fwrite(buffer_.data(), 1, used_, file_);
        if (n != used_) {
            failed_ = true;
            return false;
        }
        used_ = 0;
    }
    return true;
}

void LineWriter::writeFailed() {
    failed_ = true;
    errorReport("Write error: cannot write " + name_ + (errno ? std::string(": ") + std::strerror(errno) : std::string()));
    stop(1);
}

void LineWriter::flush() {
    if (!file_) return;
    if (failed_ || !writeOut() || std::fflush(file_) != 0) writeFailed();
}

void LineWriter::close() {
    if (!file_) return;
    flush();
    std::FILE* f = std::exchange(file_, nullptr);
    if (std::fclose(f) != 0) writeFailed();
    std::vector<char>().swap(buffer_);
}

bool LineWriter::flushQuietly() {
    if (!file_ || failed_) return !failed_;
    if (!writeOut() || std::fflush(file_) != 0) {
        failed_ = true;
        errorReport("Write error: cannot write " + name_ + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

void message(std::string_view text) {
    errno = 0;
    bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    written = std::fwrite("\r\n", 1, 2, stdout) == 2 && written;
    if (std::fflush(stdout) != 0 || !written) {
        int error = errno;
        std::clearerr(stdout);
        errorReport(std::string("Write error: cannot write standard output") +
                    (error ? std::string(": ") + std::strerror(error) : std::string()));
        stop(1);
    }
}

void errorReport(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fwrite("\r\n", 1, 2, stderr);
    std::fflush(stderr);
}

}  // namespace epd
