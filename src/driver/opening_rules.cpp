// Early-game rules run before the search: the book flag and the second-move bonuses.

#include "driver/opening_rules.h"

#include "board/random.h"
#include "book/book.h"

namespace pentad {

namespace {

// The answer to the first stone of the game: random bonuses on its neighbours, for the root
// search to add to its move scores. Each bonus is a fresh draw, in this order, and replaces the
// entry. The conditions keep every written cell on the board.
void SetSecondMoveBonuses(Engine& e) {
    // Black's first stone; when the single stone became White in the colour normalisation, this
    // entry was never written and holds 0, and the rules apply as for a stone at cell 0.
    const int s = e.MoveList[1];
    if (s < 0 || s >= CELL_NB)
        return;
    // The rules stay 7 cells clear of each edge; `far` is 13 on 20 x 20.
    const int x = XOf(s), y = YOf(s), far = e.BoardSize - 7;
    auto      bonus = [&](int offset, int modulus, int base) {
        e.OpeningBias[s + offset] = int16_t(NextRandom(e) % modulus + base);
    };
    if (x >= 7 && y >= 7) {
        bonus(-21, 350, 150);  // up-left
        bonus(-20, 200, 150);  // up
        bonus(-1, 200, 550);   // left: deliberately 550 to 749, the favoured answer
    }
    if (x < far && y < far) {
        bonus(21, 350, 150);  // down-right
        bonus(20, 200, 150);  // down
        bonus(1, 200, 150);   // right
    }
    if (x < far && y >= 7)
        bonus(-19, 350, 150);  // up-right
    if (x >= 7 && y < far)
        bonus(19, 350, 150);  // down-left
}

}  // namespace

void ApplyOpeningRules(Engine& e) {
    // 1. No bonus unless the second-move rule sets one.
    for (auto& bias : e.OpeningBias)
        bias = 0;

    // 2. The book: a reply on an empty cell marks the position as known; the root search then
    //    keeps its first candidate. The reply cell itself is not used beyond this test.
    if (e.MoveNumber >= 2) {
        const int32_t reply = BookLookup(e);
        if (reply >= 0 && reply < CELL_NB && e.Board[reply] == EMPTY) {
            e.BookHit = 1;
            NextRandom(e);  // deliberate: the draw only advances the generator
        }
    }

    // 3. The answer to the first stone.
    if (e.MoveNumber == 2)
        SetSecondMoveBonuses(e);
}

}  // namespace pentad
