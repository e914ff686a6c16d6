// Cell summaries: profile sort orders of both colours, the cache, the combined class pair and the
// four test.

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <random>

#include "board/position_oracle.h"
#include "board/stones.h"
#include "patterns/cell_summary.h"
#include "support/test_position.h"

namespace pentad {
namespace {

// Cell 210 gets codes 1..4 in directions 0..3, and the class table says what they are.
void SetClasses(Engine& e, const int (&classes)[4]) {
    // Both colours get the same codes, so their sorted classes must agree and any difference
    // between the two profiles comes from the tie order alone.
    for (int d = 0; d < 4; ++d) {
        e.ClassTable[d + 1]     = uint8_t(classes[d]);
        e.LineCodeBlack[210][d] = uint16_t(d + 1);
        e.LineCodeWhite[210][d] = uint16_t(d + 1);
    }
}

TEST(CellSummary, ProfileSortAndTieOrders) {
    auto e = test::HandBuiltEngine(1, false);

    struct Case {
        int classes[4];  // by direction 0..3
        int sorted[4];
        int blackDirections[4];
        int whiteDirections[4];
    };

    // Classes sort upwards, and equal classes keep a fixed order of directions: 2, 3, 1, 0 for
    // Black and 0, 1, 2, 3 for White. In the third row the 34s lie in directions 2 and 3, which
    // both colours list as 2, 3; the 78s in directions 0 and 1 come out as 1, 0 for Black and 0, 1
    // for White.
    const Case cases[] = {
        {{56, 12, 99, 34}, {12, 34, 56, 99}, {1, 3, 0, 2}, {1, 3, 0, 2}},
        {{78, 78, 78, 78}, {78, 78, 78, 78}, {2, 3, 1, 0}, {0, 1, 2, 3}},
        {{78, 78, 34, 34}, {34, 34, 78, 78}, {2, 3, 1, 0}, {2, 3, 0, 1}},
        {{29, 29, 99, 0}, {0, 29, 29, 99}, {3, 1, 0, 2}, {3, 0, 1, 2}},
        {{99, 44, 44, 44}, {44, 44, 44, 99}, {2, 3, 1, 0}, {1, 2, 3, 0}},
    };
    for (const auto& c : cases) {
        SetClasses(*e, c.classes);
        // SetClasses leaves the valid flags alone, so the profiles are computed directly;
        // CurrentProfile could hand back those of the previous case.
        ProfileBlack(*e, 210);
        ProfileWhite(*e, 210);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(e->BlackProfile[210].Class[i], c.sorted[i]) << c.classes[0] << " i" << i;
            EXPECT_EQ(e->WhiteProfile[210].Class[i], c.sorted[i]) << c.classes[0] << " i" << i;
            EXPECT_EQ(e->BlackProfile[210].Direction[i], c.blackDirections[i]) << c.classes[0];
            EXPECT_EQ(e->WhiteProfile[210].Direction[i], c.whiteDirections[i]) << c.classes[0];
        }
    }
}

// The profile operations read their own colour's codes.
TEST(CellSummary, ProfilesReadTheirColoursCodes) {
    auto e           = test::HandBuiltEngine(1, false);
    e->ClassTable[1] = 12;
    e->ClassTable[2] = 56;
    // With one code in all four directions, Class[0] tells which colour's codes were read,
    // whatever the tie order.
    for (int d = 0; d < 4; ++d) {
        e->LineCodeBlack[210][d] = 1;
        e->LineCodeWhite[210][d] = 2;
    }
    ProfileBlack(*e, 210);
    ProfileWhite(*e, 210);
    EXPECT_EQ(e->BlackProfile[210].Class[0], 12);
    EXPECT_EQ(e->WhiteProfile[210].Class[0], 56);
}

TEST(CellSummary, CachedProfilesFollowTheValidFlags) {
    auto e = test::HandBuiltEngine(2, false);
    // These reads set both flags, without which the clearing by PlaceStone below would not show.
    CurrentProfile<BLACK>(*e, 211);
    CurrentProfile<WHITE>(*e, 211);
    EXPECT_EQ(e->BlackProfileValid[211], 1);
    EXPECT_EQ(e->WhiteProfileValid[211], 1);
    // One white stone on the neighbouring cell must clear the flags of both colours, since it
    // changes the lines of either.
    PlaceStone(*e, 210, WHITE);
    EXPECT_EQ(e->BlackProfileValid[211], 0);
    EXPECT_EQ(e->WhiteProfileValid[211], 0);
    const Profile& p = CurrentProfile<BLACK>(*e, 211);
    EXPECT_EQ(e->BlackProfileValid[211], 1);
    const Profile want = test::SlowProfile(*e, 211, BLACK);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.Class[i], want.Class[i]);
        EXPECT_EQ(p.Direction[i], want.Direction[i]);
    }
    EXPECT_EQ(p.Combined, want.Combined);
    // A reader never recomputes behind a set flag.
    e->BlackProfile[211].Class[0] = 77;
    EXPECT_EQ(CurrentProfile<BLACK>(*e, 211).Class[0], 77);
}

