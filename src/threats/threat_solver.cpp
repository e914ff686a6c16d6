// The threat solver: fours (and threes) for the attacker, the replies that stop them for the
// defender, proven and refuted positions kept in its own table.

#include "threats/threat_solver.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "board/geometry.h"
#include "board/stones.h"
#include "search/clock.h"
#include "threats/threat_rules.h"

namespace pentad {

namespace {

// Attack and Defend call each other, one ply per stone: Attack needs one move that wins, Defend
// needs every reply to lose. What they know of a position lives in plies, where Put derives ply +
// 1 from ply, and each Put is undone by TakeBack before the next sibling is tried. Solve sets the
// shared mode, limit, nodes and stopped before Run fills ply 0 from the board. Only Attack reads
// and writes the table, and an UNKNOWN result is never stored there.
constexpr int REACH = 4;  // a line class sees four cells to each side
// The defender's fours searched against a three: far fewer than the attacker's, as they only
// need to refute.
constexpr int DEFENDER_FOURS_DEPTH = 12;

// Keys of the same stones differ by attacker and kind of search.
constexpr uint64_t ATTACKER_SALT[COLOUR_NB] = {0, 0x9e3779b97f4a7c15ULL, 0xc2b2ae3d27d4eb4fULL};
// Without it a NO_WIN found with fours alone would answer a search that may also use threes.
constexpr uint64_t THREES_SALT              = 0x165667b19e3779f9ULL;

// How much a stone of colour C on the cell makes across its lines, for the order of the attacks.
template<Colour C>
int AttackWeight(const Engine& e, int cell) {
    // A line of level 0 to 4 adds 6 to 2, higher levels add nothing. A cell with one line of level
    // 2 and one of level 3 weighs 4 + 3 = 7.
    int weight = 0;
    for (int d = 0; d < DIRECTION_NB; ++d) {
        const int level = Level(LineClass<C>(e, cell, d));
        if (level <= 4)
            weight += 6 - level;
    }
    return weight;
}

// Whether two cells share a line within four steps.
bool InReach(const Engine& e, int a, int b) {
    const CellRelationEntry relation = CellRelation(e, a, b);
    return relation.distance != NOT_ALIGNED && relation.distance >= -REACH
        && relation.distance <= REACH;
}

// Sorts cells by weight, highest first, keeping the scan order of equals.
void SortByWeight(int16_t* cells, int* weights, int n) {
    // An insertion sort; the strict comparison is what keeps equals in order: weights 4, 7, 7
    // become 7, 7, 4 with the earlier 7 still first.
    for (int i = 1; i < n; ++i) {
        const int16_t cell   = cells[i];
        const int     weight = weights[i];
        int           j      = i;
        for (; j > 0 && weights[j - 1] < weight; --j) {
            cells[j]   = cells[j - 1];
            weights[j] = weights[j - 1];
        }
        cells[j]   = cell;
        weights[j] = weight;
    }
}

}  // namespace

bool ThreatSolver::OutOfTime() { return RunClock(*engine) >= limit.deadline; }

void ThreatSolver::StartPly(Engine& e) {
    // Only ply 0 is read from the whole board; later plies are updated from the one before by Put.
    Ply& p = plies[0];
    p.key  = e.PositionKey;
    for (int c = 0; c < COLOUR_NB; ++c) {
        p.fiveCount[c] = 0;
        // The box starts inside out, so the first stone sets both ends. A colour without stones
        // keeps it that way, and ForEachEmptyNear then runs from BOARD_SIZE - 4 to 3, an empty
        // range on boards wider than 7.
        p.box[c][0] = p.box[c][2] = BOARD_SIZE;
        p.box[c][1] = p.box[c][3] = -1;
    }
    for (int cell = 0; cell < CELL_NB; ++cell) {
        const int stone = e.Board[cell];
        if (stone == BLACK || stone == WHITE) {
            int8_t* box = p.box[stone];
            box[0]      = int8_t(std::min<int>(box[0], XOf(cell)));
            box[1]      = int8_t(std::max<int>(box[1], XOf(cell)));
            box[2]      = int8_t(std::min<int>(box[2], YOf(cell)));
            box[3]      = int8_t(std::max<int>(box[3], YOf(cell)));
        } else if (stone == EMPTY) {
            // Points beyond the capacity are dropped, as the search only asks whether there are
            // none, one or at least two.
            if (IsFive(ShapeAt<BLACK>(e, cell)) && p.fiveCount[BLACK] < FIVE_POINT_CAPACITY)
                p.five[BLACK][p.fiveCount[BLACK]++] = int16_t(cell);
            if (IsFive(ShapeAt<WHITE>(e, cell)) && p.fiveCount[WHITE] < FIVE_POINT_CAPACITY)
                p.five[WHITE][p.fiveCount[WHITE]++] = int16_t(cell);
        }
    }
}

void ThreatSolver::Put(int ply, int cell, Colour colour) {
    Engine&    e    = *engine;
    const Ply& from = plies[ply];
    Ply&       to   = plies[ply + 1];
    // Kept with the ply the stone leaves from: TakeBack finds its cell here, and GenerateAttacks
    // measures nearby threes from it.
    plies[ply].move = int16_t(cell);
    if (colour == BLACK)
        AddTrial<BLACK>(e, CellIndex(cell));
    else
        AddTrial<WHITE>(e, CellIndex(cell));
    e.Board[cell] = colour;

    // The old key stays in the ply below, so taking the stone back needs no second XOR. The same
    // holds for the boxes and five points.
    to.key = from.key ^ e.ZobristKeys[colour * CELL_NB + cell];
    std::memcpy(to.box, from.box, sizeof to.box);
    int8_t* box = to.box[colour];
    box[0]      = int8_t(std::min<int>(box[0], XOf(cell)));
    box[1]      = int8_t(std::max<int>(box[1], XOf(cell)));
    box[2]      = int8_t(std::min<int>(box[2], YOf(cell)));
    box[3]      = int8_t(std::max<int>(box[3], YOf(cell)));
    // A five point of either colour ends where the stone stands; new ones of the stone's colour
    // lie on its lines, completing five in the same direction.
    for (int c = BLACK; c <= WHITE; ++c) {
        int n = 0;
        for (int k = 0; k < from.fiveCount[c]; ++k)
            if (from.five[c][k] != cell)
                to.five[c][n++] = from.five[c][k];
        to.fiveCount[c] = uint8_t(n);
    }
    const auto add = [&](int n) {
        const int16_t* begin = to.five[colour];
        const int16_t* end   = begin + to.fiveCount[colour];
        // A cell may already be carried over from the ply before or be found along a second line.
        // Counted twice, one point would look like two, which Defend takes for a win.
        if (std::find(begin, end, n) == end && to.fiveCount[colour] < FIVE_POINT_CAPACITY)
            to.five[colour][to.fiveCount[colour]++] = int16_t(n);
    };
    if (colour == BLACK)
        ForEachFivePointNear<BLACK>(e, cell, add);
    else
        ForEachFivePointNear<WHITE>(e, cell, add);
}

void ThreatSolver::TakeBack(int ply) {
    Engine&         e    = *engine;
    // The colour is read from the board, so this must run before the cell is emptied. The ply
    // above keeps its line and plies, which lets callers use TakeLine after TakeBack, but only
    // until the next sibling overwrites them.
    const CellIndex cell = plies[ply].move;
    if (e.Board[cell] == BLACK)
        RemoveTrial<BLACK>(e, cell);
    else
        RemoveTrial<WHITE>(e, cell);
    e.Board[cell] = EMPTY;
}

void ThreatSolver::TakeLine(int ply, int move) {
    Ply&       p    = plies[ply];
    const Ply& next = plies[ply + 1];
    // A next line of {2, a, b} becomes {3, move, a, b}. The plies are counted apart because a line
    // cut short by the table is shorter than its proof: a table win of 7 plies has a line of
    // length 1, and its parent gets length 2 and 8 plies.
    p.line[0]       = int16_t(next.line[0] + 1);
    p.line[1]       = int16_t(move);
    std::memcpy(p.line + 2, next.line + 1, sizeof(int16_t) * size_t(next.line[0]));
    p.plies = next.plies + 1;
}

template<typename Visit>
void ThreatSolver::ForEachEmptyNear(int ply, Colour colour, Visit visit) const {
    const Engine& e   = *engine;
    const int8_t* box = plies[ply].box[colour];
    // The box is widened by REACH and clipped to the board in play: stones in columns 5 to 9 on a
    // board of 15 give columns 1 to 13. Being a rectangle, it also holds cells far from any stone,
    // so visitors must test the shape themselves.
    const int     x0 = std::max(box[0] - REACH, 0), x1 = std::min(box[1] + REACH, e.BoardSize - 1);
    const int     y0 = std::max(box[2] - REACH, 0), y1 = std::min(box[3] + REACH, e.BoardSize - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            if (e.Board[CellOf(x, y)] != EMPTY)
                continue;
            // Chosen at compile time, since a visitor that returns nothing has no value to test.
            if constexpr (std::is_same_v<std::invoke_result_t<Visit, int>, bool>) {
                if (!visit(CellOf(x, y)))
                    return;
            } else {
                visit(CellOf(x, y));
            }
        }
}

template<Colour A>
int ThreatSolver::GenerateAttacks(int ply, int16_t* moves) const {
    const Engine& e = *engine;
    int           weights[CELL_NB];
    int           fours = 0, threes = 0;
    int16_t       threeCells[CELL_NB];
    int           threeWeights[CELL_NB];
    ForEachEmptyNear(ply, A, [&](int cell) {
        const ThreatShape shape = ShapeAt<A>(e, cell);
        if (IsFour(shape)) {
            moves[fours]   = int16_t(cell);
            // A four that makes no five weighs at most 5 in each of four lines, 20 in all, so 100
            // puts winning fours ahead of the others.
            weights[fours] = AttackWeight<A>(e, cell) + (IsWinningFour(shape) ? 100 : 0);
            ++fours;
        } else if (mode == ThreatMode::FOURS_AND_THREES && IsThree(shape)
                   && (!limit.nearbyThrees || ply < 2 || InReach(e, cell, plies[ply - 1].move)
                       || InReach(e, cell, plies[ply - 2].move))) {
            // The stone at ply - 1 is the defender's reply and the one at ply - 2 the attacker's
            // last; before ply 2 there is no such pair and every three is let in.
            threeCells[threes]   = int16_t(cell);
            threeWeights[threes] = AttackWeight<A>(e, cell);
            ++threes;
        }
    });
    SortByWeight(moves, weights, fours);
    SortByWeight(threeCells, threeWeights, threes);
    // Fours come before threes whatever their weights. A cell enters one list at most, so both fit
    // in moves.
    std::copy(threeCells, threeCells + threes, moves + fours);
    return fours + threes;
}

template<Colour C>
bool ThreatSolver::HasFour(int ply) const {
    bool found = false;
    ForEachEmptyNear(ply, C, [&](int cell) {
        found = IsFour(ShapeAt<C>(*engine, cell));
        return !found;  // the first four is enough
    });
    return found;
}

template<Colour A>
int ThreatSolver::Defences(int ply, int16_t* replies) {
    constexpr Colour D = Opponent(A);
    Engine&          e = *engine;
    // The attacker's winning fours to come: the cells where its next stone makes two completion
    // squares. A defence must spoil every one of them, or make a four of its own.
    int16_t threats[CELL_NB];
    int     threatCount = 0;
    ForEachEmptyNear(ply, A, [&](int cell) {
        if (IsWinningFour(ShapeAt<A>(e, cell)))
            threats[threatCount++] = int16_t(cell);
    });
    // -1 tells Defend that the attacker threatens nothing; otherwise at least one reply is
    // returned.
    if (threatCount == 0)
        return -1;

    // A stone that spoils the first threat stands on it or on one of its lines within reach.
    const int first = threats[0];
    int16_t   near[1 + DIRECTION_NB * 2 * REACH];
    int       nearCount = 0;
    near[nearCount++]   = int16_t(first);
    for (int d = 0; d < DIRECTION_NB; ++d)
        for (int sign = -1; sign <= 1; sign += 2) {
            const int span = sign > 0 ? e.ForwardSpan[first][d] : e.BackwardSpan[first][d];
            for (int k = 1; k <= std::min(span, REACH); ++k) {
                const int n = first + sign * k * e.DirectionStep[d];
                if (e.Board[n] == EMPTY)
                    near[nearCount++] = int16_t(n);
            }
        }
    int n = 0;
    for (int i = 0; i < nearCount; ++i) {
        const CellIndex r = near[i];
        // The stone is tried without Put, as only the attacker's shapes on the threat cells are
        // read and no ply is needed.
        AddTrial<D>(e, r);
        e.Board[r]   = D;
        bool spoiled = true;
        // A threat cell the reply stands on counts as spoiled without asking for its shape,
        // because it is no longer empty. One threat left standing rules the reply out.
        for (int k = 0; k < threatCount && spoiled; ++k)
            spoiled = threats[k] == r || !IsWinningFour(ShapeAt<A>(e, threats[k]));
        RemoveTrial<D>(e, r);
        e.Board[r] = EMPTY;
        if (spoiled)
            replies[n++] = r;
    }

    // The defender's own fours, which the attacker must answer first.
    const int spoilers = n;
    // Searching only the spoilers for duplicates is enough, since this walk visits each cell once.
    ForEachEmptyNear(ply, D, [&](int cell) {
        if (IsFour(ShapeAt<D>(e, cell))
            && std::find(replies, replies + spoilers, cell) == replies + spoilers)
            replies[n++] = int16_t(cell);
    });
    // Nothing stops the threats: any reply loses, the first threat's cell shows how.
    if (n == 0)
        replies[n++] = int16_t(first);
    return n;
}

template<Colour A>
ThreatStatus ThreatSolver::Attack(int ply, int depth) {
    constexpr Colour D = Opponent(A);
    Ply&             p = plies[ply];
    p.line[0]          = 0;
    p.plies            = 0;
    // The clock is read only when Attack is entered as node 1, 65, 129 and so on; Defend counts
    // nodes too but does not read it. Once set, stopped makes every later Attack return at once,
    // so the whole search unwinds.
    if (++nodes > uint64_t(limit.nodes) || ((nodes & 63) == 1 && OutOfTime()))
        stopped = true;
    if (stopped)
        return ThreatStatus::UNKNOWN;
    // Tested before the defender's points and the depth: the attacker is to move, so its five
    // comes first, even at depth 0.
    if (p.fiveCount[A]) {
        p.line[0] = 1;
        p.line[1] = p.five[A][0];
        p.plies   = 1;
        return ThreatStatus::WIN;
    }
    // One stone cannot block two five points.
    if (p.fiveCount[D] >= 2 || depth <= 0)
        return ThreatStatus::NO_WIN;
    // Room is needed for this move, the reply and the five: ply 61 still goes on, ply 62 does not.
    if (ply + 3 > THREAT_PLY_NB)
        return ThreatStatus::UNKNOWN;  // no room for the line: not a refutation

    const uint64_t key =
        p.key ^ ATTACKER_SALT[A] ^ (mode == ThreatMode::FOURS_AND_THREES ? THREES_SALT : 0);
    if (const ThreatEntry* entry = table.Probe(key)) {
        // A win within 3 moves also answers depth 5, while a NO_WIN at depth 5 also answers depth
        // 3, hence the opposite comparisons.
        if (entry->kind == THREAT_ENTRY_WIN && entry->depth <= depth) {
            p.line[0] = 1;
            p.line[1] = entry->move;
            p.plies   = entry->plies;
            return ThreatStatus::WIN;
        }
        if (entry->kind == THREAT_ENTRY_NO_WIN && entry->depth >= depth)
            return ThreatStatus::NO_WIN;
    }

    int16_t moves[CELL_NB];
    int     count = 0;
    // The block uses up an attacking move like any other, and must itself make a threat or Defend
    // returns NO_WIN.
    if (p.fiveCount[D] == 1)
        moves[count++] = p.five[D][0];  // the defender's four must be blocked first
    else
        count = GenerateAttacks<A>(ply, moves);
    bool unknown = false;
    for (int i = 0; i < count; ++i) {
        Put(ply, moves[i], A);
        // Depth counts attacking moves only: it drops here and Defend passes it on unchanged.
        const ThreatStatus status = Defend<A>(ply + 1, depth - 1);
        TakeBack(ply);
        if (status == ThreatStatus::WIN) {
            TakeLine(ply, moves[i]);
            table.Store(key, THREAT_ENTRY_WIN, uint8_t(depth), moves[i],
                uint16_t(std::min(p.plies, 65535)));
            return ThreatStatus::WIN;
        }
        if (status == ThreatStatus::UNKNOWN) {
            // Another move may still win, so the loop goes on unless the search was stopped; the
            // doubt only forbids calling the position refuted.
            unknown = true;
            if (stopped)
                return ThreatStatus::UNKNOWN;
        }
    }
    if (unknown)
        return ThreatStatus::UNKNOWN;
    // Also reached when there was no move to try.
    table.Store(key, THREAT_ENTRY_NO_WIN, uint8_t(depth), -1, 0);
    return ThreatStatus::NO_WIN;
}

template<Colour A>
bool ThreatSolver::DefenderWinsByFours(int ply) {
    constexpr Colour D = Opponent(A);
    if (plies[ply].fiveCount[D] == 0 && !HasFour<D>(ply))
        return false;
    // Fours only, so the nested Defend returns before it could call this method again. The mode
    // can be put back to a constant because Defend comes here only when threes are searched.
    // Attack works on the same ply and leaves its line and plies at zero unless it wins, so Defend
    // can go on using them.
    mode                      = ThreatMode::FOURS;
    const ThreatStatus status = Attack<D>(ply, DEFENDER_FOURS_DEPTH);
    mode                      = ThreatMode::FOURS_AND_THREES;
    return status == ThreatStatus::WIN;
}

template<Colour A>
ThreatStatus ThreatSolver::Defend(int ply, int depth) {
    constexpr Colour D = Opponent(A);
    Ply&             p = plies[ply];
    p.line[0]          = 0;
    p.plies            = 0;
    ++nodes;
    if (p.fiveCount[D])
        return ThreatStatus::NO_WIN;  // the defender makes five first
    if (p.fiveCount[A] >= 2) {
        // The defender blocks the first point and the attacker makes five on the second.
        p.line[0] = 2;
        p.line[1] = p.five[A][0];
        p.line[2] = p.five[A][1];
        p.plies   = 2;
        return ThreatStatus::WIN;
    }
    int16_t replies[CELL_NB];
    int     count = 0;
    if (p.fiveCount[A] == 1)
        replies[count++] = p.five[A][0];
    else if (mode == ThreatMode::FOURS)
        return ThreatStatus::NO_WIN;
    else if (DefenderWinsByFours<A>(ply))
        return ThreatStatus::NO_WIN;  // a three leaves the defender time for its own fours
    else if ((count = Defences<A>(ply, replies)) < 0)
        return ThreatStatus::NO_WIN;  // the attacker threatens nothing: the defender is free
    if (ply + 2 > THREAT_PLY_NB)
        return ThreatStatus::UNKNOWN;

    bool unknown = false;
    for (int i = 0; i < count; ++i) {
        Put(ply, replies[i], D);
        const ThreatStatus status = Attack<A>(ply + 1, depth);
        TakeBack(ply);
        // One reply that holds is enough to refute the attack.
        if (status == ThreatStatus::NO_WIN)
            return ThreatStatus::NO_WIN;
        if (status == ThreatStatus::UNKNOWN) {
            unknown = true;
            if (stopped)
                return ThreatStatus::UNKNOWN;
            continue;
        }
        // A won child has at least one ply, so the first reply always sets the line; of equally
        // long defences the earlier one stays.
        if (plies[ply + 1].plies + 1 > p.plies)
            TakeLine(ply, replies[i]);  // the longest defence is the line shown
    }
    // There was at least one reply, so WIN never comes from an empty loop.
    return unknown ? ThreatStatus::UNKNOWN : ThreatStatus::WIN;
}

template<Colour A>
ThreatResult ThreatSolver::Run(const ThreatLimits& limits) {
    ThreatResult result;
    StartPly(*engine);
    ThreatStatus status = ThreatStatus::NO_WIN;
    if (mode == ThreatMode::FOURS) {
        status = Attack<A>(0, limits.depth);
    } else {
        // Depth 0 only asks for a five on the board.
        for (int depth = 0; depth <= limits.depth; ++depth) {
            status = Attack<A>(0, depth);
            // UNKNOWN ends the deepening as well as WIN does.
            if (status != ThreatStatus::NO_WIN)
                break;
        }
    }
    result.status = status;
    result.nodes  = nodes;
    if (status == ThreatStatus::WIN) {
        std::memcpy(result.line, plies[0].line, sizeof result.line);
        result.move  = plies[0].line[1];
        result.plies = plies[0].plies;
    }
    return result;
}

ThreatResult ThreatSolver::Solve(
    Engine& e, Colour attacker, ThreatMode searchMode, const ThreatLimits& limits) {
    engine                    = &e;
    mode                      = searchMode;
    limit                     = limits;
    // At most 31 attacking moves: with their replies they make 62 stones and the five is the 63rd,
    // within THREAT_PLY_NB. The depth also fits the table's uint8_t.
    limit.depth               = std::clamp(limits.depth, 0, THREAT_PLY_NB / 2 - 1);
    nodes                     = 0;
    stopped                   = false;
    const ThreatResult result = attacker == BLACK ? Run<BLACK>(limit) : Run<WHITE>(limit);
    totalNodes += result.nodes;
    return result;
}

}  // namespace pentad
