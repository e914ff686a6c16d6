// The engine parameters: the values in force after start-up and what the parameter set writes.

#include <gtest/gtest.h>
#include <memory>

#include "board/position_oracle.h"
#include "driver/parameters.h"
#include "support/test_position.h"

namespace pentad {
namespace {

TEST(Parameters, ValuesInForceAfterStartUp) {
    auto e = test::StartedEngine();
    ASSERT_TRUE(e);
    const int32_t weights[10] = {1000, 500, 185, 165, 81, 63, 13, 2, 1, 0};
    for (int level = 0; level < 10; ++level)
        EXPECT_EQ(e->LevelWeight[level], weights[level]) << level;
    EXPECT_EQ(e->BlockBonus, 185);
    EXPECT_EQ(e->ThreatBonus, 150);
    EXPECT_EQ(e->FourCountWeight, 40);
    EXPECT_EQ(e->SpentFourPenalty, 305);
    EXPECT_EQ(e->DefenceMark, 185);
    EXPECT_EQ(e->BudgetBase, 3);
    EXPECT_EQ(e->RootCandidateCap, 32);
    EXPECT_EQ(e->LeafNoise, 1);
    // The start-up scored the empty board with the start weights; the scores must now be those
    // of the weights in force.
    EXPECT_EQ(test::CheckAgainstBoard(*e), "");
}

TEST(Parameters, TheSetWritesLevelWeightsOneToSevenOnly) {
    auto e            = std::make_unique<Engine>();
    e->LevelWeight[0] = 7;
    e->LevelWeight[8] = 5;
    e->LevelWeight[9] = 3;
    InstallParameters(*e);
    EXPECT_EQ(e->LevelWeight[0], 7);
    EXPECT_EQ(e->LevelWeight[8], 5);
    EXPECT_EQ(e->LevelWeight[9], 3);
    EXPECT_EQ(e->LevelWeight[1], 500);
    EXPECT_EQ(e->LevelWeight[7], 2);
}

}  // namespace
}  // namespace pentad
