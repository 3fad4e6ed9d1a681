#include "linestore.hpp"

#include <algorithm>
#include <cstring>

#include "failure.hpp"

namespace epd {

namespace {
constexpr std::size_t blockSize = 1 << 20;
}  // namespace

void LineStore::push(std::string_view line) {
    if (size() >= capacity_) fail(Failure::ArrayIndex);
    if (line.size() > room_) {
        std::size_t size = std::max(blockSize, line.size());
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
        free_ = blocks_.back().get();
        room_ = size;
    }
    if (!line.empty()) std::memcpy(free_, line.data(), line.size());
    entries_.emplace_back(free_, line.size());
    free_ += line.size();
    room_ -= line.size();
}

std::string_view LineStore::operator[](std::int64_t i) const {
    if (i < 0 || i >= size()) fail(Failure::ArrayIndex);
    return entries_[static_cast<std::size_t>(i)];
}

void LineStore::clear() {
    entries_.clear();
    blocks_.clear();
    free_ = nullptr;
    room_ = 0;
}

}  // namespace epd
