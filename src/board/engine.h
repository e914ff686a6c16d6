#pragma once
// The single engine state: plain fixed-size arrays indexed by cell (and direction), grouped by
// subsystem. Every operation of the engine is a free function taking the Engine it works on.
//
// The program has one instance; tests and tools create as many fresh ones as they like
// (std::make_unique<Engine>() gives a zeroed state with the documented start values).
// Nothing here allocates; the transposition table is a separate object the engine points to.

#include <cstdint>

#include "board/types.h"

namespace pentad {

class Clock;
class TranspositionTable;

// --- Geometry -----------------------------------------------------------------------------

struct CellRelationEntry {
    int16_t distance;   // signed steps, a = b + distance * DirectionStep[direction]
    int16_t direction;  // 0..3; NOT_ALIGNED distance and direction 0 when not on a common line
};

constexpr int CELL_WINDOW_CAPACITY = 24;  // at most 20 used: 5 windows per direction

// Coordinate differences between two cells run from -19 to +19.
constexpr int OFFSET_NB = 2 * BOARD_SIZE - 1;

// --- Pattern knowledge ----------------------------------------------------------------------

// A cell's four line classes sorted strongest first, with their directions, and their combined
// class, which the scan reads for every cell it classifies and so is kept with the profile.
struct Profile {
    uint8_t Class[4];
    uint8_t Direction[4];
    uint8_t Combined;
};

constexpr int MASK_ROW_NB = 9;  // rows 1..8 are used; row 0 stays zero so rows read by their number

// --- Analysis -------------------------------------------------------------------------------

constexpr int THREAT_LIST_NB       = 28;
constexpr int THREAT_LIST_CAPACITY = 256;  // [0] count, cells in 1..255
constexpr int SCANNED_CAPACITY     = 256;  // [0] count, cells in 1..255
constexpr int MOVE_SCORE_PLY_NB    = 96;
constexpr int CANDIDATE_CAPACITY   = 401;  // [0] count, up to 400 cells
constexpr int DEFENCE_CAPACITY     = 400;  // [0] count, up to 399 cells

// The record through which the search passes a node to the analysis.
struct AnalysisRequest {
    int32_t   Side;        // colour to move; selects AnalyseBlack or AnalyseWhite
    int64_t   Budget;      // node budget set by the search
    int32_t   Ply;         // 0 for the root
    int16_t*  Candidates;  // caller's list: [0] count, room for 401 entries
    uint16_t* Counters;    // caller's PathCounters; only whether [0] is 0 is read
    int32_t   MaxMoves;    // written by the analysis
};

// A list of cells the defence detectors return: [0] count, then cells (repeats allowed).
struct DefenceSet {
    int16_t cells[DEFENCE_CAPACITY];
};

// --- Search ---------------------------------------------------------------------------------

constexpr int LINE_LENGTH     = 64;  // CurrentLine, BestLine, PreviousLine: [0] length, [k] ply k
constexpr int KILLER_PLY_NB   = 64;
constexpr int BUDGET_CLASS_NB = 12;

class SearchThreads;
class RootThreats;

struct Engine {
    Engine()                         = default;
    Engine(const Engine&)            = delete;
    Engine& operator=(const Engine&) = delete;

    // --- Driver (turn driver, opening rules, parameters) ---
    char     BoardText[CELL_NB];
    int16_t  MoveList[CELL_NB + 1];  // [0] count; odd entries Black's stones, even White's
    int32_t  MoveNumber;             // stones on the board + 1; odd when Black is to move
    int32_t  MoveTimeLimit = 30;     // seconds per move
    int32_t  MoveLimitMs   = -1;     // per-move limit where a manager gives milliseconds; -1: none
    int32_t  MoveMarginMs  = 500;    // kept free of the per-move limit for start-up and the answer
    int32_t  MatchTimeLeft = 180;    // milliseconds; deliberately 180 until timeouts.dat is read
    uint32_t RandomSeed;

    // Engine parameters: start values here, the values in force are installed at start-up.
    int32_t LevelWeight[10] = {1000, 500, 185, 170, 90, 58, 17, 2, 1, 0};
    int32_t BlockBonus;
    int32_t ThreatBonus;
    int32_t FourCountWeight;
    int32_t SpentFourPenalty;
    int32_t DefenceMark;
    int32_t BudgetBase;
    int32_t RootCandidateCap;
    uint8_t LeafNoise;

    // Opening rules and book.
    int16_t        OpeningBias[CELL_NB];
    uint8_t        BookHit;
    uint8_t        BookGrid[CELL_NB];
    int16_t        BookMoveList[CELL_NB + 1];
    const uint8_t* OpeningBook;  // the book bytes, or null when no book is loaded
    uint32_t       OpeningBookSize;

