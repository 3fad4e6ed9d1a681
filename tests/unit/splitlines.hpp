// The lines of a text, split byte by byte as a reader splits them: LF, CR and CR LF each
// end a line (a CR last of all ends one); the bytes after the last ending are no line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.emplace_back(text.substr(from, i - from));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        from = i + 1;
    }
    return lines;
}
