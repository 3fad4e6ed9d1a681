// Scales pgn-extract EPD output (games of positions, a blank line after each) up to a
// benchmark input of at least the given number of lines. Every copy of a game keeps its
// opening positions, so those repeat in every copy; later positions get one or two extra
// pieces on squares chosen by a variant number: unique to the copy in even copies (many
// distinct positions), one of a few dozen in odd copies (positions that repeat a little).
// Each record gets an id operation of its own, so repeated positions differ in their
// operations.
//
//   scale base.epd lines > big.epd
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int openingPlies = 10;
constexpr char extraPieces[] = "NBRQnbrqPp";

// The placement as 64 squares ('.' for empty) and back.
std::string expand(const std::string& placement) {
    std::string board;
    for (char c : placement) {
        if (c >= '1' && c <= '8') board.append(static_cast<std::size_t>(c - '0'), '.');
        else if (c != '/') board += c;
    }
    board.resize(64, '.');
    return board;
}

std::string compress(const std::string& board) {
    std::string out;
    for (int rank = 0; rank < 8; ++rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            char c = board[static_cast<std::size_t>(rank * 8 + file)];
            if (c == '.') {
                ++empty;
                continue;
            }
            if (empty) out += static_cast<char>('0' + empty);
            empty = 0;
            out += c;
        }
        if (empty) out += static_cast<char>('0' + empty);
        if (rank < 7) out += '/';
    }
    return out;
}

void place(std::string& board, std::uint64_t choice) {
    std::size_t square = choice % 64;
    for (int tries = 0; tries < 64 && board[square] != '.'; ++tries) square = (square + 1) % 64;
    if (board[square] == '.') board[square] = extraPieces[(choice / 64) % 10];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: scale base.epd lines\n";
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<std::vector<std::string>> games(1);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) {
            if (!games.back().empty()) games.emplace_back();
        } else {
            games.back().push_back(line);
        }
    }
    if (games.back().empty()) games.pop_back();
    if (games.empty()) {
        std::cerr << "no games in " << argv[1] << "\n";
        return 1;
    }
    const std::uint64_t target = std::strtoull(argv[2], nullptr, 10);
    std::uint64_t written = 0;
    std::string out;
    for (std::uint64_t copy = 0; written < target; ++copy) {
        const std::uint64_t variant = copy % 2 == 0 ? copy : copy % 61;
        for (std::size_t g = 0; g < games.size() && written < target; ++g) {
            for (std::size_t ply = 0; ply < games[g].size(); ++ply) {
                const std::string& record = games[g][ply];
                std::size_t space = record.find(' ');
                std::string placement = record.substr(0, space);
                if (static_cast<int>(ply) >= openingPlies && variant != 0) {
                    std::string board = expand(placement);
                    std::uint64_t choice = variant * 2654435761u + g * 97;
                    place(board, choice);
                    if (variant >= 32) place(board, choice / 640 + 13);
                    placement = compress(board);
                }
                out += placement;
                out.append(record, space, std::string::npos);
                out += " id \"" + std::to_string(copy) + "." + std::to_string(g) + "." + std::to_string(ply) + "\";\n";
                ++written;
            }
            out += '\n';
            ++written;
            if (out.size() > (1u << 22)) {
                std::fwrite(out.data(), 1, out.size(), stdout);
                out.clear();
            }
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
