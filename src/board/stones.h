#pragma once
// Putting and taking off stones with incremental upkeep of line codes, cell scores, window
// counts and the position key; codes-only trial stones for the detectors.

#include "board/engine.h"

namespace pentad {

// colour 1 or 2 puts a stone on an empty cell; colour 0 takes off the stone standing there.
void PlaceStone(Engine& e, CellIndex cell, int32_t colour);
void RemoveStone(Engine& e, CellIndex cell);

// Full updates (codes, scores, windows); they do not touch Board, the cell's own scores or the key.
void AddStoneBlack(Engine& e, CellIndex cell);
void AddStoneWhite(Engine& e, CellIndex cell);
void RemoveStoneBlack(Engine& e, CellIndex cell);
void RemoveStoneWhite(Engine& e, CellIndex cell);

// Codes-only updates for hypothetical stones; the caller sets Board itself.
void AddTrialBlack(Engine& e, CellIndex cell);
void AddTrialWhite(Engine& e, CellIndex cell);
void RemoveTrialBlack(Engine& e, CellIndex cell);
void RemoveTrialWhite(Engine& e, CellIndex cell);

// Colour-generic forms for code written once on the colour.
template<Colour C>
void AddTrial(Engine& e, CellIndex cell);
template<Colour C>
void RemoveTrial(Engine& e, CellIndex cell);

void ResetBoard(Engine& e);
void RescoreCells(Engine& e);
void InitZobristKeys(Engine& e);

}  // namespace pentad
