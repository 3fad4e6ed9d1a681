#include "textstore.hpp"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace epd {

TextStore::Ref TextStore::add(std::string_view a, std::string_view b) {
    std::size_t n = a.size() + b.size();
    if (n > 0xFFFFFFFFu) throw std::length_error("text too long to store");
    if (blocks_.empty() || lastSize_ - used_ < n) {
        if (blocks_.size() >= 0xFFFFFFFFu) throw std::length_error("too many texts to store");
        // A text longer than a block gets a block of its own size.
        lastSize_ = std::max(n, blockSize);
        blocks_.emplace_back(new char[lastSize_]);
        used_ = 0;
    }
    char* block = blocks_.back().get();
    Ref ref = (static_cast<Ref>(blocks_.size() - 1) << 32) | used_;
    a.copy(block + used_, a.size());
    b.copy(block + used_ + a.size(), b.size());
    used_ += n;
    return ref;
}

void TextStore::clear() {
    // The first block is kept for the next fill (a table cleared once per game).
    if (blocks_.size() > 1) {
        blocks_.resize(1);
        lastSize_ = blockSize;
    }
    used_ = 0;
}

void TextStore::adopt(TextStore& other) {
    if (other.blocks_.empty()) return;
    // Its blocks go last: further texts fill its last block, and no block here moves.
    blocks_.insert(blocks_.end(), std::make_move_iterator(other.blocks_.begin()),
                   std::make_move_iterator(other.blocks_.end()));
    lastSize_ = other.lastSize_;
    used_ = other.used_;
    other.blocks_.clear();
    other.lastSize_ = other.used_ = 0;
}

}  // namespace epd
