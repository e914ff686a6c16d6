// The empty board and the scores derived from the level weights: class scores, and cell scores
// summed from scratch (the incremental updates keep them afterwards).

#include "board/geometry.h"
#include "board/stones.h"

namespace pentad {

namespace {

// Deliberate 16-bit wrap: both levels' weights are summed in 16 bits (unsigned, so no int
// overflow whatever the weights).
void BuildClassScores(Engine& e) {
    for (int code = 0; code < CODE_NB; ++code) {
        const int      cls   = e.ClassTable[code];
        const uint16_t score = uint16_t(
            uint32_t(e.LevelWeight[Level(cls)]) + uint32_t(e.LevelWeight[SecondaryLevel(cls)]));
        e.ClassScoreBlack[code] = score;
        e.ClassScoreWhite[code] = score;
    }
}

// Own chances count twice, blocking the opponent once; summed modulo 2^16.
template<Colour Us>
uint16_t CellScoreFromCodes(Engine& e, int c) {
    constexpr Colour Them = Opponent(Us);
    int              own = 0, their = 0;
    for (int d = 0; d < DIRECTION_NB; ++d) {
        own += ClassScores<Us>(e)[LineCodes<Us>(e)[c][d]];
        their += ClassScores<Them>(e)[LineCodes<Them>(e)[c][d]];
    }
    return uint16_t(their + 2 * own);
}

void ScoreCell(Engine& e, int c) {
    e.CellScoreBlack[c] = CellScoreFromCodes<BLACK>(e, c);
    e.CellScoreWhite[c] = CellScoreFromCodes<WHITE>(e, c);
}

// The first position beyond an edge reads as an opponent stone (digit value 2) in both views;
// positions farther out read as empty.
uint16_t EdgeCode(int backwardSpan, int forwardSpan) {
    int code = 0;
    if (backwardSpan <= 3)
        code += 2 * DigitWeight[4 + backwardSpan];
    if (forwardSpan <= 3)
        code += 2 * DigitWeight[3 - forwardSpan];
    return uint16_t(code);
}

}  // namespace

void ResetBoard(Engine& e) {
    BuildClassScores(e);
    for (int c = 0; c < CELL_NB; ++c) {
        e.BlackProfileValid[c] = 0;
        e.WhiteProfileValid[c] = 0;
        if (!IsOnBoard(e, c)) {
            // Scores of 0, like an occupied cell's, keep it out of every scan, pick and sample.
            e.Board[c] = OFF_BOARD;
            for (int d = 0; d < DIRECTION_NB; ++d)
                e.LineCodeBlack[c][d] = e.LineCodeWhite[c][d] = 0;
            e.CellScoreBlack[c] = e.CellScoreWhite[c] = 0;
            continue;
        }
        e.Board[c] = EMPTY;
        for (int d = 0; d < DIRECTION_NB; ++d) {
            const uint16_t code   = EdgeCode(e.BackwardSpan[c][d], e.ForwardSpan[c][d]);
            e.LineCodeBlack[c][d] = code;
            e.LineCodeWhite[c][d] = code;
        }
        ScoreCell(e, c);
    }
}

void RescoreCells(Engine& e) {
    BuildClassScores(e);
    for (int c = 0; c < CELL_NB; ++c)
        if (e.Board[c] == EMPTY)
            ScoreCell(e, c);
}

}  // namespace pentad
