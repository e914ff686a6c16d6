// The search figures and the iteration line in the managers' words, and the MSG.DAT line made of
// the same figures.

#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "driver/manager_files.h"
#include "driver/search_report.h"
#include "search/root_threats.h"

namespace pentad {
namespace {

// Speed is nodes times 1000 over milliseconds, with the fraction dropped: 5 nodes in 3 ms give
// 5000 / 3 = 1666. A time of 0 is divided as if it were 1 ms, so 812 nodes give 812000 while tm
// still prints 0. A missing score prints as "none", which keeps it apart from a real score of 0.
TEST(SearchReport, FiguresAreKeyValuePairsInTheManagersWords) {
    struct Case {
        SearchFigures figures;
        const char*   expected;
    } cases[] = {
        {{19, 35, 41233, 100}, "depth 19 ev 35 nd 41233 sp 412330 tm 100"},
        {{15, std::nullopt, 812, 0}, "depth 15 ev none nd 812 sp 812000 tm 0"},  // within 1 ms
        {{21, -31995, 5, 3}, "depth 21 ev -31995 nd 5 sp 1666 tm 3"},
        {{25, 0, 0, 7}, "depth 25 ev 0 nd 0 sp 0 tm 7"},
    };

    for (const Case& c : cases)
        EXPECT_EQ(FormatSearchFigures(c.figures), c.expected);
}

// Each case differs in line length, unknown score or elapsed time; depth 17 and 5000 nodes stay
// fixed, so the speed is 125000 at 40 ms and 50000 at 100 ms.
TEST(SearchReport, IterationEndsWithTheBestLineAndTheClocksNote) {
    struct Case {
        int         length;  // of BestLine; entry 1 is the move even at 0
        bool        unknown;
        int32_t     elapsedMs;
        const char* expected;
    } cases[] = {
        {3, false, 40, "depth 17 ev 120 nd 5000 sp 125000 tm 40 pv 9,9 10,10 0,19"},
        {0, false, 40, "depth 17 ev 120 nd 5000 sp 125000 tm 40 pv 9,9"},
        {3, false, 100,
            "depth 17 ev 120 nd 5000 sp 50000 tm 100 pv 9,9 10,10 0,19 (stopped by "
            "the clock)"},
        {1, true, 100,
            "depth 17 ev none nd 5000 sp 50000 tm 100 pv 9,9 (stopped by the clock "
            "before any move was searched)"},
    };

    for (const Case& c : cases) {
        auto e              = std::make_unique<Engine>();
        // The clock's note depends on this limit: 40 ms is below it and adds nothing, 100 ms
        // reaches it and adds the note.
        e->Deadline         = 100;
        // An unknown score comes with a loss value here, so the expected "ev none" shows that the
        // flag overrides the number.
        e->RootScore        = c.unknown ? -WIN_SCORE : 120;
        e->RootScoreUnknown = c.unknown;
        e->NodesAnalysed    = 5000;
        // Entry 0 holds the length. Entries 1 to 3 are filled in every case, so a shorter length
        // has to cut the printed line itself.
        e->BestLine[0]      = int16_t(c.length);
        e->BestLine[1]      = CellOf(9, 9);
        e->BestLine[2]      = CellOf(10, 10);
        e->BestLine[3]      = CellOf(0, 19);
        EXPECT_EQ(FormatIteration(*e, 17, c.elapsedMs), c.expected);
    }
}

// MSG.DAT: the same words; without a score of any iteration, "ev none", never a loss score.
TEST(SearchReport, MessageFileLineUsesTheSameFigures) {
    // The speed is cut to a whole number here too: 41233000 / 493 is 83636.9 and prints as 83636.
    MoveChoice choice;
    choice.summary = {3, 19, 35, 41233, 493, false};
    EXPECT_EQ(MoveMessage(choice, {}, 0, false), "Pentad: depth 19 ev 35 nd 41233 sp 83636 tm 493");
    choice.summary = {1, 15, std::nullopt, 812, 10, true};
    EXPECT_EQ(MoveMessage(choice, {}, 0, false),
        "Pentad: depth 15 ev none nd 812 sp 81200 tm 10; book move");
}

// A kept count of 0 has three readings, told apart by the mode and the cut flag: no checked move
// helps, the clock ended the checks, or the root was not narrowed at all.
TEST(SearchReport, TheOpponentsThreatNoteSaysWhatTheRootDidAgainstIt) {
    struct Case {
        ThreatMode  mode;
        int32_t     kept;
        bool        cut;
        const char* ending;
    } cases[] = {
        {ThreatMode::FOURS, 7, false, "; the root keeps the 7 moves that stop it"},
        {ThreatMode::FOURS, 0, false, "; no move checked stops it"},
        {ThreatMode::FOURS, 0, true,
            "; the clock stopped the checks of the moves that might stop it"},
        {ThreatMode::FOURS_AND_THREES, 0, false, "; the root is not narrowed against threes"},
    };

    const int16_t bestLine[] = {1, CellOf(9, 9)};
    for (const Case& c : cases) {
        ThreatReport r;
        r.opponent.status                    = ThreatStatus::WIN;
        r.opponent.plies                     = 3;
        // As in BestLine, entry 0 is the number of moves that follow.
        r.opponent.line[0]                   = 3;
        r.opponent.line[1]                   = CellOf(6, 8);
        r.opponent.line[2]                   = CellOf(4, 8);
        r.opponent.line[3]                   = CellOf(9, 8);
        r.opponentMode                       = c.mode;
        r.keptMoves                          = c.kept;
        r.keptCut                            = c.cut;
        const std::vector<std::string> notes = FormatThreatNotes(r, bestLine);
        // Stops the test on a wrong count, since indexing an empty vector below would be
        // undefined.
        ASSERT_EQ(notes.size(), 2u);
        EXPECT_EQ(notes[0], std::string("threat search: the opponent threatens a forced win by ")
                                + (c.mode == ThreatMode::FOURS ? "fours" : "fours and threes")
                                + " in 3 plies, line 6,8 4,8 9,8" + c.ending);
    }
}

}  // namespace
}  // namespace pentad
