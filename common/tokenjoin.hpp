// Writing tokens of one line joined by single blanks.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "io.hpp"

namespace epd {

// Writes tokens[begin, end), views into one line, joined by single blanks and without an
// ending. A stretch of the line whose tokens already stand one blank apart goes out in
// one piece, so a well-spaced line costs a few writes, not one per token.
void writeJoined(LineWriter& out, const std::vector<std::string_view>& tokens, std::size_t begin, std::size_t end);

// Writes the tokens of text joined by single blanks, without an ending: text itself when
// its tokens already stand so (one test, no split), else token by token (tokens is the
// room for the split).
void writeJoinedText(LineWriter& out, std::string_view text, std::vector<std::string_view>& tokens);

}  // namespace epd
