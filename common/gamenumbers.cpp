/*
 * Writes one list entry: the number, then its line end.
 */
#include "gamenumbers.hpp"

namespace epd {

void writeGameNumber(LineWriter& list, std::int64_t gameNum) {
    list.number(gameNum);
    list.line();
}

}  // namespace epd
