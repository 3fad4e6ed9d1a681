// Side lists: text files whose line i belongs at the end of line i of an EPD file.
// Lines are matched by position only; a list carries no key. A writer emits one line
// per line of its input (or per result), an empty line where a record gets nothing.
#pragma once

#include <string_view>

#include "io.hpp"
#include "text.hpp"

namespace epd {

// The one name under which a list is merged into records.
inline constexpr std::string_view mergeListName = "inlist";

// A list line as the merge reads it: trimmed, so a trailing blank left by a writer
// never reaches the record; a byte-order mark stays, being part of the text.
inline std::string_view sideListEntry(std::string_view raw) { return trim(raw); }

// A record with its list line appended: always exactly one blank between, so an
// empty entry leaves a trailing blank and an empty record a leading one.
inline void writeMerged(LineWriter& out, std::string_view record, std::string_view entry) {
    out.line(record, " ", entry);
}

}  // namespace epd
