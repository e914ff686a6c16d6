// The moves of a node. The exact lists are complete: every move they leave out loses to the
// threat (tests check it with a plain search on random positions).

#include "pvs/node_moves.h"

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

// Keeps of the cells that might stop the opponent's threat those after which the opponent has
// no cell of the threat's classes left (checked with a trial stone), then adds the mover's own
// fours, which the opponent must answer first.
void AddDefences(PatternBoard& board, MoveList& list, const CellSet& tried, int lowestClass) {
    const Colour us = board.ToMove(), them = Opponent(us);
    tried.ForEach([&](int cell) {
        if (MakesFour(board, us, cell))
            return;  // added with the fours below
        board.Put(cell);
        bool stopped = true;
        for (int cls = lowestClass; cls <= T_F4 && stopped; ++cls)
            stopped = board.ThreatCount(them, cls) == 0;
        board.Take();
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
bool BlockMayCounter(PatternBoard& board) {
    const Colour us = board.ToMove(), them = Opponent(us);
    bool         counter = false;
    board.ThreatCells(them, T_B4_F3).ForEach([&](int t) {
        if (counter)
            return;
        // The opponent's stone on t, and the block: its five point on the four's line.
        board.SetToMove(them);
        board.Put(t);
        for (int d = 0; d < DIRECTION_NB && !counter; ++d)
            ForEachOnLine(board, t, d, [&](int b) {
                if (counter || board.Threat(them, b) != T_F5)
                    return;
                // One more stone of the mover can make b a four only where b makes a three.
                for (int e = 0; e < DIRECTION_NB; ++e)
                    counter |= board.Pattern(us, b, e) >= B3;
            });
        board.Take();
        board.SetToMove(us);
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
