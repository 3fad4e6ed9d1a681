/*
 * Keeps lines as views in entries_ over bytes that bytes_ owns, so the two are filled, handed over
 * and emptied together.
 */
#include "linestore.hpp"

#include "failure.hpp"

namespace epd {

void LineStore::push(std::string_view line) {
    if (size() >= capacity_) fail(Failure::ArrayIndex);
    entries_.push_back(bytes_.view(bytes_.add(line), line.size()));
}

std::string_view LineStore::operator[](std::int64_t i) const {
    if (i < 0 || i >= size()) fail(Failure::ArrayIndex);
    return entries_[static_cast<std::size_t>(i)];
}

void LineStore::append(LineStore& other) {
    if (size() + other.size() > capacity_) fail(Failure::ArrayIndex);
    entries_.insert(entries_.end(), other.entries_.begin(), other.entries_.end());
    // The views copied above point into other's blocks, so ownership of those blocks has to follow
    // them.
    bytes_.adopt(other.bytes_);
    other.entries_.clear();
}

void LineStore::clear() {
    entries_.clear();
    bytes_.clear();
}

}  // namespace epd
