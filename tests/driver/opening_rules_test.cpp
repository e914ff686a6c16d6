// The opening rules: the book flag and the second-move bonuses with their draw order.

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "board/random.h"
#include "book/book.h"
#include "driver/opening_rules.h"

namespace pentad {
namespace {

constexpr uint32_t SEED = 12345;

// An engine with the built-in book, a fixed seed and no stones.
std::unique_ptr<Engine> BareEngine() {
    auto e = std::make_unique<Engine>();
    LoadBook(*e, EmbeddedBook(), EmbeddedBookSize());
    SetRandomSeed(*e, SEED);
    for (auto& bias : e->OpeningBias)
        bias = 1;  // stale values from an earlier move must go
    e->MoveList[0] = 0;
    e->MoveNumber  = 1;
    return e;
}

// Callers add each colour's stones in increasing cell order, as the turn driver records them:
// Black's i-th stone at entry 2i - 1, White's at entry 2i.
void AddStone(Engine& e, int x, int y, Colour colour) {
    const int cell = CellOf(x, y);
    e.Board[cell]  = colour;
    int i          = 0;
    for (int c = 0; c < CELL_NB; ++c)
        i += e.Board[c] == colour;
    e.MoveList[colour == BLACK ? 2 * i - 1 : 2 * i] = int16_t(cell);
    ++e.MoveList[0];
    ++e.MoveNumber;
}

// The generator, recomputed here: state * 1103515245 + 12345, the upper sixteen bits.
struct Generator {
    uint32_t state;

    int Next() { return int((state = state * 1103515245u + 12345u) >> 16); }
};

struct Bonus {
    int dx, dy, modulus, base;
};

// The blocks in draw order.
const Bonus UP_LEFT{-1, -1, 350, 150}, UP{0, -1, 200, 150}, LEFT{-1, 0, 200, 550};
const Bonus DOWN_RIGHT{1, 1, 350, 150}, DOWN{0, 1, 200, 150}, RIGHT{1, 0, 200, 150};
const Bonus UP_RIGHT{1, -1, 350, 150}, DOWN_LEFT{-1, 1, 350, 150};

void ExpectBonuses(const Engine& e, int x, int y, const std::vector<Bonus>& bonuses) {
    std::vector<int> expected(CELL_NB, 0);
    Generator        generator{SEED};
    for (const auto& b : bonuses)
        expected[CellOf(x + b.dx, y + b.dy)] = generator.Next() % b.modulus + b.base;
    for (int cell = 0; cell < CELL_NB; ++cell)
        EXPECT_EQ(e.OpeningBias[cell], expected[cell])
            << "stone (" << x << "," << y << "), cell (" << XOf(cell) << "," << YOf(cell) << ")";
    EXPECT_EQ(e.RandomSeed, generator.state) << "draws for (" << x << "," << y << ")";
    EXPECT_EQ(e.BookHit, 0);
}

TEST(OpeningRules, SecondMoveBonusesByBlockInDrawOrder) {
    struct Case {
        int                x, y;
        std::vector<Bonus> bonuses;
    };

    const std::vector<Bonus> all = {
        UP_LEFT, UP, LEFT, DOWN_RIGHT, DOWN, RIGHT, UP_RIGHT, DOWN_LEFT};
    const Case cases[] = {
        {9, 9, all},
        {3, 3, {DOWN_RIGHT, DOWN, RIGHT}},
        {15, 15, {UP_LEFT, UP, LEFT}},
        {3, 15, {UP_RIGHT}},
        {12, 7, all},
        {13, 7, {UP_LEFT, UP, LEFT, DOWN_LEFT}},
        {7, 12, all},
        {6, 13, {UP_RIGHT}},
    };
    for (const auto& c : cases) {
        auto e = BareEngine();
        AddStone(*e, c.x, c.y, BLACK);
        ApplyOpeningRules(*e);
        ExpectBonuses(*e, c.x, c.y, c.bonuses);
    }
}

TEST(OpeningRules, SingleStoneThatBecameWhiteActsAsCellZero) {
    // After the colour exchange the only stone is White: MoveList element 1 was never written.
    auto e = BareEngine();
    AddStone(*e, 9, 9, WHITE);
    ASSERT_EQ(e->MoveList[1], 0);
    ApplyOpeningRules(*e);
    ExpectBonuses(*e, 0, 0, {DOWN_RIGHT, DOWN, RIGHT});
}

TEST(OpeningRules, BookReplyOnAnEmptyCellSetsTheFlagAndDrawsOnce) {
    auto e = BareEngine();
    AddStone(*e, 8, 8, WHITE);
    AddStone(*e, 9, 9, BLACK);
    ApplyOpeningRules(*e);
    EXPECT_EQ(e->BookHit, 1);
    Generator generator{SEED};
    generator.Next();
    EXPECT_EQ(e->RandomSeed, generator.state);
    for (int cell = 0; cell < CELL_NB; ++cell)
        ASSERT_EQ(e->OpeningBias[cell], 0) << cell;
}

TEST(OpeningRules, NoBookHitWithoutAnEmptyReply) {
    // A damaged book whose reply lies on White's stone, and a position the book does not know.
    const uint8_t onStone[] = {3, 0x88, 0x77, 0x77, 255};

    struct Case {
        const uint8_t* book;
        size_t         size;
        int            whiteX, whiteY;
    };

    const Case cases[] = {
        {onStone, sizeof onStone, 8, 8},
        {EmbeddedBook(), EmbeddedBookSize(), 3, 3},
    };
    for (const auto& c : cases) {
        auto e = BareEngine();
        LoadBook(*e, c.book, c.size);
        AddStone(*e, c.whiteX, c.whiteY, WHITE);
        AddStone(*e, 9, 9, BLACK);
        ApplyOpeningRules(*e);
        EXPECT_EQ(e->BookHit, 0);
        EXPECT_EQ(e->RandomSeed, SEED);
        for (int cell = 0; cell < CELL_NB; ++cell)
            ASSERT_EQ(e->OpeningBias[cell], 0) << cell;
    }
}

}  // namespace
}  // namespace pentad