    // --- Geometry --- (BoardSize is at the end)
    int16_t  CellColumn[CELL_NB];
    int16_t  CellRow[CELL_NB];
    uint8_t  DirectionStep[DIRECTION_NB];
    uint16_t ForwardSpan[CELL_NB][DIRECTION_NB];
    uint16_t BackwardSpan[CELL_NB][DIRECTION_NB];
    // The relation of cell a to cell b depends only on their offset: entry [ya - yb + 19][xa - xb
    // + 19]. Read through CellRelation(); 6 KB where a table over all pairs takes 640 KB, which
    // missed the cache in the markings.
    CellRelationEntry CellRelationByOffset[OFFSET_NB][OFFSET_NB];
    int32_t           WindowCount;
    int32_t           WindowCells[WINDOW_NB][5];
    int32_t           CellWindows[CELL_NB][CELL_WINDOW_CAPACITY];
    int32_t           CellWindowCount[CELL_NB];

    // --- Position ---
    int32_t  Board[CELL_NB];
    uint16_t LineCodeBlack[CELL_NB][DIRECTION_NB];
    uint16_t LineCodeWhite[CELL_NB][DIRECTION_NB];
    uint16_t ClassScoreBlack[CODE_NB];
    uint16_t ClassScoreWhite[CODE_NB];
    uint16_t CellScoreBlack[CELL_NB + 1];  // [400] holds ScoreSentinel
    uint16_t CellScoreWhite[CELL_NB + 1];
    uint16_t SavedScoreBlack[CELL_NB];
    uint16_t SavedScoreWhite[CELL_NB];
    int32_t  WindowStones[WINDOW_NB][2];  // Black count, White count
    int32_t  BlackOnlyWindows;
    int32_t  WhiteOnlyWindows;
    uint64_t ZobristKeys[COLOUR_NB * CELL_NB];  // colour * 400 + cell, colours 1 and 2
    uint64_t PositionKey;

    // --- Pattern knowledge ---
    uint8_t  ClassTable[CODE_NB];
    uint8_t  RaiseSquaresBlack[CODE_NB];
    uint8_t  RaiseSquaresWhite[CODE_NB];
    uint8_t  BlockSquaresBlack[CODE_NB];
    uint8_t  BlockSquaresWhite[CODE_NB];
    uint8_t  SecondFourSquares[2][CODE_NB];  // two identical copies
    bool     PatternTablesLoaded;
    uint16_t MinPickScore;
    int32_t  BitCount[256];
    int16_t  MaskSteps[MASK_ROW_NB][256];
    int32_t  MaskOffsets[MASK_ROW_NB][256][DIRECTION_NB];
    int32_t  OwnThreatRank[100];
    int32_t  OpponentThreatRank[100];

    // --- Cell summaries ---
    Profile BlackProfile[CELL_NB];
    Profile WhiteProfile[CELL_NB];
    uint8_t BlackProfileValid[CELL_NB];
    uint8_t WhiteProfileValid[CELL_NB];

    // --- Analysis ---
    AnalysisRequest Request;
    int16_t         ThreatLists[THREAT_LIST_NB][THREAT_LIST_CAPACITY];
    int32_t         ScannedCells[SCANNED_CAPACITY];
    uint8_t         TopClassBlack[CELL_NB];
    uint8_t         TopClassWhite[CELL_NB];
    int16_t         CandidateMark[CELL_NB + 1];  // [400] holds ScoreSentinel
    uint16_t        MoveScore[MOVE_SCORE_PLY_NB][CELL_NB + 1];
    uint8_t         WinFlag;
    uint8_t         ForcedFlag;
    int32_t         ForcedCount;
    uint8_t         SamplingMode;
    int16_t         TopFourCells[4];
    uint16_t        TopFourValues[4];
    uint16_t        DefenceShare[CELL_NB];
    int32_t         NodeValue;
    int32_t         SamplingCap;

    // --- Search ---
    TranspositionTable* Table;           // not owned; one per process in the program
    Clock*              RunClockSource;  // not owned; null means the process clock
    int32_t             Deadline;
    int64_t             SearchBudget;
    int32_t             DepthLimit;
    int32_t             Iteration;
    int32_t             ExtensionDepth;
    int32_t             RootSide;
    int32_t             BudgetThresholds[BUDGET_CLASS_NB];
    int16_t             KillerMoves[KILLER_PLY_NB][2];
    uint8_t             FollowsPreviousLine[KILLER_PLY_NB];
    int16_t             CurrentLine[LINE_LENGTH];
    int16_t             BestLine[LINE_LENGTH];
    int16_t             PreviousLine[LINE_LENGTH];
    int16_t             RootList[CELL_NB + 1];
    int32_t             RootCount;
    int32_t             RootMoveScores[CELL_NB];
    int32_t             RootScore;
    // The clock stopped the last iteration before any root move was searched to its end: its
    // RootScore is no result of its own.
    uint8_t  RootScoreUnknown;
    uint64_t NodesAnalysed;  // positions analysed by the search, for tools and the bench

