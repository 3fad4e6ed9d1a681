/*
 * Raises failures and stops by throwing plain structs that derive from no standard exception, so a
 * handler has to name FailureError or Stop to catch them.
 */
#include "failure.hpp"

#include <utility>

namespace epd {

std::string_view failureName(Failure kind) {
    switch (kind) {
        case Failure::EndOfInput: return "end of input";
        case Failure::MissingToken: return "no such element";
        case Failure::FileNotFound: return "file not found";
        case Failure::ArrayIndex: return "array index out of bounds";
        case Failure::StringIndex: return "string index out of bounds";
        case Failure::NumberFormat: return "number format";
    }
    // Reached only when kind holds a value outside the enumerators.
    return "unknown failure";
}

void fail(Failure kind, std::string detail) { throw FailureError{kind, std::move(detail)}; }

void stop(int status) { throw Stop{status}; }

}  // namespace epd
