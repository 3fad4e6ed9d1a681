// Failure kinds and the two values that travel up the stack: a failure of one of
// the six kinds a phase can handle, and a stop with an exit status.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace epd {

enum class Failure {
    EndOfInput,
    MissingToken,
    FileNotFound,
    ArrayIndex,
    StringIndex,
    NumberFormat,
};

// The name used on standard error when no phase handles a failure.
std::string_view failureName(Failure kind);

struct FailureError {
    Failure kind;
    std::string detail;  // the file name for FileNotFound, else empty
};

struct Stop {
    int status;
};

[[noreturn]] void fail(Failure kind, std::string detail = {});
[[noreturn]] void stop(int status);

// Checked access standing in for the bounds checks the programs' failure
// tables are written around: they throw before any out-of-range access.

// The byte at i, as an unsigned value.
inline unsigned char charAt(std::string_view s, std::size_t i) {
    if (i >= s.size()) fail(Failure::StringIndex);
    return static_cast<unsigned char>(s[i]);
}

// s[begin, end), refusing any range outside s.
inline std::string_view substring(std::string_view s, std::size_t begin, std::size_t end) {
    if (begin > end || end > s.size()) fail(Failure::StringIndex);
    return s.substr(begin, end - begin);
}

inline std::string_view substring(std::string_view s, std::size_t begin) {
    return substring(s, begin, s.size());
}

// Element i of a fixed array; a negative or too large index is an array-index failure.
template <class Array>
auto& at(Array& array, std::int64_t i) {
    if (i < 0 || static_cast<std::uint64_t>(i) >= std::size(array)) fail(Failure::ArrayIndex);
    return array[static_cast<std::size_t>(i)];
}

}  // namespace epd
