// Writes random legal chess games as PGN (moves in long algebraic notation, which
// pgn-extract reads), for a benchmark input in which nearly every position is distinct:
// after the first few plies two random games almost never meet again.
//
//   randomgames lines [seed] > random.pgn
//
// Games are written until their positions and the blank line after each game add up
// to at least the given number of EPD lines (pgn-extract -Wepd writes one line per
// position, the start included, and a blank line after each game).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Each game runs on one Position: legalMoves fills a vector that is reused from ply to ply,
// nextRandom picks an entry, and play applies it, until no move is left, the ply limit is reached
// or only kings remain. legalMoves itself calls play and attacked on copies of the position to
// drop moves that leave the king attacked, so play has to accept illegal candidates too. The
// generator state is shared by move choice and player names, so one extra draw shifts all that
// follows it.
std::uint64_t state = 0x243F6A8885A308D3ull;
std::uint64_t nextRandom() {  // splitmix64
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// 0x88 board: square = 16 * rank + file, rank and file 0..7; off the board when sq & 0x88.
struct Position {
    // Piece letters, upper case for White and 0 for empty. Only the 64 indexes with no 0x88 bit
    // are squares; rank 0 is White's back rank.
    char board[128];
    bool whiteToMove = true;
    // Rights only ever go from true to false during a game.
    bool castle[4] = {true, true, true, true};  // K Q k q
    // The square a pawn has just jumped over, else -1. It is set after every double step, whether
    // or not a pawn can capture there.
    int epSquare = -1;
};

// Castling and en passant carry no flag: play recognises them from the piece, the distance and
// epSquare.
struct Move {
    int from, to;
    char promotion;  // 0 or the piece letter in lower case
};

bool isWhite(char p) { return p >= 'A' && p <= 'Z'; }
// The test for 0 is needed because isWhite(0) is false, which would make empty squares count as
// Black's.
bool own(char p, bool white) { return p != 0 && isWhite(p) == white; }
char lower(char p) { return isWhite(p) ? static_cast<char>(p - 'A' + 'a') : p; }

// A step is 16 per rank plus 1 per file: 33 is two ranks up and one file right. Leaving the board
// sets a 0x88 bit, also when the sum goes negative.
constexpr int knightSteps[] = {33, 31, 18, 14, -33, -31, -18, -14};
constexpr int kingSteps[] = {1, -1, 16, -16, 17, 15, -17, -15};
constexpr int bishopSteps[] = {17, 15, -17, -15};
constexpr int rookSteps[] = {1, -1, 16, -16};

// Is square sq attacked by the side `byWhite`?
bool attacked(const Position& p, int sq, bool byWhite) {
    // Looks backwards from the target: White pawns capture by +15 and +17, so they stand 15 or 17
    // below. For e4 (0x34) that gives f3 (0x25) and d3 (0x23).
    int pawnFrom[2] = {byWhite ? sq - 15 : sq + 15, byWhite ? sq - 17 : sq + 17};
    for (int from : pawnFrom)
        if (!(from & 0x88) && p.board[from] == (byWhite ? 'P' : 'p')) return true;
    for (int step : knightSteps) {
        int from = sq + step;
        if (!(from & 0x88) && p.board[from] == (byWhite ? 'N' : 'n')) return true;
    }
    for (int step : kingSteps) {
        int from = sq + step;
        if (!(from & 0x88) && p.board[from] == (byWhite ? 'K' : 'k')) return true;
    }
    // Walks each ray to its first piece, which either attacks the square or shields it from
    // whatever stands behind.
    auto slide = [&](const int* steps, char a, char b) {
        for (int k = 0; k < 4; ++k) {
            for (int from = sq + steps[k]; !(from & 0x88); from += steps[k]) {
                char piece = p.board[from];
                if (piece == 0) continue;
                if (piece == a || piece == b) return true;
                break;
            }
        }
        return false;
    };
    if (slide(bishopSteps, byWhite ? 'B' : 'b', byWhite ? 'Q' : 'q')) return true;
    return slide(rookSteps, byWhite ? 'R' : 'r', byWhite ? 'Q' : 'q');
}

void play(Position& p, const Move& m) {
    char piece = p.board[m.from];
    bool white = isWhite(piece);
    // This must run before epSquare is reset below. The captured pawn is one rank behind the
    // target: a white pawn going from e5 to d6 (0x53) clears d5 (0x43).
    if (lower(piece) == 'p' && m.to == p.epSquare) p.board[m.to + (white ? -16 : 16)] = 0;
    if (lower(piece) == 'k' && (m.to - m.from == 2 || m.from - m.to == 2)) {
        int rank = m.from & 0x70;
        bool kingSide = m.to > m.from;
        int rookFrom = rank + (kingSide ? 7 : 0), rookTo = rank + (kingSide ? 5 : 3);
        p.board[rookTo] = p.board[rookFrom];
        p.board[rookFrom] = 0;
    }
    p.board[m.to] = m.promotion ? (white ? static_cast<char>(m.promotion - 'a' + 'A') : m.promotion) : piece;
    p.board[m.from] = 0;
    p.epSquare = -1;
    // The midpoint is the jumped square: e2 to e4 is (0x14 + 0x34) / 2 = 0x24, e3.
    if (lower(piece) == 'p' && (m.to - m.from == 32 || m.from - m.to == 32)) p.epSquare = (m.from + m.to) / 2;
    auto touch = [&](int sq) {
        if (sq == 0x04) p.castle[0] = p.castle[1] = false;
        if (sq == 0x74) p.castle[2] = p.castle[3] = false;
        if (sq == 0x07) p.castle[0] = false;
        if (sq == 0x00) p.castle[1] = false;
        if (sq == 0x77) p.castle[2] = false;
        if (sq == 0x70) p.castle[3] = false;
    };
    touch(m.from);
    // The target counts too: a rook captured at home ends that right, or another rook arriving
    // there later could castle.
    touch(m.to);
    p.whiteToMove = !p.whiteToMove;
}

// Collects moves by piece movement first, then keeps those that leave the mover's king unattacked.
// An empty result means mate or stalemate, which main tells apart.
void legalMoves(const Position& p, std::vector<Move>& moves) {
    moves.clear();
    std::vector<Move> candidates;
    bool white = p.whiteToMove;
    auto add = [&](int from, int to) {
        char piece = p.board[from];
        int rank = to >> 4;
        if (lower(piece) == 'p' && (rank == 7 || rank == 0)) {
            // Each promotion is a candidate of its own, so a uniform draw favours a promoting step
            // four to one over a plain move.
            for (char promo : {'q', 'r', 'b', 'n'}) candidates.push_back({from, to, promo});
        } else {
            candidates.push_back({from, to, 0});
        }
    };
    for (int from = 0; from < 128; ++from) {
        if (from & 0x88) continue;
        char piece = p.board[from];
        if (!own(piece, white)) continue;
        switch (lower(piece)) {
            case 'p': {
                int forward = white ? 16 : -16;
                int startRank = white ? 1 : 6;
                int to = from + forward;
                if (!(to & 0x88) && p.board[to] == 0) {
                    add(from, to);
                    // Nested in the single step, so the jumped square is known to be empty. From
                    // the start rank the second step cannot leave the board.
                    if ((from >> 4) == startRank && p.board[to + forward] == 0) add(from, to + forward);
                }
                for (int side : {-1, 1}) {
                    int target = from + forward + side;
                    if (target & 0x88) continue;
                    if ((p.board[target] != 0 && !own(p.board[target], white)) || target == p.epSquare)
                        add(from, target);
                }
                break;
            }
            case 'n':
            case 'k': {
                const int* steps = lower(piece) == 'n' ? knightSteps : kingSteps;
                for (int k = 0; k < 8; ++k) {
                    int to = from + steps[k];
                    if (!(to & 0x88) && !own(p.board[to], white)) add(from, to);
                }
                break;
            }
            default: {
                bool diagonal = lower(piece) == 'b' || lower(piece) == 'q';
                bool straight = lower(piece) == 'r' || lower(piece) == 'q';
                for (int pass = 0; pass < 2; ++pass) {
                    if ((pass == 0 && !diagonal) || (pass == 1 && !straight)) continue;
                    const int* steps = pass == 0 ? bishopSteps : rookSteps;
                    for (int k = 0; k < 4; ++k) {
                        for (int to = from + steps[k]; !(to & 0x88); to += steps[k]) {
                            if (own(p.board[to], white)) break;
                            add(from, to);
                            if (p.board[to] != 0) break;
                        }
                    }
                }
            }
        }
    }
    // Castling: king and rook at home, squares between empty, king not passing an attack.
    int home = white ? 0x00 : 0x70;
    char king = white ? 'K' : 'k', rook = white ? 'R' : 'r';
    // A king in check may not castle. The square it lands on is not tested here, as the filter
    // below does that for every candidate.
    if (p.board[home + 4] == king && !attacked(p, home + 4, !white)) {
        if (p.castle[white ? 0 : 2] && p.board[home + 7] == rook && !p.board[home + 5] && !p.board[home + 6] &&
            !attacked(p, home + 5, !white))
            candidates.push_back({home + 4, home + 6, 0});
        // The b-file square must be empty for the rook, but it may be attacked because the king
        // does not cross it.
        if (p.castle[white ? 1 : 3] && p.board[home] == rook && !p.board[home + 1] && !p.board[home + 2] &&
            !p.board[home + 3] && !attacked(p, home + 3, !white))
            candidates.push_back({home + 4, home + 2, 0});
    }
    // Trying each move on a copy covers pins, checks and en passant captures that open a line,
    // with no special cases.
    for (const Move& m : candidates) {
        Position next = p;
        play(next, m);
        int kingSq = -1;
        for (int sq = 0; sq < 128 && kingSq < 0; ++sq)
            if (!(sq & 0x88) && next.board[sq] == king) kingSq = sq;
        if (kingSq >= 0 && !attacked(next, kingSq, !white)) moves.push_back(m);
    }
}

bool onlyKings(const Position& p) {
    for (int sq = 0; sq < 128; ++sq)
        if (!(sq & 0x88) && p.board[sq] != 0 && lower(p.board[sq]) != 'k') return false;
    return true;
}

// For example 0x34 has file 4 and rank 3, giving "e4".
std::string squareName(int sq) { return {static_cast<char>('a' + (sq & 7)), static_cast<char>('1' + (sq >> 4))}; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: randomgames lines [seed] > random.pgn\n");
        return 1;
    }
    const long long wanted = std::atoll(argv[1]);
    // Without a seed, or with seed 0, the state keeps its built-in start value.
    if (argc == 3) state ^= std::strtoull(argv[2], nullptr, 10);
    constexpr int maxPlies = 240;
    const char* names[] = {"Anders", "Berit", "Carlos", "Dagny", "Emil", "Farah", "Gunnar", "Hilde"};
    std::vector<Move> moves;
    long long lines = 0;
    for (long long game = 1; lines < wanted; ++game) {
        // The braces zero the board; without them the squares not set below would be
        // indeterminate.
        Position p{};
        const char* back = "RNBQKBNR";
        for (int f = 0; f < 8; ++f) {
            p.board[f] = back[f];
            p.board[16 + f] = 'P';
            p.board[96 + f] = 'p';
            p.board[112 + f] = static_cast<char>(back[f] - 'A' + 'a');
        }
        // The moves are played before the tags are written, so that the Result tag can hold the outcome.
        std::string movetext, text;
        const char* result = "*";
        int plies = 0;
        for (;; ++plies) {
            // Generated before the ply limit is tested, so a mate on the last allowed ply still
            // gets its result instead of "*".
            legalMoves(p, moves);
            if (moves.empty()) {
                // Mate or stalemate: the result pgn-extract expects after the last move.
                int kingSq = 0;
                for (int sq = 0; sq < 128; ++sq)
                    if (!(sq & 0x88) && p.board[sq] == (p.whiteToMove ? 'K' : 'k')) kingSq = sq;
                if (!attacked(p, kingSq, !p.whiteToMove)) result = "1/2-1/2";
                else result = p.whiteToMove ? "0-1" : "1-0";
                break;
            }
            if (plies == maxPlies || onlyKings(p)) break;
            // The reference points into moves, so it is valid only until the next legalMoves call.
            const Move& m = moves[nextRandom() % moves.size()];
            if (plies % 2 == 0) text += std::to_string(plies / 2 + 1) + ". ";
            text += squareName(m.from) + squareName(m.to);
            if (m.promotion) text += m.promotion;
            text += ' ';
            play(p, m);
            // Breaks lines only after a Black move, so each line starts with a move number. What
            // remains in text is printed after movetext.
            if (text.size() > 70 && plies % 2 == 1) {
                movetext += text;
                movetext += '\n';
                text.clear();
            }
        }
        std::printf("[Event \"Random game %lld\"]\n[Site \"Benchmark\"]\n[Date \"2024.01.01\"]\n[Round \"%lld\"]\n",
                    game, game);
        std::printf("[White \"%s Random\"]\n[Black \"%s Random\"]\n[Result \"%s\"]\n\n", names[nextRandom() % 8],
                    names[nextRandom() % 8], result);
        std::printf("%s%s%s\n\n", movetext.c_str(), text.c_str(), result);
        // A game of 3 plies has 4 positions and a blank line: 5 lines, or plies + 2. The total is
        // tested only between games, so it can overshoot.
        lines += plies + 2;  // the start position, one per ply, the blank line
    }
    return 0;
}
