/*
 * Joins tokens by looking at where their views lie in memory: neighbours one blank apart are
 * written as a single slice of the line.
 */
#include "tokenjoin.hpp"

#include "epd.hpp"
#include "scan.hpp"

namespace epd {

void writeJoined(LineWriter& out, const std::vector<std::string_view>& tokens, std::size_t begin, std::size_t end) {
    std::size_t i = begin;
    while (i < end) {
        const char* first = tokens[i].data();
        std::size_t j = i;
        // Token j + 1 one byte after token j, and that byte a blank: the stretch goes on.
        while (j + 1 < end && tokens[j + 1].data() == tokens[j].data() + tokens[j].size() + 1 &&
               tokens[j + 1].data()[-1] == ' ')
            ++j;
        const char* last = tokens[j].data() + tokens[j].size();
        out.text(std::string_view(first, static_cast<std::size_t>(last - first)));
        i = j + 1;
        // A tab or a double blank ends the stretch; one blank stands in for that gap, and none
        // follows the last token.
        if (i < end) out.text(" ");
    }
}

void writeJoinedText(LineWriter& out, std::string_view text, std::vector<std::string_view>& tokens) {
    if (scan::singleBlanks(text)) {
        out.text(text);
        return;
    }
    splitTokens(text, tokens);
    writeJoined(out, tokens, 0, tokens.size());
}

}  // namespace epd
