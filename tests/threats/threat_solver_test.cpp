// The threat solver against the slow plain search on random positions, its lines replayed against
// every defence, positions where the defender's own fours decide, and wins of strong engines'
// games.

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>

#include "board/position_oracle.h"
#include "board/stones.h"
#include "driver/engine_setup.h"
#include "search/search_setup.h"
#include "support/test_position.h"
#include "threats/plain_threats.h"
#include "threats/threat_solver.h"

namespace pentad::test {
namespace {

constexpr int SMALL_BOARD = 15;

// Random positions on the small board: stones of both colours, alternately, in a square in the
// middle, without a five. Black is to move when the counts are equal.
struct RandomPosition {
    std::unique_ptr<Engine> engine;
    PlainBoard              plain;
    Colour                  toMove;
};

RandomPosition MakeRandomPosition(std::mt19937& random, int stones, int square) {
    RandomPosition p{StartedEngine(1, SMALL_BOARD), {}, BLACK};
    p.plain.size                              = SMALL_BOARD;
    const int                          corner = (SMALL_BOARD - square) / 2;
    std::uniform_int_distribution<int> coordinate(corner, corner + square - 1);
    for (int placed = 0; placed < stones;) {
        const int x = coordinate(random), y = coordinate(random);
        const int colour = placed % 2 == 0 ? BLACK : WHITE;
        if (p.plain.cell[y][x] || PlainMakesFive(p.plain, x, y, colour))
            continue;
        p.plain.cell[y][x] = int8_t(colour);
        PlaceStone(*p.engine, CellOf(x, y), colour);
        ++placed;
    }
    p.toMove = stones % 2 == 0 ? BLACK : WHITE;
    return p;
}

ThreatLimits Unlimited(int depth, bool nearbyThrees = false) {
    ThreatLimits limits;
    limits.nodes        = 50'000'000;
    limits.depth        = depth;
    limits.nearbyThrees = nearbyThrees;
    return limits;
}

// One solver for the many small searches, made once: its table is large.
ThreatSolver& SharedSolver() {
    static const auto solver = std::make_unique<ThreatSolver>();
    return *solver;
}

// The solver's verdict on the plain search's terms, and a check that it left the position alone.
bool SolverWins(Engine& e, Colour attacker, ThreatMode mode, int depth, bool nearbyThrees = false) {
    const PositionSnapshot before(e);
    ThreatSolver&          solver = SharedSolver();
    solver.NewSearch();
    const ThreatResult result = solver.Solve(e, attacker, mode, Unlimited(depth, nearbyThrees));
    EXPECT_NE(result.status, ThreatStatus::UNKNOWN);
    EXPECT_EQ(CompareSnapshots(before, PositionSnapshot(e), true), "");
    return result.status == ThreatStatus::WIN;
}

struct RandomCase {
    const char* name;
    ThreatMode  mode;
    int         depth;
    int         stones;
    int         square;
    int         positions;
};

class SolverAgainstPlainSearch : public ::testing::TestWithParam<RandomCase> { };

TEST_P(SolverAgainstPlainSearch, AgreesOnEveryPositionForBothAttackers) {
    const RandomCase& c = GetParam();
    std::mt19937      random(20261215);
    int               wins = 0;
    for (int i = 0; i < c.positions; ++i) {
        RandomPosition p = MakeRandomPosition(random, c.stones, c.square);
        for (Colour attacker : {BLACK, WHITE}) {
            const bool threes = c.mode == ThreatMode::FOURS_AND_THREES;
            const bool plain  = PlainWins(p.plain, attacker, threes, c.depth);
            const bool solver = SolverWins(*p.engine, attacker, c.mode, c.depth);
            ASSERT_EQ(solver, plain) << "position " << i << ", attacker " << attacker;
            // Threes only near the last stones find fewer wins, never a false one.
            if (threes && !plain) {
                ASSERT_FALSE(SolverWins(*p.engine, attacker, c.mode, c.depth, true))
                    << "position " << i << ", attacker " << attacker;
            }
            wins += solver;
        }
    }
    // The positions must hold wins as well as refutations, or the comparison proves little.
    EXPECT_GT(wins, c.positions / 10);
    EXPECT_LT(wins, 2 * c.positions - c.positions / 10);
}

INSTANTIATE_TEST_SUITE_P(RandomPositions,
    SolverAgainstPlainSearch,
    ::testing::Values(RandomCase{"FoursDepth4", ThreatMode::FOURS, 4, 18, 7, 300},
        RandomCase{"FoursDepth6Crowded", ThreatMode::FOURS, 6, 26, 7, 150},
        RandomCase{"ThreesDepth2", ThreatMode::FOURS_AND_THREES, 2, 14, 7, 40}),
    [](const auto& param) { return std::string(param.param.name); });

// Replays a proven win against every reply: the attacker's move, then every empty cell for the
// defender, after which the attacker has a five or the solver proves the win again, one attacking
// move shorter, until the five stands.
void ReplayAgainstEveryDefence(Engine& e, Colour attacker, ThreatMode mode, int depth) {
    ThreatSolver& solver = SharedSolver();
    solver.NewSearch();
    const ThreatResult result = solver.Solve(e, attacker, mode, Unlimited(depth));
    ASSERT_EQ(result.status, ThreatStatus::WIN);
    ASSERT_GE(result.line[0], 1);
    ASSERT_EQ(result.move, result.line[1]);
    const CellIndex move = result.move;
    ASSERT_EQ(e.Board[move], EMPTY);
    PlaceStone(e, move, attacker);
    if (!MakesFive(e, move, attacker)) {
        ASSERT_GE(depth, 1);
        for (int cell = 0; cell < CELL_NB; ++cell) {
            if (e.Board[cell] != EMPTY)
                continue;
            PlaceStone(e, CellIndex(cell), Opponent(attacker));
            ASSERT_FALSE(MakesFive(e, cell, Opponent(attacker)))
                << "the defender made five at " << cell << " after " << move;
            ReplayAgainstEveryDefence(e, attacker, mode, depth - 1);
            RemoveStone(e, CellIndex(cell));
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
    RemoveStone(e, move);
}

TEST(ThreatSolver, EveryWinReplaysToAFiveAgainstEveryDefence) {
    std::mt19937 random(7);
    int          replayed = 0;
    for (int i = 0; i < 400 && replayed < 12; ++i) {
        RandomPosition   p     = MakeRandomPosition(random, 16, 7);
        const bool       vct   = i % 2 == 1;
        const int        depth = vct ? 2 : 4;
        const ThreatMode mode  = vct ? ThreatMode::FOURS_AND_THREES : ThreatMode::FOURS;
        if (!SolverWins(*p.engine, p.toMove, mode, depth)
            || SolverWins(*p.engine, p.toMove, ThreatMode::FOURS, 1))
            continue;  // the wins that take more than one four are the telling ones
        ReplayAgainstEveryDefence(*p.engine, p.toMove, mode, depth);
        ASSERT_FALSE(HasFatalFailure()) << "position " << i;
        ++replayed;
    }
    EXPECT_EQ(replayed, 12);
}

// Drawn positions: a double three, a double four, and the defender's four that comes first.
struct DrawnCase {
    const char*                        name;
    std::initializer_list<const char*> rows;
    Colour                             attacker;
    ThreatMode                         mode;
    ThreatStatus                       expected;
    int                                move;   // the winning move, or -1
    int                                plies;  // of the win, or 0
};

// Black's twos cross at 5,5: the stone there makes two open threes.
#define DOUBLE_THREE "", "", "", ".....x", ".....x", "...xx."
// Black's stone at 4,5 makes a four in its row and one in its column.
#define DOUBLE_FOUR "", "....o", "....x", "....x", "....x", "oxxx"

const DrawnCase DRAWN_CASES[] = {
    {"DoubleThreeWinsByThrees",
        {DOUBLE_THREE, "", "", "", "", "", "", "", "", "", "", "", "", "", "o..o..o..o"}, BLACK,
        ThreatMode::FOURS_AND_THREES, ThreatStatus::WIN, CellOf(5, 5), 5},
    {"DoubleThreeIsNoWinByFours",
        {DOUBLE_THREE, "", "", "", "", "", "", "", "", "", "", "", "", "", "o..o..o..o"}, BLACK,
        ThreatMode::FOURS, ThreatStatus::NO_WIN, -1, 0},
    {"DefendersFourComesFirst",
        {DOUBLE_THREE, "", "", "", "", "", "", "", "", "", "", "", "", "", "oooo"}, BLACK,
        ThreatMode::FOURS_AND_THREES, ThreatStatus::NO_WIN, -1, 0},
    {"DoubleFour", {DOUBLE_FOUR, "", "", "", "", "", "", "", "", "", "", "", "", "", "o..o..o..o"},
        BLACK, ThreatMode::FOURS, ThreatStatus::WIN, CellOf(4, 5), 3},
    {"WhiteAttacksToo",
        {DOUBLE_FOUR, "", "", "", "", "", "", "", "", "", "", "", "", "", "o..o..o..o"}, WHITE,
        ThreatMode::FOURS_AND_THREES, ThreatStatus::NO_WIN, -1, 0},
};

TEST(ThreatSolver, DrawnPositions) {
    for (const DrawnCase& c : DRAWN_CASES) {
        auto               e      = EngineWithRows(c.rows);
        auto               solver = std::make_unique<ThreatSolver>();
        const ThreatResult result = solver->Solve(*e, c.attacker, c.mode, Unlimited(8));
        EXPECT_EQ(result.status, c.expected) << c.name;
        EXPECT_EQ(result.move, c.move) << c.name;
        EXPECT_EQ(result.plies, c.plies) << c.name;
        if (c.move >= 0) {
            EXPECT_EQ(result.line[0], c.plies) << c.name;
        }
    }
}

TEST(ThreatSolver, ABudgetTooSmallIsNeverANoWin) {
    std::mt19937 random(11);
    int          stoppedWins = 0;
    for (int i = 0; i < 200; ++i) {
        RandomPosition p = MakeRandomPosition(random, 16, 7);
        auto full = std::make_unique<ThreatSolver>(), small = std::make_unique<ThreatSolver>();
        const ThreatResult proven =
            full->Solve(*p.engine, p.toMove, ThreatMode::FOURS_AND_THREES, Unlimited(3));
        ThreatLimits tight = Unlimited(3);
        tight.nodes        = 3;
        const ThreatResult cut =
            small->Solve(*p.engine, p.toMove, ThreatMode::FOURS_AND_THREES, tight);
        if (proven.status == ThreatStatus::WIN) {
            EXPECT_NE(cut.status, ThreatStatus::NO_WIN) << "position " << i;
        }
        stoppedWins += proven.status == ThreatStatus::WIN && cut.status == ThreatStatus::UNKNOWN;
    }
    EXPECT_GT(stoppedWins, 0);
}

// Positions of games between strong engines where the side to move wins by fours and threes, with
// every winning first move the suite lists, under the limits of the checks before the root search.
struct GamePositionCase {
    const char*                        stones;  // x,y in game order, Black first
    std::initializer_list<const char*> winningMoves;
};

const GamePositionCase GAME_POSITIONS[] = {
    {"9,7 8,9 11,12 10,8 10,7 9,6 8,8 7,9 6,9 7,7 7,10 7,6 5,8 4,7 7,8 6,8 5,10 4,11 5,7 5,9 8,6 "
     "6,5 5,4 5,6 7,4",
        {"4,10", "2,9", "3,8"}},
    {"10,9 11,10 11,12 9,11 7,11 12,10 13,10 9,13 9,10", {"10,12"}},
};

// Plays the proven line; where it ends short of the five (a position the table had proven), the
// solver proves the rest from there, so the whole line is checked stone by stone.
void PlayLineToFive(Engine& e, Colour attacker, const ThreatLimits& limits) {
    ThreatSolver& solver = SharedSolver();
    for (int round = 0; round < THREAT_PLY_NB; ++round) {
        solver.NewSearch();
        const ThreatResult result = solver.Solve(e, attacker, ThreatMode::FOURS_AND_THREES, limits);
        ASSERT_EQ(result.status, ThreatStatus::WIN) << "round " << round;
        ASSERT_GE(result.line[0], 1);
        for (int k = 1; k <= result.line[0]; ++k) {
            const CellIndex cell   = result.line[k];
            const Colour    colour = k % 2 == 1 ? attacker : Opponent(attacker);
            ASSERT_EQ(e.Board[cell], EMPTY) << "stone " << k << " of round " << round;
            PlaceStone(e, cell, colour);
            if (MakesFive(e, cell, colour)) {
                ASSERT_EQ(colour, attacker) << "the defender made five at " << cell;
                return;
            }
        }
    }
    FAIL() << "the line never reached a five";
}

TEST(ThreatSolver, ProvesWinsOfStrongEnginesGames) {
    for (const GamePositionCase& c : GAME_POSITIONS) {
        auto         e        = StartedEngine();
        const Colour attacker = PlaceStoneList(*e, c.stones);
        ThreatLimits limits   = Unlimited(12, true);
        limits.nodes          = 500'000;
        SharedSolver().NewSearch();
        const ThreatResult result =
            SharedSolver().Solve(*e, attacker, ThreatMode::FOURS_AND_THREES, limits);
        ASSERT_EQ(result.status, ThreatStatus::WIN) << c.stones;
        const std::string move =
            std::to_string(XOf(result.move)) + "," + std::to_string(YOf(result.move));
        EXPECT_NE(
            std::find(c.winningMoves.begin(), c.winningMoves.end(), move), c.winningMoves.end())
            << move << " in " << c.stones;
        EXPECT_GE(result.plies, 21);
        PlayLineToFive(*e, attacker, limits);
    }
}

}  // namespace
}  // namespace pentad::test
