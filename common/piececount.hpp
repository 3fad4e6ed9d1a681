// Piece counts of a placement: the letters P N B R Q (White) and p n b r q (Black);
// kings and every other byte are not counted.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace epd {

inline constexpr int pieceKinds = 10;
// A spare place for every other byte keeps the count loop free of branches.
inline constexpr int notCounted = pieceKinds;

// The place of each counted letter: White's P N B R Q in 0 to 4, Black's p n b r q in 5 to 9.
inline constexpr std::array<std::uint8_t, 256> piecePlaces = [] {
    std::array<std::uint8_t, 256> places{};
    places.fill(notCounted);
    constexpr std::string_view letters = "PNBRQpnbrq";
    for (std::size_t i = 0; i < letters.size(); ++i) places[static_cast<unsigned char>(letters[i])] = std::uint8_t(i);
    return places;
}();

// Counts by place, the spare place last.
using PieceCounts = std::array<std::int64_t, pieceKinds + 1>;

// Adds the letters of the placement t1 to n.
void countPieces(std::string_view t1, PieceCounts& n);

// All twelve piece letters, kings included, White's then Black's: the order of LetterCounts.
inline constexpr std::string_view pieceLetters = "PNBRQKpnbrqk";
using LetterCounts = std::array<std::int32_t, 12>;

// How often each piece letter occurs in the placement t1; every other byte is passed over.
LetterCounts countLetters(std::string_view t1);

// How often each of the distinct bytes of letters occurs in text, entry k for letters[k]
// (e.g. countEach(t1, "Pp")): for a program that looks at a few letters only.
void countEachInto(std::string_view text, std::string_view letters, std::int64_t* counts);
template <std::size_t Size>
std::array<std::int64_t, Size - 1> countEach(std::string_view text, const char (&letters)[Size]) {
    std::array<std::int64_t, Size - 1> counts;
    countEachInto(text, std::string_view(letters, Size - 1), counts.data());
    return counts;
}

}  // namespace epd