    // How the deepening ends: 0 with the fixed schedule (the file program, the tools, the bench),
    // 1 when the next iteration would not end before the deadline (the pipe program).
    uint8_t DeepenPastSchedule;
    // What the running iteration was predicted to take, in ms; -1 when nothing was predicted.
    int32_t PredictedIterationMs;
    // Past the twelve budget classes, which only deepened iterations reach, each further class is
    // this much wider than the one before.
    int32_t DeepWidthStep = 1;
    // During a win check, the defender: its nodes search every candidate of their analysis, not
    // only the budget class's width. 0 otherwise.
    int32_t ProofDefender;
    // Why the root analysis decided the last move alone (ROOT_DECIDED_*); 0 when it did not.
    uint8_t RootDecided;
    // The win check of the last iteration (WIN_*), and the score the check gave its move.
    uint8_t WinCheck;
    int32_t WinCheckScore;

    // The helper threads searching the same position (not owned); null for a search on one
    // thread.
    SearchThreads* Threads = nullptr;
    // What the search threads share beside the table, on every thread's engine; null for a search
    // on one thread.
    SearchThreads* SharedSearch = nullptr;
    // The threat checks around the root search (not owned); null: none, as in the file program and
    // under the fixed schedule.
    RootThreats* Threats = nullptr;

    // --- Geometry, set-up only ---
    // The board is the BoardSize x BoardSize corner of the 20 x 20 numbering (MIN_BOARD_SIZE to
    // BOARD_SIZE); set before the start-up tables are built. Outside it no span, window or line
    // code reaches, and Board holds OFF_BOARD. Last, so that the arrays the search reads keep
    // their places whatever is added here.
    int32_t BoardSize = BOARD_SIZE;
};

// Colour twins: the array of colour C (or of its opponent) for code written once on the colour.
template<Colour C, typename AnyEngine>  // Engine or const Engine
constexpr auto& LineCodes(AnyEngine& e) {
    if constexpr (C == BLACK)
        return e.LineCodeBlack;
    else
        return e.LineCodeWhite;
}

template<Colour C>
constexpr auto& CellScores(Engine& e) {
    if constexpr (C == BLACK)
        return e.CellScoreBlack;
    else
        return e.CellScoreWhite;
}

template<Colour C>
constexpr auto& SavedScores(Engine& e) {
    if constexpr (C == BLACK)
        return e.SavedScoreBlack;
    else
        return e.SavedScoreWhite;
}

template<Colour C>
constexpr auto& ClassScores(Engine& e) {
    if constexpr (C == BLACK)
        return e.ClassScoreBlack;
    else
        return e.ClassScoreWhite;
}

template<Colour C>
constexpr auto& RaiseSquares(Engine& e) {
    if constexpr (C == BLACK)
        return e.RaiseSquaresBlack;
    else
        return e.RaiseSquaresWhite;
}

template<Colour C>
constexpr auto& BlockSquares(Engine& e) {
    if constexpr (C == BLACK)
        return e.BlockSquaresBlack;
    else
        return e.BlockSquaresWhite;
}

template<Colour C>
constexpr auto& SecondFour(Engine& e) {
    if constexpr (C == BLACK)
        return e.SecondFourSquares[0];
    else
        return e.SecondFourSquares[1];
}

template<Colour C>
constexpr auto& Profiles(Engine& e) {
    if constexpr (C == BLACK)
        return e.BlackProfile;
    else
        return e.WhiteProfile;
}

template<Colour C>
constexpr auto& ProfileValid(Engine& e) {
    if constexpr (C == BLACK)
        return e.BlackProfileValid;
    else
        return e.WhiteProfileValid;
}

template<Colour C>
constexpr auto& TopClass(Engine& e) {
    if constexpr (C == BLACK)
        return e.TopClassBlack;
    else
        return e.TopClassWhite;
}

template<Colour C>
constexpr int32_t& OnlyWindows(Engine& e) {
    if constexpr (C == BLACK)
        return e.BlackOnlyWindows;
    else
        return e.WhiteOnlyWindows;
}

}  // namespace pentad
