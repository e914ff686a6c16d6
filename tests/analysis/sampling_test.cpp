// Evaluation sampling: the picker's order, the widening cycles and the top-four valuation,
// against hand-computed values and against slow recomputations written here.

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

#include "analysis/analysis_frame.h"
#include "analysis/sampling.h"
#include "board/stones.h"
#include "support/test_position.h"

namespace pentad {
namespace {

constexpr int FLOOR = 22;  // MinPickScore

// The cells of a per-cell array above the floor, best first, ties to the lower cell.
template<class Score>
std::vector<int> RankedCells(const Score* scores) {
    std::vector<int> cells;
    for (int c = 0; c < CELL_NB; ++c)
        if (uint16_t(scores[c]) > FLOOR)
            cells.push_back(c);
    std::stable_sort(cells.begin(), cells.end(),
        [&](int a, int b) { return uint16_t(scores[a]) > uint16_t(scores[b]); });
    return cells;
}

// A started engine with n random stones of alternating colours.
std::unique_ptr<Engine> RandomPosition(std::mt19937& rng, int stones) {
    auto e = test::StartedEngine();
    if (!e)
        return e;
    std::uniform_int_distribution<int> cellOf(0, CELL_NB - 1);
    for (int i = 0; i < stones; ++i) {
        int cell;
        do
            cell = cellOf(rng);
        while (e->Board[cell] != EMPTY);
        PlaceStone(*e, CellIndex(cell), i % 2 ? WHITE : BLACK);
    }
    return e;
}

struct Request {
    int16_t  candidates[CANDIDATE_CAPACITY];
    uint16_t counters[3];
};

// Start and scan for the side to move; false when the scan stopped at an own five point.
template<Colour Us>
bool Scan(Engine& e, Request& request) {
    std::memset(&request, 0, sizeof request);
    e.Request = AnalysisRequest{Us, 5, 3, request.candidates, request.counters, 0};
    StartAnalysis<Us>(e);
    const bool five = ScanCells<Us>(e);
    std::memset(e.CandidateMark, 0, sizeof e.CandidateMark);
    std::memset(e.DefenceShare, 0, sizeof e.DefenceShare);
    return !five;
}

TEST(PickTopFour, TiesGoToTheLowerCellAndUnfilledSlotsStayAtTheFloor) {
    auto e = test::StartedEngine();
    ASSERT_TRUE(e);
    uint16_t scores[CELL_NB] = {};
    for (int c = 0; c < CELL_NB; ++c)
        scores[c] = uint16_t(c % 23);  // 0 .. 22: never above the floor
    scores[7] = 40;
    scores[3] = 40;

    PickTopFour(*e, scores);

    EXPECT_EQ(e->TopFourCells[0], 3);
    EXPECT_EQ(e->TopFourCells[1], 7);
    EXPECT_EQ(e->TopFourValues[0], 40);
    EXPECT_EQ(e->TopFourValues[1], 40);
    EXPECT_EQ(e->TopFourValues[2], FLOOR);
    EXPECT_EQ(e->TopFourValues[3], FLOOR);
}

// Marks are signed in storage but ranked unsigned: -1 reads 65535 and is the best.
TEST(PickTopFour, AgreesWithASortForBothArrayTypes) {
    auto e = test::StartedEngine();
    ASSERT_TRUE(e);
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        const int span = round % 3 == 0 ? 30 : round % 3 == 1 ? 200 : 65536;
        std::uniform_int_distribution<int> value(0, span - 1);
        int16_t                            marks[CELL_NB];
        for (auto& m : marks)
            m = int16_t(value(rng) % 5 ? 0 : value(rng));
        const std::vector<int> want = RankedCells(marks);

        PickTopFour(*e, marks);

        for (int k = 0; k < 4; ++k) {
            if (k < int(want.size())) {
                EXPECT_EQ(e->TopFourCells[k], want[k]) << round << " slot " << k;
                EXPECT_EQ(e->TopFourValues[k], uint16_t(marks[want[k]]));
            } else {
                EXPECT_EQ(e->TopFourValues[k], FLOOR);
            }
        }
    }
}

// ScannedCells holds `count` empty cells (as if the scan had classified them, scores saved).
void SetScanned(Engine& e, int count) {
    e.ScannedCells[0] = 0;
    for (int c = 0; c < CELL_NB && e.ScannedCells[0] < count; ++c)
        if (e.Board[c] == EMPTY) {
            e.ScannedCells[++e.ScannedCells[0]] = c;
            e.SavedScoreBlack[c]                = e.CellScoreBlack[c];
            e.SavedScoreWhite[c]                = e.CellScoreWhite[c];
        }
}

// The cycle count (51 - count) / 4, re-evaluated after each cycle, shows in the cells added.
TEST(SampleCandidates, WideningCyclesFollowTheScannedCount) {
    struct Case {
        int  scanned;
        bool nothingToPick;  // every cell score at or below the floor
        int  after;
    };

    const Case cases[] = {
        {47, false, 51},  // one cycle: (51 - 47) / 4 = 1
        {48, false, 48},  // no widening at all
        {10, false, 30},  // five cycles
        {0, false, 24},   // six cycles
        {0, true, 0},     // twelve empty cycles, nothing added
    };
    for (const Case& k : cases)
        for (Colour us : {BLACK, WHITE}) {
            auto e = test::EngineWithRows(
                {"", "", "", "", "", "", "", "", "", "......xo", ".......xo", "........x"});
            ASSERT_TRUE(e);
            for (auto& list : e->ThreatLists)
                list[0] = 0;
            std::memset(e->CandidateMark, 0, sizeof e->CandidateMark);
            std::memset(e->DefenceShare, 0, sizeof e->DefenceShare);
            if (k.nothingToPick)
                for (int c = 0; c < CELL_NB; ++c)
                    e->CellScoreBlack[c] = e->CellScoreWhite[c] = uint16_t(c % (FLOOR + 1));
            SetScanned(*e, k.scanned);
            uint16_t black[CELL_NB + 1], white[CELL_NB + 1];
            std::memcpy(black, e->CellScoreBlack, sizeof black);
            std::memcpy(white, e->CellScoreWhite, sizeof white);

            us == BLACK ? SampleCandidatesBlack(*e) : SampleCandidatesWhite(*e);

            EXPECT_EQ(e->ScannedCells[0], k.after) << k.scanned << " colour " << us;
            EXPECT_EQ(std::memcmp(black, e->CellScoreBlack, sizeof black), 0) << k.scanned;
            EXPECT_EQ(std::memcmp(white, e->CellScoreWhite, sizeof white), 0) << k.scanned;
            for (int i = 1; i <= e->ScannedCells[0]; ++i)
                EXPECT_NE(e->CandidateMark[e->ScannedCells[i]], 0) << "scanned cells are marked";
        }
}

// The widening against a recomputation: cycle r takes the four best cells of the side that
// SampleSideOrder names, among the cells not classified before, as long as the cycle bound allows.
template<Colour Us>
void CheckWidening(Engine& e) {
    constexpr int    order[16] = {1, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1};
    const int        entry     = e.ScannedCells[0];
    std::vector<int> classified(e.ScannedCells + 1, e.ScannedCells + 1 + entry);
    std::vector<int> expected;
    if (entry <= 47) {
        const std::vector<int> own   = RankedCells(CellScores<Us>(e));
        const std::vector<int> them  = RankedCells(CellScores<Opponent(Us)>(e));
        auto                   taken = [&](int c) {
            return std::count(classified.begin(), classified.end(), c) != 0;
        };
        for (int r = 0;; ++r) {
            std::vector<int> picked;
            for (int c : order[r] ? own : them)
                if (picked.size() < 4 && !taken(c))
                    picked.push_back(c);
            for (int c : picked) {
                classified.push_back(c);
                expected.push_back(c);
            }
            if (r + 1 >= (51 - int(classified.size())) / 4)
                break;
        }
    }
    uint16_t black[CELL_NB + 1], white[CELL_NB + 1];
    std::memcpy(black, e.CellScoreBlack, sizeof black);
    std::memcpy(white, e.CellScoreWhite, sizeof white);

    SampleCandidates<Us>(e);

    ASSERT_EQ(e.ScannedCells[0], entry + int(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(e.ScannedCells[entry + 1 + i], expected[i]) << "added cell " << i;
    EXPECT_EQ(std::memcmp(black, e.CellScoreBlack, sizeof black), 0);
    EXPECT_EQ(std::memcmp(white, e.CellScoreWhite, sizeof white), 0);
}

TEST(SampleCandidates, WideningAgreesWithARecomputationOnRandomPositions) {
    std::mt19937 rng(11);
    int          widened = 0;
    for (int round = 0; round < 60; ++round) {
        auto e = RandomPosition(rng, 4 + round % 40);
        ASSERT_TRUE(e);
        Request request;
        if (round % 2 == 0) {
            if (!Scan<BLACK>(*e, request))
                continue;
            widened += e->ScannedCells[0] <= 47;
            CheckWidening<BLACK>(*e);
        } else {
            if (!Scan<WHITE>(*e, request))
                continue;
            widened += e->ScannedCells[0] <= 47;
            CheckWidening<WHITE>(*e);
        }
    }
    EXPECT_GT(widened, 20);  // the positions do exercise the widening
}

// Own four at c1 = (5,5) (open-one column above it) and an own open three listed at c2 = (5,1),
// whose column reaches down to (5,3): the cell x = (5,3) supports both. The four-support gives x
// 117; the three-support adds 2 * 2 only when x is already marked, i.e. only when it runs second.
// Black supports its fours first, White its open threes first.
TEST(SampleCandidates, MarkingOrderDiffersBetweenColours) {
    const int c1 = CellOf(5, 5), c2 = CellOf(5, 1), x = CellOf(5, 3);
    for (Colour us : {BLACK, WHITE}) {
        auto e = test::EngineWithRows({"", "", "", "", "", us == BLACK ? ".oxxx" : ".xooo"});
        ASSERT_TRUE(e);
        for (auto& list : e->ThreatLists)
            list[0] = 0;
        std::memset(e->CandidateMark, 0, sizeof e->CandidateMark);
        std::memset(e->DefenceShare, 0, sizeof e->DefenceShare);
        e->ThreatLists[9][0]  = 1;
        e->ThreatLists[9][1]  = int16_t(c1);
        e->ThreatLists[12][0] = 1;
        e->ThreatLists[12][1] = int16_t(c2);
        // 48 classified cells in the far rows: no widening.
        e->ScannedCells[0] = 0;
        for (int c = CELL_NB - 48; c < CELL_NB; ++c)
            e->ScannedCells[++e->ScannedCells[0]] = c;

        us == BLACK ? SampleCandidatesBlack(*e) : SampleCandidatesWhite(*e);

        EXPECT_EQ(e->CandidateMark[x], us == BLACK ? 117 + 4 : 117) << "colour " << us;
        EXPECT_EQ(e->CandidateMark[CELL_NB - 1], 1) << "classified cells gain 1";
    }
}

void SetCount(Engine& e, int list, int count) {
    e.ThreatLists[list][0] = int16_t(count);
    for (int i = 1; i <= count; ++i)
        e.ThreatLists[list][i] = 0;  // the valuation reads the counts only
}

// Black at (10,10), White at (0,0): Black holds 20 windows alone, White 3.
TEST(TopFourSample, SmallPositionByHand) {
    const int c1 = CellOf(10, 11), c2 = CellOf(15, 5), stone = CellOf(10, 10);
    for (Colour us : {BLACK, WHITE}) {
        auto e = test::EngineWithRows({"o", "", "", "", "", "", "", "", "", "", "..........x"});
        ASSERT_TRUE(e);
        // c1 touches the Black stone vertically: Black sees "...xX...." (class 56: 63 + 13),
        // White "...oX...." (class 89: 1 + 0); the other lines are lone (class 78: 2 + 1).
        // Black: 85, White: 10, so CellScoreBlack = 10 + 2 * 85, CellScoreWhite = 85 + 2 * 10.
        ASSERT_EQ(e->CellScoreBlack[c1], 180);
        ASSERT_EQ(e->CellScoreWhite[c1], 105);
        ASSERT_EQ(e->CellScoreBlack[c2], 36);  // four lone lines: 12 + 2 * 12
        ASSERT_EQ(e->CellScoreWhite[c2], 36);
        ASSERT_EQ(e->BlackOnlyWindows, 20);
        ASSERT_EQ(e->WhiteOnlyWindows, 3);

        for (auto& list : e->ThreatLists)
            list[0] = 0;
        std::memset(e->CandidateMark, 0, sizeof e->CandidateMark);
        std::memset(e->DefenceShare, 0, sizeof e->DefenceShare);
        SetCount(*e, 8, 1);
        SetCount(*e, 9, 1);
        SetCount(*e, 11, 2);
        SetCount(*e, 15, 2);
        SetCount(*e, 18, 1);
        SetCount(*e, 19, 1);
        e->CandidateMark[c1]    = 100;
        e->DefenceShare[c1]     = 10;
        e->CandidateMark[c2]    = 5;
        e->CandidateMark[stone] = 3;  // occupied: 3 + 0 + 0 is not above 22, never sampled
        e->SamplingCap          = 16;

        us == BLACK ? TopFourSampleBlack(*e) : TopFourSampleWhite(*e);

        // Lists: 100 * (1 - 0) + 10 * (2 - 1) + 5 * (0 - 1) = 105; fours: 40 * (2 - 1) = 40.
        if (us == BLACK)  // c1: 100 + 180 - 105 - 20; c2: 5 + 36 - 36; windows 16 * (20 - 3)
            EXPECT_EQ(e->NodeValue, 155 + 5 + 105 + 40 + 272);
        else  // c1: 100 + 105 - 180 - 20; c2: 5; windows 16 * (3 - 20)
            EXPECT_EQ(e->NodeValue, 5 + 5 + 105 + 40 - 272);
        EXPECT_EQ(e->CandidateMark[c1], 0);
        EXPECT_EQ(e->CandidateMark[c2], 0);
        EXPECT_EQ(e->CandidateMark[stone], 3);
    }
}

// The valuation as the plain algorithm states it: repeated picker passes over the marks.
template<Colour Us>
int32_t PlainTopFourSample(Engine& e) {
    auto& own  = CellScores<Us>(e);
    auto& them = CellScores<Opponent(Us)>(e);
    for (int c = 0; c < CELL_NB; ++c)
        if (e.CandidateMark[c] != 0)
            e.CandidateMark[c] = int16_t(uint16_t(e.CandidateMark[c]) + own[c] + them[c]);
    auto    n = [&](int list) { return int32_t(e.ThreatLists[list][0]); };
    int32_t a = -e.FourCountWeight * n(9), b = -e.FourCountWeight * n(11), taken = 0;
    for (;;) {
        PickTopFour(e, e.CandidateMark);
        for (int k = 0; k < 4; ++k) {
            if (e.TopFourValues[k] <= FLOOR || taken >= e.SamplingCap)
                return a - b + 100 * (n(8) - n(10)) + 10 * (n(15) - n(18)) + 5 * (n(16) - n(19))
                     + 16 * (OnlyWindows<Us>(e) - OnlyWindows<Opponent(Us)>(e));
            const int c = e.TopFourCells[k];
            ++taken;
            a += uint16_t(e.CandidateMark[c]) - them[c] - 2 * e.DefenceShare[c];
            b += them[c];
            e.CandidateMark[c] = 0;
        }
    }
}

template<Colour Us>
void CheckTopFourSample(Engine& e) {
    int16_t entry[CELL_NB + 1], wantMarks[CELL_NB + 1];
    std::memcpy(entry, e.CandidateMark, sizeof entry);
    const int32_t want = PlainTopFourSample<Us>(e);
    std::memcpy(wantMarks, e.CandidateMark, sizeof wantMarks);
    std::memcpy(e.CandidateMark, entry, sizeof entry);

    TopFourSample<Us>(e);

    EXPECT_EQ(e.NodeValue, want);
    EXPECT_EQ(std::memcmp(e.CandidateMark, wantMarks, sizeof wantMarks), 0);
}

TEST(TopFourSample, AgreesWithRepeatedPickerPasses) {
    std::mt19937 rng(5);
    const int    caps[] = {0, 1, 3, 4, 5, 16, 24, 400};
    for (int round = 0; round < 200; ++round) {
        auto e = RandomPosition(rng, 2 + round % 50);
        ASSERT_TRUE(e);
        std::uniform_int_distribution<int> cell(0, CELL_NB - 1), any(0, 65535), small(0, 300);
        std::memset(e->CandidateMark, 0, sizeof e->CandidateMark);
        for (int i = 0, n = 1 + round % 60; i < n; ++i)
            e->CandidateMark[cell(rng)] = int16_t(round % 4 == 0 ? any(rng) : small(rng));
        for (int c = 0; c < CELL_NB; ++c)
            e->DefenceShare[c] = uint16_t(e->CandidateMark[c] && round % 2 ? small(rng) : 0);
        for (int list = 0; list < THREAT_LIST_NB; ++list)
            e->ThreatLists[list][0] = int16_t(small(rng) % 4);
        e->SamplingCap = caps[round % 8];
        if (round % 2)
            CheckTopFourSample<BLACK>(*e);
        else
            CheckTopFourSample<WHITE>(*e);
    }
}

TEST(TopFourSample, EqualValuesGoToTheLowerCells) {
    std::mt19937 rng(11);
    auto         e = RandomPosition(rng, 2);
    ASSERT_TRUE(e);
    std::memset(e->CandidateMark, 0, sizeof e->CandidateMark);
    std::memset(e->DefenceShare, 0, sizeof e->DefenceShare);
    // With both cell scores 0 every marked cell has the same value.
    std::vector<int> marked;
    for (int c = 0; c < CELL_NB && marked.size() < 40; c += 3)
        if (e->Board[c] == EMPTY) {
            e->CellScoreBlack[c] = e->CellScoreWhite[c] = 0;
            marked.push_back(c);
        }
    ASSERT_EQ(marked.size(), 40u);
    for (const int cap : {1, 16, 24, 39}) {
        for (int c : marked)
            e->CandidateMark[c] = 100;
        e->SamplingCap = cap;
        CheckTopFourSample<BLACK>(*e);
        for (size_t i = 0; i < marked.size(); ++i)
            EXPECT_EQ(e->CandidateMark[marked[i]] == 0, int(i) < cap) << cap << " " << i;
    }
}

TEST(TopFourSample, TakesExactlySamplingCapCells) {
    std::mt19937 rng(3);
    auto         e = RandomPosition(rng, 30);
    ASSERT_TRUE(e);
    std::memset(e->CandidateMark, 0, sizeof e->CandidateMark);
    std::vector<int> marked;
    for (int c = 0; c < CELL_NB && marked.size() < 30; c += 7)
        if (e->Board[c] == EMPTY) {
            e->CandidateMark[c] = int16_t(1 + c % 50);
            marked.push_back(c);
        }
    ASSERT_EQ(marked.size(), 30u);
    e->SamplingCap = 16;

    TopFourSampleBlack(*e);

    int zeroed = 0;
    for (int c : marked)
        zeroed += e->CandidateMark[c] == 0;
    EXPECT_EQ(zeroed, 16);
}

}  // namespace
}  // namespace pentad
