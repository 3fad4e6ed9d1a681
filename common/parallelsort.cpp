/*
 * Picks a thread count from the cores: 1 when unknown, at most 64.
 */
#include "parallelsort.hpp"

namespace epd {

unsigned workerThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : std::min(cores, 64u);
}

}  // namespace epd
