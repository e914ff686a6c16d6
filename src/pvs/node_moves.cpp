// The moves of a node. The exact lists are complete: every move they leave out loses to the
// threat (tests check it with a plain search on random positions).

#include "pvs/node_moves.h"

#include "board/geometry.h"

namespace pentad {

namespace {

constexpr int FOUR_CLASSES[] = {T_B4, T_B4_PLUS, T_B4_F3};

// The empty cells on t's line in direction d within four steps, t included.
template<typename Visit>
void ForEachOnLine(const PatternBoard& board, int t, int d, Visit visit) {
    const int step = PatternBoard::DIRECTION_STEP[d];
    for (int k = 1; k <= board.ForwardSpan(t, d); ++k)
        if (board.IsEmpty(t + k * step))
            visit(t + k * step);
    for (int k = 1; k <= board.BackwardSpan(t, d); ++k)
        if (board.IsEmpty(t - k * step))
            visit(t - k * step);
}

// The digit of a line code that holds the cell k steps along the line (k = -4 .. 4, not 0).
constexpr int DigitOf(int k) { return k > 0 ? 4 - k : 3 - k; }

// How cell `to` lies from `from`: the direction of their common line and the signed steps, or
// false when they share no line within four steps.
bool LineBetween(int from, int to, int& direction, int& steps) {
    const int dx = XOf(to) - XOf(from), dy = YOf(to) - YOf(from);
    if (dy == 0)
        direction = 0, steps = dx;
    else if (dx == dy)
        direction = 1, steps = dx;
    else if (dx == 0)
        direction = 2, steps = dy;
    else if (dx == -dy)
        direction = 3, steps = dy;
    else
        return false;
    return steps != 0 && steps >= -4 && steps <= 4;
}

// The threat class of colour c at cell t once a stone of the other colour stands on `block`: only
// t's line through the block changes, by the block's digit.
int ThreatAfterBlock(const PatternBoard& board, Colour c, int t, int block) {
    int d, k;
    if (!LineBetween(t, block, d, k))
        return board.Threat(c, t);
    const int code = board.LineCodeOf(c, t, d) + 2 * DigitWeight[DigitOf(k)];
    uint8_t   p[DIRECTION_NB];
    for (int e = 0; e < DIRECTION_NB; ++e)
        p[e] = uint8_t(board.Pattern(c, t, e));
    p[d]               = LinePatternTable()[code];
    const auto& tables = CellCodes();
    return tables.threat[tables.code[PatternQuad(p[0], p[1], p[2], p[3])]];
}

// Keeps of the cells that might stop the opponent's threat those after which the opponent has
// no cell of the threat's classes left, then adds the mover's own fours, which the opponent must
// answer first. A stone only takes from the other colour's lines, so only the threat cells can
// keep the threat.
void AddDefences(const PatternBoard& board, MoveList& list, const CellSet& tried, int lowestClass) {
    const Colour us = board.ToMove(), them = Opponent(us);
    tried.ForEach([&](int cell) {
        if (MakesFour(board, us, cell))
            return;  // added with the fours below
        bool stopped = true;
        for (int cls = lowestClass; cls <= T_F4 && stopped; ++cls)
            board.ThreatCells(them, cls).ForEach([&](int t) {
                stopped &= t == cell || ThreatAfterBlock(board, them, t, cell) < lowestClass;
            });
        if (stopped)
            list.Add(cell);
    });
    for (int cls : FOUR_CLASSES)
        board.ThreatCells(us, cls).ForEach([&](int cell) { list.Add(cell); });
}

// The cells that might stop the opponent's threats of class `cls`: each threat cell, and the
// cells along its lines where the opponent's pattern there is at least `lowestPattern`.
CellSet DefenceCandidates(const PatternBoard& board, int cls, int lowestPattern) {
    const Colour them = Opponent(board.ToMove());
    CellSet      cells;
    board.ThreatCells(them, cls).ForEach([&](int t) {
        cells.Add(t);
        for (int d = 0; d < DIRECTION_NB; ++d)
            if (board.Pattern(them, t, d) >= lowestPattern && board.Pattern(them, t, d) != F5)
                ForEachOnLine(board, t, d, [&](int n) { cells.Add(n); });
    });
    return cells;
}

// Whether the mover's forced block of some four-three's four might itself make a four: then the
// four-three does not win by force, and no move is left out.
bool BlockMayCounter(const PatternBoard& board) {
    const Colour us = board.ToMove(), them = Opponent(us);
    bool         counter = false;
    board.ThreatCells(them, T_B4_F3).ForEach([&](int t) {
        for (int d = 0; d < DIRECTION_NB && !counter; ++d) {
            if (board.Pattern(them, t, d) != B4)
                continue;
            // The block: the cell of the four's line where the opponent then makes five.
            ForEachOnLine(board, t, d, [&](int b) {
                int e, k;
                if (counter || !LineBetween(b, t, e, k))
                    return;
                const int code = board.LineCodeOf(them, b, d) + DigitWeight[DigitOf(k)];
                if (LinePatternTable()[code] != F5)
                    return;
                // One more stone of the mover can make b a four only where b makes a three,
                // with the opponent's stone on t in the four's line.
                for (int f = 0; f < DIRECTION_NB; ++f) {
                    const int pattern = f == d ? LinePatternTable()[board.LineCodeOf(us, b, d)
                                                                    + 2 * DigitWeight[DigitOf(k)]]
                                               : board.Pattern(us, b, f);
                    counter |= pattern >= B3;
                }
            });
        }
    });
    return counter;
}

}  // namespace

void GenerateMoves(PatternBoard& board, MoveList& list) {
    const Colour us = board.ToMove(), them = Opponent(us);
    list.count = 0;
    if (board.ThreatCount(us, T_F5) > 0) {
        list.kind = NodeMoves::WIN_NOW;
        list.Add(board.ThreatCells(us, T_F5).First());
        return;
    }
    if (const int fivePoints = board.ThreatCount(them, T_F5); fivePoints > 0) {
        list.kind = fivePoints > 1 ? NodeMoves::LOST : NodeMoves::BLOCK;
        list.Add(board.ThreatCells(them, T_F5).First());
        return;
    }
    if (board.ThreatCount(us, T_F4) > 0) {
        list.kind = NodeMoves::WIN_IN_3;
        list.Add(board.ThreatCells(us, T_F4).First());
        return;
    }
    if (board.ThreatCount(them, T_F4) > 0) {
        list.kind = NodeMoves::DEFEND_FOUR;
        AddDefences(board, list, DefenceCandidates(board, T_F4, B4), T_F4);
        return;
    }
    if (board.ThreatCount(them, T_B4_F3) > 0 && !BlockMayCounter(board)) {
        list.kind = NodeMoves::DEFEND_FOUR_THREE;
        AddDefences(board, list, DefenceCandidates(board, T_B4_F3, F3S), T_B4_F3);
        return;
    }
    list.kind = NodeMoves::ALL;
    board.Candidates().ForEach([&](int cell) { list.Add(cell); });
    // An empty board has no stones to be near: the middle.
    if (list.count == 0 && board.StoneCount() == 0)
        list.Add(CellOf(board.Size() / 2, board.Size() / 2));
}

}  // namespace pentad
