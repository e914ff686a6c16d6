// The analysis frame: width cap, classification scan, list capacities and collection.

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

#include "analysis/analysis_frame.h"
#include "analysis_fixture.h"
#include "patterns/cell_summary.h"

namespace pentad {
namespace {

using test::PositionFor;
using test::RequestBuffers;
using test::StartAndScan;

// Tests the step that sorts empty cells into threat lists and the step that turns marks into
// scored candidates. Each check sets up a board or writes engine fields by hand, starts the
// analysis, then reads the results back from the shared Engine. Threat lists and ScannedCells keep
// their count in element 0 and their cells from element 1 on; the helpers here strip the count so
// contents and order compare as plain vectors. Drawn boards pin down exact lists, while random and
// crowded ones are compared with a slow second scan or with the colour-exchanged position.
// Hand-made list entries must follow the start of an analysis, which zeroes the counts.
std::vector<int> ListOf(const Engine& e, int list) {
    return {e.ThreatLists[list] + 1, e.ThreatLists[list] + 1 + e.ThreatLists[list][0]};
}

std::vector<int> ScannedOf(const Engine& e) {
    return {e.ScannedCells + 1, e.ScannedCells + 1 + e.ScannedCells[0]};
}

// What the scan should produce, recomputed slowly from the class table: every cell's four
// classes sorted, the class pair formed, the rank looked up; lists keep their first 255 cells.
struct ScanResult {
    std::vector<int> lists[THREAT_LIST_NB];
    std::vector<int> scanned;
    int              fiveCell = -1;
};

// Only the two lowest of the four line classes matter. The tens digit of the second replaces the
// units digit of the best when it is smaller: 24 with 36 gives 23, since 3 < 4, while 24 with 45
// stays 24. Two equal classes can combine as well: 36 with 36 gives 33.
template<Colour S>
int SlowCombinedClass(const Engine& e, int cell) {
    const auto& codes = S == BLACK ? e.LineCodeBlack : e.LineCodeWhite;
    int         classes[4];
    for (int d = 0; d < 4; ++d)
        classes[d] = e.ClassTable[codes[cell][d]];
    std::sort(classes, classes + 4);
    const int best = classes[0], second = classes[1];
    return second / 10 < best % 10 ? best / 10 * 10 + second / 10 : best;
}

// Drops cells silently once 255 are held, so an overfull list keeps its earliest cells and the
// engine's capped lists can be compared element for element.
void Push(std::vector<int>& list, int cell) {
    if (list.size() < 255)
        list.push_back(cell);
}

template<Colour Us>
ScanResult SlowScan(const Engine& e) {
    ScanResult r;
    for (int cell = 0; cell < CELL_NB; ++cell) {
        // A cell is skipped only when both scores are low, so a cell that matters to one side
        // alone is still classified for both.
        if (e.CellScoreBlack[cell] < 232 && e.CellScoreWhite[cell] < 232)
            continue;
        if (e.Board[cell] != 0)
            continue;
        const int own = SlowCombinedClass<Us>(e, cell);
        // Classes 24 and 25 double as list numbers. Such a cell goes into that side list and also
        // into its rank list below, so it appears twice among the own lists.
        if (own == 24 || own == 25)
            Push(r.lists[own], cell);
        // Ranks count from 1 and lists from 0, so a rank of 1 lands in list 0, the one that ends
        // the scan.
        Push(r.lists[e.OwnThreatRank[own] - 1], cell);
        // The loop goes on when this vector is full, so later cells can still enter threat lists
        // that have room, or stop the scan.
        Push(r.scanned, cell);
        // Tested after the own pass and before the opponent pass: the stopping cell is already in
        // scanned and in list 0, but gets no opponent list. List 0 therefore never holds more than
        // one cell here.
        if (!r.lists[0].empty()) {
            r.fiveCell = r.lists[0][0];
            return r;
        }
        const int opp = SlowCombinedClass<Opponent(Us)>(e, cell);
        // The opponent's side lists sit two places after the own ones: class 24 goes to list 26
        // and class 25 to list 27.
        if (opp == 24 || opp == 25)
            Push(r.lists[opp + 2], cell);
        Push(r.lists[e.OpponentThreatRank[opp] - 1], cell);
    }
    return r;
}

template<Colour Us>
void ExpectScanMatchesSlowScan(Engine& e, const char* what) {
    RequestBuffers   buffers;
    const bool       stopped = StartAndScan<Us>(e, buffers);
    const ScanResult slow    = SlowScan<Us>(e);
    EXPECT_EQ(stopped, slow.fiveCell >= 0) << what;
    if (stopped) {
        EXPECT_EQ(buffers.candidates[1], slow.fiveCell) << what;
    }
    // Vector equality also checks the order, so the engine's scan has to append cells in ascending
    // order, as the slow one does.
    for (int list = 0; list < THREAT_LIST_NB; ++list)
        EXPECT_EQ(ListOf(e, list), slow.lists[list]) << what << " list " << list;
    EXPECT_EQ(ScannedOf(e), slow.scanned) << what;
    // Top classes and saved scores are checked only for scanned cells; nothing is expected of
    // their values elsewhere.
    for (int cell : slow.scanned) {
        const uint8_t top = TopClass<Us>(e)[cell];
        EXPECT_EQ(top, CurrentProfile<Us>(e, cell).Class[0]) << what << " cell " << cell;
        EXPECT_EQ(e.SavedScoreBlack[cell], e.CellScoreBlack[cell]) << what;
        EXPECT_EQ(e.SavedScoreWhite[cell], e.CellScoreWhite[cell]) << what;
    }
}

template<Colour Us>
void ExpectFivePointStopsScan() {
    // Two own five points, 23 and 28; an opponent five point before them (4) and one after (104).
    auto e = PositionFor<Us>({
        "oooo",
        "....xxxx",
        "",
        "",
        "",
        "oooo",
    });
    ASSERT_TRUE(e);
    RequestBuffers buffers;
    EXPECT_TRUE(StartAndScan<Us>(*e, buffers));
    EXPECT_EQ(e->WinFlag, 1);
    EXPECT_EQ(buffers.candidates[0], 1);
    EXPECT_EQ(buffers.candidates[1], CellOf(3, 1));  // the lower five point
    EXPECT_EQ(ListOf(*e, 0), std::vector<int>{CellOf(3, 1)});
    // Only the opponent five point below the stop was classified.
    EXPECT_EQ(ListOf(*e, 1), std::vector<int>{CellOf(4, 0)});
    // With a count of zero the next line would compare the count itself with a cell number, so the
    // test stops here instead.
    ASSERT_GT(e->ScannedCells[0], 0);
    // The stopping cell is recorded before the scan ends, which makes it the last entry.
    EXPECT_EQ(e->ScannedCells[e->ScannedCells[0]], CellOf(3, 1));
    // The opponent pass of the stop cell did not run: it is in no list but list 0.
    for (int list = 1; list < THREAT_LIST_NB; ++list) {
        const auto cells = ListOf(*e, list);
        EXPECT_EQ(std::count(cells.begin(), cells.end(), CellOf(3, 1)), 0) << "list " << list;
    }
}

TEST(AnalysisScan, OwnFivePointStopsTheScanAtTheLowerOne) {
    ExpectFivePointStopsScan<BLACK>();
    ExpectFivePointStopsScan<WHITE>();
}

TEST(AnalysisScan, WidthCapByPlyAndBudget) {
    auto e = test::StartedEngine();
    ASSERT_TRUE(e);

    struct Case {
        int ply, budget, maxMoves;
    };

    // The budget thresholds tried are 30 times powers of three: 270 is 30 * 9 and 5314410 is 30 *
    // 177147. Most come in pairs, one below and one at the threshold, to catch an off-by-one. Ply
    // 0 gives 32 for both budgets tried. At budget 5314410, ply 2 gets 11 where ply 3 gets 8,
    // three more.
    const Case cases[] = {
        {0, 5, 32},
        {0, 10000000, 32},
        {1, 1000, 8},
        {2, 1000, 8},
        {3, 29, 3},
        {3, 30, 4},
        {3, 269, 4},
        {3, 270, 5},
        {7, 65609, 6},
        {7, 65610, 7},
        {3, 5314409, 7},
        // Past the twelve classes, each further class (threshold times 3) one wider.
        {3, 5314410, 8},
        {2, 5314410, 11},
        {3, 15943229, 8},
        {3, 15943230, 9},
        {3, 2147483647, 13},
        {1, 0, 6},
    };
    for (const Case& c : cases) {
        RequestBuffers buffers;
        test::SetRequest(*e, buffers, BLACK, c.ply, c.budget);
        // An impossible width, so a value left by the previous case cannot pass for a fresh
        // result.
        e->Request.MaxMoves = -1;
        StartAnalysis<BLACK>(*e);
        EXPECT_EQ(e->Request.MaxMoves, c.maxMoves) << "ply " << c.ply << " budget " << c.budget;
    }
}

// A cell is classified when either side's cell score reaches 232; the scores are set by hand on
// an empty board, where every cell scores far below that.
TEST(AnalysisScan, ThresholdIsAScoreOf232ForEitherSide) {
    auto e = test::StartedEngine();
    ASSERT_TRUE(e);
    std::fill(e->CellScoreBlack, e->CellScoreBlack + CELL_NB, uint16_t(0));
    std::fill(e->CellScoreWhite, e->CellScoreWhite + CELL_NB, uint16_t(0));
    e->CellScoreBlack[CellOf(2, 2)] = 232;
    e->CellScoreWhite[CellOf(4, 2)] = 232;
    // Both sides at 231 must still be skipped: the scores are tested separately, not added.
    e->CellScoreBlack[CellOf(6, 2)] = 231;
    e->CellScoreWhite[CellOf(6, 2)] = 231;
    // The largest 16-bit score must count as high; read as a signed value it would be -1 and fall
    // below the threshold.
    e->CellScoreBlack[CellOf(8, 2)] = 65535;
    // The filter looks at both colours' scores, so the same three cells are expected whichever
    // side moves.
    for (Colour us : {BLACK, WHITE}) {
        RequestBuffers buffers;
        const bool     stopped =
            us == BLACK ? StartAndScan<BLACK>(*e, buffers) : StartAndScan<WHITE>(*e, buffers);
        EXPECT_FALSE(stopped);
        EXPECT_EQ(ScannedOf(*e), (std::vector<int>{CellOf(2, 2), CellOf(4, 2), CellOf(8, 2)}));
        EXPECT_EQ(e->SavedScoreWhite[CellOf(4, 2)], 232);
        EXPECT_EQ(e->SavedScoreBlack[CellOf(8, 2)], 65535);
    }
}

TEST(AnalysisScan, StartResetsResults) {
    auto e = test::StartedEngine();
    ASSERT_TRUE(e);
    RequestBuffers buffers;
    // Every field below gets a value different from its expected reset value, so a reset that is
    // left out shows up.
    test::SetRequest(*e, buffers, WHITE, 4, 100);
    buffers.candidates[0] = 7;
    e->ScannedCells[0]    = 9;
    e->ForcedFlag = e->WinFlag = 1;
    e->ForcedCount             = 12;
    e->SamplingMode            = 1;
    for (auto& list : e->ThreatLists)
        list[0] = 3;
    StartAnalysis<WHITE>(*e);
    EXPECT_EQ(buffers.candidates[0], 0);
    EXPECT_EQ(e->ScannedCells[0], 0);
    EXPECT_EQ(e->ForcedFlag, 0);
    EXPECT_EQ(e->WinFlag, 0);
    // Unlike the other counters, this one restarts at 1.
    EXPECT_EQ(e->ForcedCount, 1);
    EXPECT_EQ(e->SamplingMode, 1);  // not reset: the decision sequence recomputes it
    for (const auto& list : e->ThreatLists)
        EXPECT_EQ(list[0], 0);
}

template<Colour Us>
void ExpectListsOfFourCells() {
    // (5,5): own class 24 (xx.x line: the four leaves a three). (16,5): a blocked four plus an
    // open three, class 23.
    auto e = PositionFor<Us>({
        "",
        "",
        "",
        "",
        "",
        "...xx..x....oxxx....",
        "................x...",
        "................x...",
    });
    ASSERT_TRUE(e);
    RequestBuffers buffers;
    ASSERT_FALSE(StartAndScan<Us>(*e, buffers));
    // The scan also files each cell under an opponent class, so the search is limited to the lists
    // that hold own threats; otherwise opponent entries would appear in the expected sets.
    const int ownLists[] = {0, 2, 3, 4, 8, 9, 12, 14, 15, 16, 20, 24, 25};
    auto      inOwnLists = [&](int cell) {
        std::vector<int> lists;
        for (int list : ownLists) {
            const auto cells = ListOf(*e, list);
            if (std::find(cells.begin(), cells.end(), cell) != cells.end())
                lists.push_back(list);
        }
        return lists;
    };
    EXPECT_EQ(inOwnLists(CellOf(5, 5)), (std::vector<int>{9, 24}));
    EXPECT_EQ(inOwnLists(CellOf(16, 5)), (std::vector<int>{4}));
}

TEST(AnalysisScan, ClassTwentyFourCellIsInItsSideListAndTheFourList) {
    ExpectListsOfFourCells<BLACK>();
    ExpectListsOfFourCells<WHITE>();
}

// Stones on every fifth cell of each row, shifted by two a row: all 320 empty cells reach the
// scan threshold, more than the lists and ScannedCells hold.
void CrowdedBoardText(char* text, bool oneColour) {
    for (int cell = 0; cell < CELL_NB; ++cell) {
        const int x = XOf(cell), y = YOf(cell);
        // With two colours, blocks of five columns alternate along a row and from row to row:
        // (0,0) has 0 + 0, even, and becomes O, while (5,0) has 1 + 0, odd, and becomes X. The
        // text is exactly CELL_NB characters with no terminator.
        text[cell] = (x + 2 * y) % 5 != 0 ? '-' : oneColour || (x / 5 + y) % 2 ? 'X' : 'O';
    }
}

TEST(AnalysisScan, CrowdedBoardFillsListsToCapacityAndNoFurther) {
    for (bool oneColour : {true, false}) {
        char text[CELL_NB];
        CrowdedBoardText(text, oneColour);
        auto e = test::EngineWithText(text);
        ASSERT_TRUE(e);
        ExpectScanMatchesSlowScan<BLACK>(*e, "crowded, Black to move");
        EXPECT_EQ(e->ScannedCells[0], 255);
        if (oneColour) {
            EXPECT_EQ(e->ThreatLists[16][0], 255);  // own two open twos, everywhere
            // The side without stones also has the same class at cell after cell, so an opponent
            // list fills up too.
            EXPECT_EQ(e->ThreatLists[21][0], 255);
        }
        ExpectScanMatchesSlowScan<WHITE>(*e, "crowded, White to move");
    }
}

TEST(AnalysisScan, RandomPositionsMatchSlowScan) {
    auto e = test::StartedEngine();
    ASSERT_TRUE(e);
    // A fixed seed makes a failing round repeatable.
    std::mt19937 rng(20261213);
    for (int round = 0; round < 100; ++round) {
        char text[CELL_NB];
        test::RandomBoardText(rng, text, 10 + round % 30);
        test::PlacedStones stones(*e, text);
        ExpectScanMatchesSlowScan<BLACK>(*e, "Black to move");
        ExpectScanMatchesSlowScan<WHITE>(*e, "White to move");
        // Stops at the first bad position, so the output describes one board rather than a
        // hundred.
        if (HasFailure())
            return;
    }
}

TEST(AnalysisScan, ExchangingColoursAndSideGivesTheSameLists) {
    auto black = test::StartedEngine(), white = test::StartedEngine();
    ASSERT_TRUE(black && white);
    std::mt19937 rng(7);
    for (int round = 0; round < 100; ++round) {
        char text[CELL_NB];
        test::RandomBoardText(rng, text, 10 + round % 30);
        test::PlacedStones blackStones(*black, text);
        // Swaps the colours in place, so it must come after the Black engine has been given the
        // original text.
        ExchangeColours(text);
        test::PlacedStones whiteStones(*white, text);

        RequestBuffers blackBuffers, whiteBuffers;
        // Plies 0 to 4 take the width cap through its different ply cases, so the MaxMoves
        // comparison below covers more than one width.
        const bool     blackStopped = StartAndScan<BLACK>(*black, blackBuffers, round % 5, 500);
        const bool     whiteStopped = StartAndScan<WHITE>(*white, whiteBuffers, round % 5, 500);
        EXPECT_EQ(blackStopped, whiteStopped);
        EXPECT_EQ(blackBuffers.candidates[0], whiteBuffers.candidates[0]);
        EXPECT_EQ(blackBuffers.candidates[1], whiteBuffers.candidates[1]);
        EXPECT_EQ(black->Request.MaxMoves, white->Request.MaxMoves);
        for (int list = 0; list < THREAT_LIST_NB; ++list)
            EXPECT_EQ(ListOf(*black, list), ListOf(*white, list)) << "list " << list;
        EXPECT_EQ(ScannedOf(*black), ScannedOf(*white));
        for (int cell : ScannedOf(*black))
            EXPECT_EQ(black->TopClassBlack[cell], white->TopClassWhite[cell]) << cell;
        if (HasFailure())
            return;
    }
}

TEST(AnalysisCollect, NoMarksGiveNoCandidatesAndAZeroRow) {
    auto e = test::EngineWithRows({"", "", "...xo", "...ox"});
    ASSERT_TRUE(e);
    RequestBuffers buffers;
    StartAndScan<BLACK>(*e, buffers, 5);
    std::fill(std::begin(e->CandidateMark), std::end(e->CandidateMark), int16_t(0));
    // A filler value shows that the row for ply 5 is really written with zeros and not merely left
    // alone.
    std::fill(std::begin(e->MoveScore[5]), std::end(e->MoveScore[5]), uint16_t(0xBEEF));
    CollectCandidates<BLACK>(*e);
    EXPECT_EQ(buffers.candidates[0], 0);
    for (int cell = 0; cell < CELL_NB; ++cell)
        ASSERT_EQ(e->MoveScore[5][cell], 0) << cell;
}

template<Colour Us>
void ExpectCollection() {
    auto e = test::StartedEngine();
    ASSERT_TRUE(e);
    RequestBuffers buffers;
    test::SetRequest(*e, buffers, Us, 2, 1000);
    // Has to precede the AppendToList calls, because it empties the lists.
    StartAnalysis<Us>(*e);
    std::fill(std::begin(e->CandidateMark), std::end(e->CandidateMark), int16_t(0));

    // List 10 (opponent double open threes): marked cells gain 140. List 9 (own fours): marked
    // cells whose top class is 24 gain 120.
    AppendToList(*e, 10, 50);
    AppendToList(*e, 10, 51);  // unmarked: stays out
    AppendToList(*e, 9, 60);
    AppendToList(*e, 9, 70);
    TopClass<Us>(*e)[60]             = 24;
    // Shares list 9 with cell 60 but has another top class, so it must come out without the 120.
    TopClass<Us>(*e)[70]             = 29;
    e->CandidateMark[50]             = 5;
    e->CandidateMark[60]             = 7;
    e->CandidateMark[70]             = 9;
    // A negative mark still counts as marked: any value other than zero makes the cell a
    // candidate.
    e->CandidateMark[399]            = -3;
    e->CandidateMark[0]              = 1000;
    CellScores<Us>(*e)[0]            = 65000;  // 65000 + 1000 wraps to 464
    CellScores<Us>(*e)[399]          = 2;      // 2 - 3 wraps to 65535
    CellScores<Us>(*e)[50]           = 10;
    CellScores<Opponent(Us)>(*e)[60] = 30000;  // the opponent's score plays no part

    CollectCandidates<Us>(*e);
    // Candidates come in ascending cell order, not by score: cell 399 has the highest possible
    // score and is still last.
    const std::vector<int> expected = {0, 50, 60, 70, 399};
    EXPECT_EQ(
        std::vector<int>(buffers.candidates + 1, buffers.candidates + 1 + buffers.candidates[0]),
        expected);
    const auto& row = e->MoveScore[2];
    EXPECT_EQ(row[0], 464);
    EXPECT_EQ(row[50], 10 + 5 + 140);
    // The cell's own score was not set by hand, so it is read from the engine; the cast gives the
    // sum the same 16-bit wrap as the stored row.
    EXPECT_EQ(row[60], uint16_t(CellScores<Us>(*e)[60] + 7 + 120));
    EXPECT_EQ(row[70], uint16_t(CellScores<Us>(*e)[70] + 9));
    EXPECT_EQ(row[399], 65535);
    // Cell 51 is in list 10 but has no mark, so the bonus must reach neither its score nor, as
    // checked next, its mark.
    EXPECT_EQ(row[51], 0);
    EXPECT_EQ(e->CandidateMark[51], 0);
}

TEST(AnalysisCollect, BonusesOrderAndSixteenBitWrap) {
    ExpectCollection<BLACK>();
    ExpectCollection<WHITE>();
}

TEST(AnalysisCollect, FullListDropsFurtherCells) {
    auto e = test::StartedEngine();
    ASSERT_TRUE(e);
    for (auto& list : e->ThreatLists)
        list[0] = 0;
    for (int cell = 0; cell < 300; ++cell)
        AppendToList(*e, 20, cell);
    EXPECT_EQ(e->ThreatLists[20][0], 255);
    // Cells were appended from 0 upwards, so slot n holds cell n - 1: the last slot, 255, holds
    // cell 254, and cells 255 to 299 were dropped.
    EXPECT_EQ(e->ThreatLists[20][255], 254);
    EXPECT_EQ(e->ThreatLists[21][0], 0);  // the next list is untouched
}

}  // namespace
}  // namespace pentad
