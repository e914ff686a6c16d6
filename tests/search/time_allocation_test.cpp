// The time share: the expected game length from the Poisson model, and the deadline it gives.

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

#include "search/time_allocation.h"

namespace pentad {
namespace {

// E = (lambda - S) / (1 - P) as written, in double precision: exact enough up to m = 67.
int32_t DirectExpectedOwnMoves(int m) {
    const double lambda = 25;
    double       p = std::exp(-lambda), s = 0, total = 0;
    for (int i = 0; i <= m; ++i) {
        if (i > 0)
            p *= lambda / i;
        s += i * p;
        total += p;
    }
    return int32_t(std::floor((lambda - s) / (1 - total) + 0.5));
}

TEST(TimeAllocation, ExpectedMovesFollowTheTable) {
    struct Case {
        int m, k, divisor;
    };

    const Case cases[] = {{0, 25, 26}, {5, 25, 21}, {10, 25, 16}, {16, 25, 10}, {17, 26, 10},
        {19, 26, 8}, {20, 27, 8}, {25, 29, 5}, {28, 32, 5}, {29, 32, 4}, {36, 39, 4}, {37, 39, 3},
        {50, 52, 3}, {67, 69, 3}, {73, 74, 2}, {75, 76, 2}, {100, 101, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(ExpectedOwnMoves(c.m), c.k) << "m " << c.m;
        EXPECT_EQ(ExpectedOwnMoves(c.m) + 1 - c.m, c.divisor) << "m " << c.m;
    }
    for (int m = 0; m <= 67; ++m)
        EXPECT_EQ(ExpectedOwnMoves(m), DirectExpectedOwnMoves(m)) << "m " << m;
    // Past the table, where the direct form has lost its digits: K never falls as m grows, the
    // divisor never drops below 2, and from m = 73 on it is exactly 2.
    for (int m = 1; m <= 200; ++m) {
        EXPECT_GE(ExpectedOwnMoves(m), ExpectedOwnMoves(m - 1)) << "m " << m;
        EXPECT_GE(ExpectedOwnMoves(m) + 1 - m, 2) << "m " << m;
        if (m >= 73) {
            EXPECT_EQ(ExpectedOwnMoves(m) + 1 - m, 2) << "m " << m;
        }
    }
}

TEST(TimeAllocation, DeadlineIsTheSmallerOfShareAndMoveLimit) {
    struct Case {
        int32_t stones, moveTimeLimit, matchTimeLeft, deadline;
    };

    constexpr int32_t MAX     = std::numeric_limits<int32_t>::max();
    constexpr int32_t MIN     = std::numeric_limits<int32_t>::min();
    const Case        cases[] = {
               {1, 30, 180000, 6923},  // 180000 / 26
               {20, 30, 180000, 11250},
               {50, 30, 180000, 29500},  // share 36000, capped by 30 s less the margin
               {0, 5, 1000000, 4500},
               {1, 30, 180, 6},  // the initial 180 when timeouts.dat lacks its second number
               {150, 30, 40000, 20000},  // m = 75: divisor 2
               {1, 0, 180000, -500},     // no time: the deadline has passed already
               {1, 30, -2600, -100},     // division truncates toward zero
               {1, MAX, MAX, MAX / 26},  // the per-move limit in 64 bits does not wrap
               {1, MIN, 0, MIN},         // clamped, not wrapped
    };
    auto e = std::make_unique<Engine>();
    for (const auto& c : cases) {
        e->MoveList[0]   = int16_t(c.stones);
        e->MoveTimeLimit = c.moveTimeLimit;
        e->MatchTimeLeft = c.matchTimeLeft;
        AllocateTime(*e);
        EXPECT_EQ(e->Deadline, c.deadline)
            << c.stones << " stones, " << c.moveTimeLimit << " s, " << c.matchTimeLeft << " ms";
    }
}

// A manager that gives the per-move limit in milliseconds sets it, and its margin, directly.
TEST(TimeAllocation, MillisecondLimitAndItsMargin) {
    struct Case {
        int32_t stones, moveLimitMs, margin, matchTimeLeft, deadline;
    };

    constexpr int32_t MAX     = std::numeric_limits<int32_t>::max();
    const Case        cases[] = {
               {1, 1000, 500, 180000, 500},
               {50, 5000, 500, 120000, 4500},  // the game share, 24000, passes the move limit
               {50, 30000, 500, 120000, 24000}, {1, 200, 20, 180000, 180},
               {1, 0, 0, MAX, 0},           // as fast as possible: the first iteration, cut short
               {1, -1, 500, 180000, 6923},  // no millisecond limit: the 30 s of MoveTimeLimit
    };
    auto e = std::make_unique<Engine>();
    for (const auto& c : cases) {
        e->MoveList[0]   = int16_t(c.stones);
        e->MoveLimitMs   = c.moveLimitMs;
        e->MoveMarginMs  = c.margin;
        e->MatchTimeLeft = c.matchTimeLeft;
        AllocateTime(*e);
        EXPECT_EQ(e->Deadline, c.deadline) << c.stones << " stones, " << c.moveLimitMs << " ms";
    }
}

}  // namespace
}  // namespace pentad
