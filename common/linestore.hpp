// Lines held in memory up to a fixed capacity, stored as they arrive: the capacity
// is behaviour (exceeding it is an array-index failure), not an up-front allocation.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "textstore.hpp"

namespace epd {

class LineStore {
public:
    explicit LineStore(std::int64_t capacity) : capacity_(capacity) {}
    LineStore(const LineStore&) = delete;
    LineStore& operator=(const LineStore&) = delete;

    std::int64_t capacity() const { return capacity_; }
    std::int64_t size() const { return static_cast<std::int64_t>(entries_.size()); }

    // Keeps a copy of line as the next entry; a full store is an array-index failure.
    void push(std::string_view line);

    // Entry i; an index outside the stored entries is an array-index failure. The view
    // stays valid until clear(): stored bytes never move.
    std::string_view operator[](std::int64_t i) const;

    void clear();
    // Takes every entry of other after its own, in order, without copying their bytes;
    // other is left empty. More entries than the capacity is an array-index failure,
    // with nothing taken.
    void append(LineStore& other);

private:
    std::int64_t capacity_;
    std::vector<std::string_view> entries_;
    TextStore bytes_;  // its blocks never move, so the views stay valid
};

}  // namespace epd
