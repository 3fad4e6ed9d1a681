/*
 * Lays prefix, digits and suffix out in one buffer. The constructor checks the room once for the
 * longest number, so form() can rewrite the digits later without checking.
 */
#include "numberedtext.hpp"

#include <charconv>
#include <cstring>
#include <stdexcept>

namespace epd {

namespace {
constexpr std::size_t maxDigits = 20;  // a 64-bit number with its sign
}

NumberedText::NumberedText(std::string_view prefix, std::int64_t value, std::string_view suffix)
    : prefixSize_(prefix.size()), suffixSize_(suffix.size()), value_(value) {
    if (prefix.size() + maxDigits + suffix.size() > room) throw std::length_error("numbered text too long");
    prefix.copy(text_, prefix.size());
    suffix.copy(suffix_, suffix.size());
    form();
}

void NumberedText::form() {
    char* digitsBegin = text_ + prefixSize_;
    char* digitsEnd = std::to_chars(digitsBegin, digitsBegin + maxDigits, value_).ptr;
    // From 99 to 100 the suffix shifts one byte, so it is copied afresh from suffix_.
    std::memcpy(digitsEnd, suffix_, suffixSize_);
    digitsEnd_ = static_cast<std::size_t>(digitsEnd - text_);
    size_ = digitsEnd_ + suffixSize_;
}

}  // namespace epd
