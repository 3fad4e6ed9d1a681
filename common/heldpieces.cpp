/*
 * Reads the pieces of a block in rounds, the calling thread and the workers drawing piece numbers
 * from one atomic counter. start() readies a round and wakes the workers; wait() takes pieces too,
 * closes the round and gives its outcome; keep() then sets the outputs aside for writeKept(). Each
 * start() needs a wait() or settle() before the next, as the per-piece arrays change without the
 * lock.
 */
#include "heldpieces.hpp"

namespace epd {

HeldPieces::~HeldPieces() {
    settle();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    begun_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void HeldPieces::start(Read read) {
    const std::size_t n = starts_.size();
    while (reading_.size() < n) reading_.emplace_back(LineWriter::InMemory{});
    for (std::size_t i = 0; i < n; ++i) reading_[i].empty();
    failed_.assign(n, 0);
    errors_.assign(n, nullptr);
    read_ = std::move(read);
    while (workers_.size() + 1 < threads_ && workers_.size() + 1 < n) workers_.emplace_back([this] { work(); });
    {
        std::lock_guard<std::mutex> lock(mutex_);
        count_ = n;
        next_ = 0;
        open_ = true;
        ++round_;
    }
    going_ = true;
    begun_.notify_all();
}

void HeldPieces::take(std::size_t i) {
    try {
        read_(i, piece(i), reading_[i]);
    } catch (const FailureError&) {
        failed_[i] = 1;
    } catch (...) {
        errors_[i] = std::current_exception();
    }
}

void HeldPieces::work() {
    std::uint64_t seen = 0;
    for (;;) {
        std::size_t n = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            begun_.wait(lock, [&] { return stopping_ || round_ != seen; });
            if (stopping_) return;
            seen = round_;
            // Woken only after wait() closed the round: seen is already updated, so the thread
            // sleeps until the next one.
            if (!open_) continue;
            ++busy_;
            n = count_;
        }
        for (std::size_t i; (i = next_++) < n;) take(i);
        std::lock_guard<std::mutex> lock(mutex_);
        if (--busy_ == 0) ended_.notify_all();
    }
}

bool HeldPieces::wait() {
    for (std::size_t i; (i = next_++) < count_;) take(i);
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // Closed before busy_ is checked, so a worker waking late cannot join and touch arrays the
        // next start() changes.
        open_ = false;
        ended_.wait(lock, [&] { return busy_ == 0; });
    }
    going_ = false;
    // The exception of the lowest piece is the one rethrown, ahead of any FailureError.
    for (const std::exception_ptr& error : errors_)
        if (error) std::rethrow_exception(error);
    for (char f : failed_)
        if (f) return false;
    return true;
}

void HeldPieces::settle() {
    if (!going_) return;
    next_ = count_;  // no piece is begun any more
    try {
        wait();
    } catch (...) {
    }
}

void HeldPieces::keep() {
    // The writers that come back may hold old text, which start() empties before reuse.
    std::swap(reading_, kept_);
    keptCount_ = starts_.size();
}

void HeldPieces::writeKept(LineWriter& out) {
    for (std::size_t i = 0; i < keptCount_; ++i) out.text(kept_[i].written());
    keptCount_ = 0;
    out.text(alone_.written());
    alone_.empty();
}

}  // namespace epd
