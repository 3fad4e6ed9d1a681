// A running number kept as decimal text, counted up in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace epd {

// prefix + the decimal digits of a number (a "-" first when it is negative) + suffix, in
// a fixed room. A program that writes a running number on every line copies this text
// instead of formatting the number each time: counting up changes the last digit, and
// only a carry or a number that is not positive touches more.
class NumberedText {
public:
    // Bytes of room the text lies at the start of; all of them may be read.
    static constexpr std::size_t room = 48;

    // Refuses (std::length_error) a prefix and suffix that leave no room for 20 digits.
    NumberedText(std::string_view prefix, std::int64_t value, std::string_view suffix);

    std::int64_t value() const { return value_; }
    const char* data() const { return text_; }
    std::size_t size() const { return size_; }
    std::string_view text() const { return {text_, size_}; }

    // The number + 1 (which must stay below the largest 64-bit value).
    void increment() {
        ++value_;
        if (value_ > 0) {
            for (char* digit = text_ + digitsEnd_ - 1;; --digit) {
                if (*digit != '9') {
                    ++*digit;
                    return;
                }
                *digit = '0';
                if (digit == text_ + prefixSize_) break;  // every digit was a 9: one more digit
            }
        }
        form();
    }

private:
    void form();

    char text_[room] = {};
    char suffix_[room] = {};
    std::size_t prefixSize_;
    std::size_t suffixSize_;
    std::size_t digitsEnd_ = 0;
    std::size_t size_ = 0;
    std::int64_t value_;
};

}  // namespace epd
