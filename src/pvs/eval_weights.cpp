// The hand-set values: a value per line pattern summed over a cell's four lines, a bonus per
// threat class, and the threat mix from what each side can do next.

#include "pvs/eval_weights.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace pentad {

namespace {

// A line pattern's worth on an empty cell, and a threat class's on top.
constexpr int16_t PATTERN_VALUE[LINE_PATTERN_NB] = {
    0, 0, 1, 2, 4, 10, 12, 14, 12, 30, 40, 30, 120, 200};
constexpr int16_t THREAT_VALUE[THREAT_CLASS_NB] = {
    0, 5, 8, 25, 30, 40, 70, 200, 40, 80, 300, 400, 400};

// Move ordering: making a threat, and taking the opponent's cell.
constexpr int16_t ATTACK_SCORE[THREAT_CLASS_NB] = {
    0, 80, 100, 250, 300, 700, 1000, 2500, 600, 1200, 5000, 10000, 30000};
constexpr int16_t DEFEND_SCORE[THREAT_CLASS_NB] = {
    0, 50, 60, 150, 200, 500, 700, 2000, 200, 400, 4000, 8000, 20000};

// The mover's next threat is worth more than the other side's: the mover plays it first.
constexpr int16_t MOVER_LEVEL_VALUE[THREAT_LEVEL_NB] = {0, 40, 100, 400, 800, 1500};
constexpr int16_t OTHER_LEVEL_VALUE[THREAT_LEVEL_NB] = {0, -10, -40, -100, -120, -150};

EvalWeights MakeHandSet() {
    EvalWeights w{};
    const auto& codes = CellCodes();
    for (int code = 0; code < CELL_CODE_NB; ++code) {
        int patternSum = 0;
        for (int d = 0; d < DIRECTION_NB; ++d)
            patternSum += PATTERN_VALUE[codes.patterns[code][d]];
        const int threat = codes.threat[code];
        w.own[code]      = int16_t(patternSum + THREAT_VALUE[threat]);
        // The mover plays first: its cells count a little more. Counted the same, the search
        // scored 48 / 200, -200 (-251 .. -156); at 3/4, 91 / 200, -31 (-74 .. +10).
        w.other[code] = int16_t((patternSum + THREAT_VALUE[threat]) * 7 / 8);
        // Held within 16 bits: a cell with several fives would wrap round to a low score.
        w.attackScore[code] = int16_t(std::min(ATTACK_SCORE[threat] + 4 * patternSum, INT16_MAX));
        w.defendScore[code] = int16_t(std::min(DEFEND_SCORE[threat] + 3 * patternSum, INT16_MAX));
    }
    for (int mover = 0; mover < THREAT_LEVEL_NB; ++mover)
        for (int other = 0; other < THREAT_LEVEL_NB; ++other) {
            int value = MOVER_LEVEL_VALUE[mover] + OTHER_LEVEL_VALUE[other];
            // A double three wins only when the other side has no four to break it with.
            if (mover == LEVEL_DOUBLE_F3 && other >= LEVEL_B4)
                value -= 200;
            w.threatMix[mover][other] = int16_t(value);
        }
    return w;
}

}  // namespace

const EvalWeights& HandSetWeights() {
    static const std::unique_ptr<EvalWeights> weights =
        std::make_unique<EvalWeights>(MakeHandSet());
    return *weights;
}

// The fitted tables are the default since round 3's matches (docs/evaluation.md): against the
// hand-set ones 138 / 227, +77 (+33 .. +123), at 1 s / 30 s and 65 / 100, +108 (+42 .. +181), at
// 5 s / 120 s; against Rapfi 9 / 120 at 500 ms a move (hand-set 4 / 120) and 22 / 120 at a quarter
// of the time at 5 s / 120 s (hand-set 16 / 120); against the budgeted search 76 / 200 at 1 s /
// 30 s (hand-set 60 / 200). Since round 6 they are fitted to the games of Pentad's matches too:
// against the budgeted search at 1 s / 30 s, openings 1 to 300, 343 / 600 where round 3's scored
// 292 / 600, and at 5 s / 120 s 112 / 200, +42 (+0 .. +85), on the first 100; against Rapfi at a
// sixteenth of the time at 1 s / 30 s, openings 1 to 300, 382 / 600 where round 3's scored 343 /
// 600, by opening pair +39 games (+10 .. +68). A build configured without PENTAD_FITTED_WEIGHTS
// reads the hand-set.
#ifdef PENTAD_FITTED_WEIGHTS
const EvalWeights& ActiveWeights() { return FittedWeights(); }
#else
const EvalWeights& ActiveWeights() { return HandSetWeights(); }
#endif

}  // namespace pentad
