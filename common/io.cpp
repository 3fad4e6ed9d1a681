#include "io.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>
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

// A mapped file that shrinks under the program (another program truncating it) turns
// every access past its new end into a bus error. The handler maps zero pages over the
// rest of the mapping and notes where they start; the reader then reads on from the
// file itself, as a program reading the file would have found it.
constexpr std::size_t noZeros = std::numeric_limits<std::size_t>::max();

struct Mapping {
    std::atomic<bool> taken{false};
    std::atomic<char*> base{nullptr};
    std::atomic<std::size_t> length{0};
    std::atomic<std::size_t> zeroFrom{noZeros};  // offset of the first page mapped by the handler
};

constexpr int mappingSlots = 16;  // inputs open at once beyond these are read, not mapped
Mapping mappings[mappingSlots];
std::size_t pageSize = 4096;
struct sigaction previousBusAction {};
std::once_flag busHandlerInstalled;

extern "C" void onBusError(int, siginfo_t* info, void*) {
    auto* at = static_cast<char*>(info->si_addr);
    for (Mapping& m : mappings) {
        char* base = m.base.load();
        std::size_t length = m.length.load();
        if (!base || at < base || at >= base + length) continue;
        std::size_t offset = static_cast<std::size_t>(at - base) & ~(pageSize - 1);
        if (::mmap(base + offset, length - offset, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) ==
            MAP_FAILED)
            break;
        std::size_t seen = m.zeroFrom.load();
        while (offset < seen && !m.zeroFrom.compare_exchange_weak(seen, offset)) {
        }
        return;
    }
    // Not a mapped input: the fault recurs under the handling there was before.
    ::sigaction(SIGBUS, &previousBusAction, nullptr);
}

void installBusHandler() {
    pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &previousBusAction);
}

}  // namespace

LineReader::~LineReader() {
    unmap();
    if (file_) std::fclose(file_);
}

// Maps the whole file and makes its first window visible; false leaves the file to be read.
bool LineReader::map(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return false;
    const auto length = static_cast<std::size_t>(st.st_size);
    int slot = 0;
    for (bool expected = false; slot < mappingSlots; ++slot, expected = false)
        if (mappings[slot].taken.compare_exchange_strong(expected, true)) break;
    if (slot == mappingSlots) return false;
    void* at = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0);
    if (at == MAP_FAILED) {
        mappings[slot].taken = false;
        return false;
    }
    std::call_once(busHandlerInstalled, installBusHandler);
    Mapping& m = mappings[slot];
    m.length = length;
    m.zeroFrom = noZeros;
    m.base = static_cast<char*>(at);
    slot_ = slot;
    data_ = static_cast<const char*>(at);
    mapped_ = length;
    dropped_ = 0;
    end_ = std::min(length, window_);
    return true;
}

void LineReader::unmap() {
    if (slot_ < 0) return;
    Mapping& m = mappings[slot_];
    m.base = nullptr;
    ::munmap(const_cast<char*>(data_), mapped_);
    m.taken = false;
    slot_ = -1;
    mapped_ = 0;
    data_ = nullptr;
}

// The next window of the mapping; at its end, or once the file has shrunk, the rest of
// the file is read from where the mapping stops holding it.
bool LineReader::advanceMapping() {
    moving();
    const std::size_t zeroFrom = mappings[slot_].zeroFrom.load();
    if (zeroFrom == noZeros && end_ < mapped_) {
        const std::size_t behind = begin_ & ~(pageSize - 1);
        if (behind > dropped_) {
            ::madvise(const_cast<char*>(data_) + dropped_, behind - dropped_, MADV_DONTNEED);
            dropped_ = behind;
        }
        end_ = std::min(mapped_, end_ + window_);
        return true;
    }
    std::size_t limit = std::min(zeroFrom, mapped_);
    struct stat st {};
    if (::fstat(::fileno(file_), &st) == 0 && static_cast<std::size_t>(st.st_size) < limit)
        limit = static_cast<std::size_t>(st.st_size);
    limit = std::max(limit, begin_);
    const std::size_t rest = limit - begin_;
    buffer_.resize(std::max(readChunk, 2 * rest));
    if (rest > 0) std::memcpy(buffer_.data(), data_ + begin_, rest);
    unmap();
    data_ = buffer_.data();
    begin_ = 0;
    end_ = rest;
    if (::fseeko(file_, static_cast<off_t>(limit), SEEK_SET) != 0)
        throw std::runtime_error("read error on " + name_ + ": " + std::strerror(errno));
    return fill();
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
    begin_ = end_ = 0;
    forgetEnds();
    atEof_ = false;
    skipLineFeed_ = false;
    if (!map(fd)) {
        buffer_.resize(readChunk);
        data_ = buffer_.data();
    }
}

