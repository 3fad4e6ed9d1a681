// Texts kept in memory in few large blocks.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace epd {

// Many texts in few large blocks: one allocation per block instead of one per text, and
// no block ever moves, so growth never copies what is stored. A text added in one call
// stays contiguous.
class TextStore {
public:
    using Ref = std::uint64_t;

    // Stores a followed by b as one text; returns where it starts.
    Ref add(std::string_view a, std::string_view b = {});
    std::string_view view(Ref ref, std::size_t length) const {
        return {blocks_[ref >> 32].get() + (ref & 0xFFFFFFFFu), length};
    }
    void clear();
    // Takes every text of other, which is left empty; what either holds stays where it is.
    void adopt(TextStore& other);

private:
    static constexpr std::size_t blockSize = std::size_t{1} << 22;
    std::vector<std::unique_ptr<char[]>> blocks_;  // left uninitialised: pages count once used
    std::size_t lastSize_ = 0;  // size of the last block
    std::size_t used_ = 0;      // bytes used in the last block
};

}  // namespace epd