// Batches of one to eight cells give each cell the profile of the slow recomputation and leave
// every other profile alone, for any class byte (0 .. 255) and both tie orders.
TEST(CellSummary, BatchedProfilesMatchTheSlowRecomputation) {
    auto          e = std::make_unique<Engine>();
    std::mt19937  rng(7);
    // Directions 5 to 8 lie outside 0..3, so no computed profile can equal this filler and a stray
    // write shows up.
    const Profile untouched{{1, 2, 3, 4}, {5, 6, 7, 8}, 9};
    for (int round = 0; round < 2000; ++round) {
        // Few distinct classes in some rounds, so that ties between directions are common.
        const int classes = round % 2 == 0 ? 256 : 3;
        // The product runs left to right: 256 classes give every byte value, 3 classes give only
        // 0, 85 and 170.
        for (auto& cls : e->ClassTable)
            cls = uint8_t(rng() % classes * (256 / classes));
        for (int c = 0; c < CELL_NB; ++c)
            for (int d = 0; d < DIRECTION_NB; ++d) {
                e->LineCodeBlack[c][d] = uint16_t(rng() % CODE_NB);
                e->LineCodeWhite[c][d] = uint16_t(rng() % CODE_NB);
            }
        std::fill(std::begin(e->BlackProfile), std::end(e->BlackProfile), untouched);
        std::fill(std::begin(e->WhiteProfile), std::end(e->WhiteProfile), untouched);

        int32_t   cells[PROFILE_BATCH];
        const int n = 1 + int(rng() % PROFILE_BATCH);
        // The cells of a batch are distinct: a cell is drawn again while it equals one of the j
        // before it.
        for (int j = 0; j < n; ++j) {
            do
                cells[j] = int32_t(rng() % CELL_NB);
            while (std::find(cells, cells + j, cells[j]) != cells + j);
        }
        // The colour changes every two rounds and the class range every round, so each colour
        // meets both ranges.
        const Colour us = round % 4 < 2 ? BLACK : WHITE;
        if (us == BLACK)
            ComputeProfiles<BLACK>(*e, cells, n);
        else
            ComputeProfiles<WHITE>(*e, cells, n);

        const Profile* profiles = us == BLACK ? e->BlackProfile : e->WhiteProfile;
        for (int c = 0; c < CELL_NB; ++c) {
            const bool    inBatch = std::find(cells, cells + n, c) != cells + n;
            const Profile want    = inBatch ? test::SlowProfile(*e, c, us) : untouched;
            // The comparison takes in Class, Direction and Combined at once.
            ASSERT_EQ(std::memcmp(&profiles[c], &want, sizeof want), 0)
                << "round " << round << " cell " << c << " batch of " << n;
        }
    }
}

TEST(CellSummary, CombinedClass) {
    struct Case {
        int best, second, pair;
    };

    // Each expected pair is the smaller of the best class and the number made of both tens digits.
    // For 29 and 34 that number is 23, which is below 29; for 24 and 99 it is 29, so 24 stays.
    const Case cases[] = {
        {29, 34, 23},
        {34, 39, 33},
        {29, 56, 25},
        {12, 29, 12},
        {24, 99, 24},
        {0, 0, 0},
        {45, 56, 45},
        {49, 56, 45},
        {78, 78, 77},
        {99, 99, 99},
    };
    for (const auto& c : cases) {
        // The classes must ascend as in a real profile, so the two unused places hold 99, the
        // highest class here.
        Profile p{{uint8_t(c.best), uint8_t(c.second), 99, 99}, {0, 1, 2, 3}, 0};
        EXPECT_EQ(CombinedClass(p), c.pair) << c.best << "," << c.second;
    }
}

TEST(CellSummary, HasFourThreat) {
    auto e = test::StartedEngine();
    ASSERT_TRUE(e);
    for (int c = 0; c < 400; ++c)
        ASSERT_TRUE(
            !HasFourThreat(*e, CellIndex(c), BLACK) && !HasFourThreat(*e, CellIndex(c), WHITE))
            << c;
    for (CellIndex c : {CellIndex(210), CellIndex(211), CellIndex(212)})
        PlaceStone(*e, c, BLACK);
    // Either cell extends 210..212 to four adjacent stones, but only for Black: White has no
    // stones there to build on.
    for (CellIndex c : {CellIndex(209), CellIndex(213)}) {
        EXPECT_EQ(HasFourThreat(*e, c, BLACK), 1) << c;
        EXPECT_EQ(HasFourThreat(*e, c, WHITE), 0) << c;
    }
    EXPECT_EQ(HasFourThreat(*e, 214, BLACK), 1);  // x x x . x
    // The five cells 211..215 would hold just three black stones, one short of a four.
    EXPECT_EQ(HasFourThreat(*e, 215, BLACK), 0);
    // Cell 230 lies one row below 210, and no line through it holds more than one of the three
    // stones.
    EXPECT_EQ(HasFourThreat(*e, 230, BLACK), 0);
}

}  // namespace
}  // namespace pentad
