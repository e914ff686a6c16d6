// Slow recomputation of the position state, written without the engine's tables.

#include "board/position_oracle.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>

#include "board/random.h"
#include "board/stones.h"
#include "patterns/startup_tables.h"

namespace pentad::test {

namespace {

// Recomputes by brute force what the engine keeps up to date stone by stone, and reports the first
// difference as text. CheckAgainstBoard takes Board, the class table, the level weights and the
// Zobrist keys as given and derives codes, scores, window counts and the key from them; profiles
// are derived from the engine's own codes. PositionSnapshot and CompareSnapshots instead compare
// two moments of an engine. HandBuiltEngine supplies an engine with an empty board for either kind
// of check.
constexpr int DX[4] = {1, 1, 0, -1};
constexpr int DY[4] = {0, 1, 1, 1};

bool OnBoard(const Engine& e, int x, int y) {
    return x >= 0 && x < e.BoardSize && y >= 0 && y < e.BoardSize;
}

constexpr int Power3[8] = {1, 3, 9, 27, 81, 243, 729, 2187};

std::string Describe(const char* what, int index, long long got, long long want) {
    std::ostringstream out;
    out << what << "[" << index << "] is " << got << ", expected " << want;
    return out.str();
}

}  // namespace

uint16_t SlowLineCode(const Engine& e, int c, int d, Colour view) {
    const int x = c % 20, y = c / 20;
    int       code = 0;
    for (int side : {+1, -1}) {
        bool pastEdge = false;
        for (int s = 1; s <= 4; ++s) {
            // Digit 3 is the nearest cell forward and digit 0 the fourth; digit 4 is the nearest
            // backward and digit 7 the fourth. An own stone one step backward adds 1 * 81, an
            // opposing stone four steps forward adds 2 * 1.
            const int digit = side > 0 ? 4 - s : 3 + s;
            const int nx = x + side * s * DX[d], ny = y + side * s * DY[d];
            int       value = 0;
            if (!OnBoard(e, nx, ny)) {
                // The edge counts like an opposing stone in either view. Cell 0 in direction 0
                // meets it one step backward: 2 * 81 = 162, and the three positions behind it add
                // 0.
                value    = pastEdge ? 0 : 2;  // only the first position beyond the edge counts
                pastEdge = true;
            } else if (e.Board[ny * 20 + nx] != 0) {
                value = e.Board[ny * 20 + nx] == view ? 1 : 2;
            }
            code += value * Power3[digit];
        }
    }
    return uint16_t(code);
}

uint16_t SlowClassScore(const Engine& e, int cls) {
    // The tens and units digits each pick one of ten weights, so cls must stay within 0..99.
    // Weights 185 and 165 give 350; two weights of 40000 give 80000, which wraps to 14464.
    return uint16_t(e.LevelWeight[cls / 10] + e.LevelWeight[cls % 10]);
}

Profile SlowProfile(const Engine& e, int c, Colour us) {
    const int order[2][4]     = {{2, 3, 1, 0}, {0, 1, 2, 3}};  // tie order among equal classes
    const uint16_t(&codes)[4] = us == BLACK ? e.LineCodeBlack[c] : e.LineCodeWhite[c];
    int dirs[4];
    std::copy(order[us == BLACK ? 0 : 1], order[us == BLACK ? 0 : 1] + 4, dirs);
    // Lower class bytes come first, and the stable sort keeps the starting order among equals:
    // with four equal classes Black ends with directions 2, 3, 1, 0 and White with 0, 1, 2, 3.
    std::stable_sort(dirs, dirs + 4,
        [&](int a, int b) { return e.ClassTable[codes[a]] < e.ClassTable[codes[b]]; });
    // With best classes 27 and 41, Combined becomes 20 + min(7, 4) = 24; with 22 and 57 it stays
    // 22.
    Profile p;
    for (int i = 0; i < 4; ++i) {
        p.Class[i]     = e.ClassTable[codes[dirs[i]]];
        p.Direction[i] = uint8_t(dirs[i]);
    }
    // The best class with its units digit lowered to the second line's level, where that is lower.
    p.Combined = uint8_t(p.Class[0] / 10 * 10 + std::min(p.Class[0] % 10, p.Class[1] / 10));
    return p;
}

std::string CheckAgainstBoard(const Engine& e) {
    for (int k = 0; k < CODE_NB; ++k) {
        const uint16_t want = SlowClassScore(e, e.ClassTable[k]);
        if (e.ClassScoreBlack[k] != want)
            return Describe("ClassScoreBlack", k, e.ClassScoreBlack[k], want);
        if (e.ClassScoreWhite[k] != want)
            return Describe("ClassScoreWhite", k, e.ClassScoreWhite[k], want);
    }
    for (int c = 0; c < CELL_NB; ++c) {
        const bool onBoard = OnBoard(e, c % 20, c / 20);
        // Fails both ways: an on-board cell marked OFF_BOARD, or an outside cell not marked so.
        // Passing it also keeps OFF_BOARD from being used as an index into count in the window
        // pass below.
        if ((e.Board[c] == OFF_BOARD) == onBoard)
            return Describe("Board", c, e.Board[c], onBoard ? 0 : OFF_BOARD);
        if (e.Board[c] == 0) {
            int own[2] = {}, their[2] = {};  // class score sums, [0] Black's view, [1] White's
            for (int d = 0; d < 4; ++d) {
                const uint16_t black = SlowLineCode(e, c, d, BLACK);
                const uint16_t white = SlowLineCode(e, c, d, WHITE);
                if (e.LineCodeBlack[c][d] != black)
                    return Describe(
                        "LineCodeBlack[cell*4+d]", c * 4 + d, e.LineCodeBlack[c][d], black);
                if (e.LineCodeWhite[c][d] != white)
                    return Describe(
                        "LineCodeWhite[cell*4+d]", c * 4 + d, e.LineCodeWhite[c][d], white);
                own[0] += SlowClassScore(e, e.ClassTable[black]);
                their[1] += SlowClassScore(e, e.ClassTable[black]);
                own[1] += SlowClassScore(e, e.ClassTable[white]);
                their[0] += SlowClassScore(e, e.ClassTable[white]);
            }
            for (int v = 0; v < 2; ++v) {
                const uint16_t got  = v == 0 ? e.CellScoreBlack[c] : e.CellScoreWhite[c];
                // The opposing sum plus twice the own sum: own 30000 and opposing 10000 give
                // 70000, stored as 4464. Reducing once at the end gives the same result as
                // wrapping at every addition.
                const uint16_t want = uint16_t((their[v] + 2 * own[v]) % 65536);
                if (got != want)
                    return Describe(v == 0 ? "CellScoreBlack" : "CellScoreWhite", c, got, want);
            }
        } else if (e.CellScoreBlack[c] != 0 || e.CellScoreWhite[c] != 0) {
            return Describe("score of an occupied cell", c, e.CellScoreBlack[c], 0);
        }
        for (Colour us : {BLACK, WHITE}) {
            // A profile is compared only while its flag marks it as current, so a flag left set
            // after a code change shows up here.
            if (!(us == BLACK ? e.BlackProfileValid[c] : e.WhiteProfileValid[c]))
                continue;
            const Profile& got  = us == BLACK ? e.BlackProfile[c] : e.WhiteProfile[c];
            const Profile  want = SlowProfile(e, c, us);
            if (std::memcmp(&got, &want, sizeof want) != 0)
                return Describe(us == BLACK ? "stale BlackProfile" : "stale WhiteProfile", c,
                    got.Class[0], want.Class[0]);
        }
    }
    // Index 400 is one past the last cell, so the loop over the cells does not cover it.
    if (e.CellScoreBlack[400] != 32000 || e.CellScoreWhite[400] != 32000)
        return "a score sentinel was overwritten";

    // Windows numbered by first cell, then direction, as the engine numbers them.
    int      w = 0, blackOnly = 0, whiteOnly = 0;
    uint64_t key = 0;
    for (int c = 0; c < CELL_NB; ++c) {
        // Keys sit in blocks of 400 by colour, Black from 400 and White from 800; an empty board
        // has key 0.
        if (e.Board[c] == BLACK || e.Board[c] == WHITE)
            key ^= e.ZobristKeys[e.Board[c] * 400 + c];
        for (int d = 0; d < 4; ++d) {
            const int x = c % 20, y = c / 20;
            // With both ends on the square board, the three cells between them are on it too.
            if (!OnBoard(e, x, y) || !OnBoard(e, x + 4 * DX[d], y + 4 * DY[d]))
                continue;
            int count[3] = {};
            for (int s = 0; s < 5; ++s)
                ++count[e.Board[(y + s * DY[d]) * 20 + x + s * DX[d]]];
            if (e.WindowStones[w][0] != count[1])
                return Describe("WindowStones[w][0]", w, e.WindowStones[w][0], count[1]);
            if (e.WindowStones[w][1] != count[2])
                return Describe("WindowStones[w][1]", w, e.WindowStones[w][1], count[2]);
            blackOnly += count[1] > 0 && count[2] == 0;
            whiteOnly += count[2] > 0 && count[1] == 0;
            ++w;
        }
    }
    if (e.BlackOnlyWindows != blackOnly)
        return Describe("BlackOnlyWindows", 0, e.BlackOnlyWindows, blackOnly);
    if (e.WhiteOnlyWindows != whiteOnly)
        return Describe("WhiteOnlyWindows", 0, e.WhiteOnlyWindows, whiteOnly);
    if (e.PositionKey != key)
        return "PositionKey differs from the XOR of the stones' keys";
    return "";
}

PositionSnapshot::PositionSnapshot(const Engine& e) {
    // The sizes come from the snapshot's arrays, so their element types and dimensions have to
    // match those in Engine.
    std::memcpy(board, e.Board, sizeof board);
    std::memcpy(codeBlack, e.LineCodeBlack, sizeof codeBlack);
    std::memcpy(codeWhite, e.LineCodeWhite, sizeof codeWhite);
    std::memcpy(scoreBlack, e.CellScoreBlack, sizeof scoreBlack);
    std::memcpy(scoreWhite, e.CellScoreWhite, sizeof scoreWhite);
    std::memcpy(windows, e.WindowStones, sizeof windows);
    blackOnly = e.BlackOnlyWindows;
    whiteOnly = e.WhiteOnlyWindows;
    key       = e.PositionKey;
}

std::string CompareSnapshots(const PositionSnapshot& a, const PositionSnapshot& b, bool withCodes) {
    for (int c = 0; c < CELL_NB; ++c) {
        if (a.board[c] != b.board[c])
            return Describe("Board", c, a.board[c], b.board[c]);
        for (int d = 0; d < 4 && withCodes; ++d) {
            if (a.codeBlack[c][d] != b.codeBlack[c][d])
                return Describe(
                    "LineCodeBlack[cell*4+d]", c * 4 + d, a.codeBlack[c][d], b.codeBlack[c][d]);
            if (a.codeWhite[c][d] != b.codeWhite[c][d])
                return Describe(
                    "LineCodeWhite[cell*4+d]", c * 4 + d, a.codeWhite[c][d], b.codeWhite[c][d]);
        }
    }
    for (int c = 0; c <= CELL_NB; ++c) {
        if (a.scoreBlack[c] != b.scoreBlack[c])
            return Describe("CellScoreBlack", c, a.scoreBlack[c], b.scoreBlack[c]);
        if (a.scoreWhite[c] != b.scoreWhite[c])
            return Describe("CellScoreWhite", c, a.scoreWhite[c], b.scoreWhite[c]);
    }
    // Runs over the whole array, so on a smaller board the entries past its last window must stay
    // unchanged as well.
    for (int w = 0; w < WINDOW_NB; ++w)
        for (int s = 0; s < 2; ++s)
            if (a.windows[w][s] != b.windows[w][s])
                return Describe(s == 0 ? "WindowStones[w][0]" : "WindowStones[w][1]", w,
                    a.windows[w][s], b.windows[w][s]);
    if (a.blackOnly != b.blackOnly)
        return Describe("BlackOnlyWindows", 0, a.blackOnly, b.blackOnly);
    if (a.whiteOnly != b.whiteOnly)
        return Describe("WhiteOnlyWindows", 0, a.whiteOnly, b.whiteOnly);
    if (a.key != b.key)
        return "PositionKey differs";
    return "";
}

std::unique_ptr<Engine> HandBuiltEngine(uint32_t seed, bool wrapWeights, int boardSize) {
    auto e       = std::make_unique<Engine>();
    e->BoardSize = boardSize;
    std::mt19937 random(seed);
    for (int k = 0; k < CODE_NB; ++k)
        e->ClassTable[k] = uint8_t(random() % 100);
    SetRandomSeed(*e, seed);
    InitEngineTables(*e);
    // With these weights no score wraps: class 0 scores 2000, and a cell with it on all four lines
    // in both views reaches 12 * 2000 = 24000.
    const int32_t inForce[10] = {1000, 500, 185, 165, 81, 63, 13, 2, 1, 0};
    for (int level = 0; level < 10; ++level)
        e->LevelWeight[level] = wrapWeights ? int32_t(20000 + random() % 45000) : inForce[level];
    // The weights are written after InitEngineTables, so the class scores and cell scores must be
    // brought in line with them before the engine is used.
    RescoreCells(*e);
    return e;
}

}  // namespace pentad::test