void LineReader::close() {
    moving();
    unmap();
    if (file_) std::fclose(file_);
    file_ = nullptr;
    std::vector<char>().swap(buffer_);
    data_ = nullptr;
    begin_ = end_ = 0;
    forgetEnds();
}

// Moves the unread data to the front, grows the buffer for a long line, reads more.
bool LineReader::fill() {
    forgetEnds();
    if (atEof_ || !file_) return false;
    if (mapped_ > 0) return advanceMapping();
    moving();
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (buffer_.size() - end_ < readChunk / 2) buffer_.resize(buffer_.size() * 2);
    data_ = buffer_.data();
    std::size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
    if (got == 0) {
        if (std::ferror(file_)) throw std::runtime_error("read error on " + name_ + ": " + std::strerror(errno));
        atEof_ = true;
        return false;
    }
    end_ += got;
    return true;
}

// The next line when its end is not among those found ahead: the ends of the next
// lines are searched for (reading on when there are none in what is held), and every
// call on a closed reader.
std::optional<std::string_view> LineReader::nextAfterReading() {
    if (!file_) fail(Failure::EndOfInput);
    forgetEnds();
    if (skipLineFeed_) {
        if (begin_ == end_) fill();
        if (begin_ < end_ && data_[begin_] == '\n') ++begin_;
        skipLineFeed_ = false;
    }
    std::size_t scanned = 0;  // bytes after begin_ known to hold no line ending
    for (;;) {
        scanned = std::min(scanned, end_ - begin_);  // a file that shrank holds less than was scanned
        const char* data = data_;
        const std::size_t start = begin_ + scanned;
        const std::size_t ahead = searchBlocks_;
        searchBlocks_ = aheadBlocks;
        if (const std::size_t blocks = std::min((end_ - start) / 64, ahead)) {
            found_ = scan::lineEndOffsets(data + start, blocks, ends_);
            if (found_ > 0) {
                base_ = start;
                const std::size_t from = begin_;
                const std::size_t stop = start + ends_[0];
                head_ = 1;
                begin_ = stop + 1;
                if (data[stop] == '\r') afterCarriageReturn();
                return std::string_view(data + from, stop - from);
            }
            scanned += 64 * blocks;
            continue;
        }
        // Less than a block is left: searched on its own.
        const char* stop = scan::lineEnd(data + start, data + end_);
        if (stop != data + end_) {
            std::string_view line(data + begin_, static_cast<std::size_t>(stop - (data + begin_)));
            skipLineFeed_ = *stop == '\r';
            begin_ = static_cast<std::size_t>(stop - data) + 1;
            return line;
        }
        scanned = end_ - begin_;
        if (!fill()) {
            if (begin_ == end_) return std::nullopt;
            std::string_view line(data_ + begin_, end_ - begin_);
            begin_ = end_;
            return line;
        }
    }
}

std::string_view LineReader::heldLines() {
    if (!file_) return {};
    if (skipLineFeed_) {
        if (begin_ == end_) return {};
        if (data_[begin_] == '\n') ++begin_;
        skipLineFeed_ = false;
    }
    // Past the first page the bus-error handler put in place of a cut file, only zeros.
    std::size_t last = slot_ >= 0 ? std::min(end_, std::max(begin_, mappings[slot_].zeroFrom.load())) : end_;
    // A CR last of all may have its LF past what is held.
    if (last > begin_ && data_[last - 1] == '\r') --last;
    while (last > begin_ && data_[last - 1] != '\n' && data_[last - 1] != '\r') --last;
    return std::string_view(data_ + begin_, last - begin_);
}

bool LineReader::skipHeldLines(std::size_t n) {
    // Pages the bus-error handler put in place of a cut file's hold zeros, not its bytes.
    if (slot_ >= 0 && mappings[slot_].zeroFrom.load() < begin_ + n) return false;
    if (n == 0) return true;
    begin_ += n;
    forgetEnds();
    searchBlocks_ = afterBulkBlocks;
    return true;
}

LineWriter::LineWriter(std::string name) : name_(std::move(name)) {}

LineWriter::LineWriter(InMemory) : inMemory_(true) {}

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
    if (inMemory_) {
        buffer_.resize(std::max(2 * buffer_.size(), used_ + n));
        return;
    }
    if (!file_ || failed_) writeFailed();
    if (!writeOut()) writeFailed();
    if (n > buffer_.size()) buffer_.resize(n);
}

void LineWriter::spill(std::string_view s) {
    if (inMemory_) {
        makeRoom(s.size());
        s.copy(buffer_.data() + used_, s.size());
        used_ += s.size();
        return;
    }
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
