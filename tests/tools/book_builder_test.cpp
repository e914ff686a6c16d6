// The book builder's steps on small inputs: positions in the frame, candidates up to symmetry,
// the results file and its resumption, and the assembled book.

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/engine.h"
#include "book/book.h"
#include "book/book_check.h"
#include "book/book_text.h"
#include "book_builder/assemble.h"
#include "book_builder/candidates.h"
#include "book_builder/results.h"
#include "book_builder/self_play.h"

namespace pentad::book_builder {
namespace {

FrameStones Stones(const char* text) {
    FrameStones stones;
    EXPECT_TRUE(ParseStones(text, stones)) << text;
    return stones;
}

TEST(BookBuilderPosition, CentredInTheFrameInCanonicalOrder) {
    struct Case {
        const char*      name;
        std::vector<int> blacks, whites;
        const char*      expected;  // nullptr: does not fit the frame
    };

    const Case cases[] = {
        {"two stones on a diagonal", {CellOf(9, 9)}, {CellOf(8, 8)}, "8,8 7,7"},
        {"the same far from the centre", {CellOf(1, 18)}, {CellOf(0, 17)}, "8,8 7,7"},
        {"colours listed out of order", {CellOf(12, 9), CellOf(9, 9)},
            {CellOf(10, 10), CellOf(9, 10)}, "6,7 6,8 9,7 7,8"},
        {"fifteen columns fit", {CellOf(2, 9)}, {CellOf(16, 9)}, "1,8 15,8"},
        {"sixteen columns do not", {CellOf(2, 9)}, {CellOf(17, 9)}, nullptr},
        {"sixteen rows do not", {CellOf(9, 0)}, {CellOf(9, 15)}, nullptr},
    };
    for (const auto& c : cases) {
        FrameStones stones;
        const bool  fits = CentreInFrame(c.blacks, c.whites, stones);
        EXPECT_EQ(fits, c.expected != nullptr) << c.name;
        if (fits && c.expected) {
            EXPECT_EQ(FormatStones(stones), c.expected) << c.name;
        }
    }
}

TEST(BookBuilderPosition, TheSolvePlacementIsTheOneTheLookupFindsFirst) {
    // The builder searches a position at the solve placement and stores the move as it lies in
    // the frame there: the book must answer that very cell on that board.
    const char* positions[] = {"8,8 7,7", "1,1 15,15 2,1 14,15", "7,8 7,9 10,8 8,9"};
    for (const char* text : positions) {
        const FrameStones stones = Stones(text);
        BookTextRecord    record;
        record.stones    = stones;
        record.reply     = 0xdd;  // column 13, row 13
        const auto block = EncodeBook({record});

        auto e = std::make_unique<Engine>();
        LoadBook(*e, block.data(), block.size());
        char board[CELL_NB];
        PlaceInBoardText(stones, board);
        std::vector<int16_t> colour[2];
        for (int cell = 0; cell < CELL_NB; ++cell)
            if (board[cell] != '-')
                colour[board[cell] == 'O'].push_back(int16_t(cell));
        e->MoveList[0] = int16_t(stones.size());
        for (size_t k = 0; k < stones.size(); ++k)
            e->MoveList[k + 1] = colour[k % 2][k / 2];
        EXPECT_EQ(BookLookup(*e), BoardCellOf(0xdd)) << text;
        for (uint8_t point : stones)
            EXPECT_EQ(FramePointOf(BoardCellOf(point)), point) << text;
    }
    EXPECT_EQ(FramePointOf(CellOf(1, 9)), 0);  // left of the frame at the solve placement
    EXPECT_EQ(FramePointOf(CellOf(17, 9)), 0);
}

TEST(BookBuilderPosition, ParsingTakesPositionsOnly) {
    struct Case {
        const char* text;
        const char* expected;  // nullptr: no position
    };

    const Case cases[] = {
        {"9,9 6,6 5,5 10,10", "5,5 6,6 9,9 10,10"},
        {"8,8 7,7", "8,8 7,7"},
        {"8,8", nullptr},         // White to move
        {"8,8 8,8", nullptr},     // two stones on one point
        {"8,8 16,7", nullptr},    // outside the frame
        {"8,8 7,7 ->", nullptr},  // no point
        {"", nullptr},
    };
    for (const auto& c : cases) {
        FrameStones stones;
        EXPECT_EQ(ParseStones(c.text, stones), c.expected != nullptr) << c.text;
        if (c.expected) {
            EXPECT_EQ(FormatStones(stones), c.expected) << c.text;
        }
    }
}

TEST(BookBuilderCandidates, EachPositionOnceUnderTurnsMirrorsAndShifts) {
    struct Case {
        const char* stones;
        bool        fresh;
    };

    const Case cases[] = {
        {"8,8 7,7 9,9 10,10", true}, {"8,8 9,7 7,9 6,10", false},  // turned a quarter
        {"8,8 7,7 9,9 11,11", true},                               // one stone further
        {"8,8 7,7 9,9 10,10", false},                              // the same again
        {"9,9 8,8 10,10 11,11", false},                            // shifted
        {"7,7 8,8 6,6 5,5", false},                                // turned half
        {"8,8 9,9 7,7 6,6", false},                                // mirrored on the diagonal
        {"7,7 8,8 9,9 10,10", true},  // the colours of two stones exchanged
        {"8,8 7,7", false},           // the excluded position, shifted
        {"8,8 8,7", true},            // fewer stones
    };
    CandidateSet set;
    set.Exclude(Stones("1,1 2,2"));
    EXPECT_FALSE(set.Add(Stones("14,14 13,13"))) << "excluded position shifted and turned";
    for (const auto& c : cases)
        EXPECT_EQ(set.Add(Stones(c.stones)), c.fresh) << c.stones;
    ASSERT_FALSE(set.List().empty());
    EXPECT_EQ(FormatStones(set.List().front()), "8,8 7,7 9,9 10,10");  // canonical order
}

TEST(BookBuilderCandidates, EveryPrefixFollowsTheStoneShares) {
    // Twelve stones have a far larger share than two: the 2-stone positions come late and spread.
    std::vector<FrameStones> positions;
    for (int k = 0; k < 100; ++k)
        positions.push_back(FrameStones(2, uint8_t(k)));
    for (int k = 0; k < 100; ++k)
        positions.push_back(FrameStones(12, uint8_t(k)));
    positions.push_back(FrameStones(40, 0));  // no share: last
    OrderByStoneShares(positions);
    EXPECT_EQ(positions.back().size(), 40u);
    int twelves = 0;
    for (size_t i = 0; i < positions.size(); ++i) {
        if (positions[i].size() == 12) {
            ++twelves;
            continue;
        }
        if (positions[i].size() == 2) {  // the first comes after 82 of twelve (165 : 2)
            EXPECT_GE(twelves, 80) << i;
            EXPECT_EQ(positions[i][0], 0) << "within a count the order stays";
            break;
        }
    }
}

TEST(BookBuilderResults, LinesRoundTripAndDamagedOnesAreSkipped) {
    struct Case {
        const char* line;
        bool        result;
    };

    const Case cases[] = {
        {"admitted 8,8 7,7 -> 8,7 book 8,7 cpu_ms 34613", true},
        {"rejected 8,8 8,7 -> 9,7 book 7,7 cpu_ms 25068", true},
        {"rejected 8,8 8,7 -> 9,7 book none cpu_ms 12", true},
        {"rejected 8,8 8,7 -> none book none cpu_ms 12", true},
        {"admitted 8,8 8,7 -> 9,7 book 7,7 cpu_ms 1", false},  // admitted with two moves
        {"admitted 8,8 8,7 -> none book none cpu_ms 1", false},
        {"admitted 8,8 7,7 -> 8,7 book 8,7 cpu_", false},  // cut short by a stopped solve
        {"admitted 8,8 7,7 -> 8,7 book 8,7", false},
        {"maybe 8,8 7,7 -> 8,7 book 8,7 cpu_ms 1", false},
        {"# admitted 8,8 7,7 -> 8,7 book 8,7 cpu_ms 1", false},
    };
    for (const auto& c : cases) {
        Solution solution;
        EXPECT_EQ(ParseSolution(c.line, solution), c.result) << c.line;
        if (c.result) {
            EXPECT_EQ(FormatSolution(solution), c.line);
        }
    }
}

TEST(BookBuilderResults, ARestartedSolveSkipsTheSolvedPositions) {
    std::istringstream positionsFile("# candidates\n"
                                     "8,8 7,7\n"
                                     "8,8 8,7\n"
                                     "7,7 8,8 9,9 10,10   # a comment\n"
                                     "8,8 8,7 9,9\n"  // odd: reported and skipped
                                     "8,8 6,6\n");
    std::vector<int>   bad;
    const auto         positions = ReadPositions(positionsFile, &bad);
    EXPECT_EQ(bad, std::vector<int>{5});
    ASSERT_EQ(positions.size(), 4u);

    // The solve was stopped while it wrote its third line; one position was solved twice.
    std::istringstream results("rejected 8,8 8,7 -> 9,7 book 7,7 cpu_ms 20\n"
                               "admitted 9,9 10,10 7,7 8,8 -> 6,6 book 6,6 cpu_ms 10\n"
                               "admitted 8,8 7,7 -> 8,7 book 8,7 cpu_ms 34613\n"
                               "admitted 8,8 6,6 -> 8,7 boo");
    const auto         solved  = ReadSolutions(results);
    const auto         pending = PendingPositions(positions, solved);
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(FormatStones(pending[0]), "8,8 6,6");
    EXPECT_FALSE(solved.at("8,8 8,7").admitted);
    EXPECT_EQ(solved.at("7,7 8,8 9,9 10,10").searched, 0x66);
}

TEST(BookBuilderAssemble, AdmittedPositionsSortedWithinTheLimitAndChecked) {
    const std::vector<FrameStones> positions = {Stones("7,7 8,8 9,9 10,10"), Stones("8,8 8,7"),
        Stones("8,8 7,7"), Stones("8,8 6,6"), Stones("8,8 5,5"), Stones("7,7 8,8")};
    std::istringstream             results("admitted 7,7 8,8 9,9 10,10 -> 6,6 book 6,6 cpu_ms 10\n"
                                                       "rejected 8,8 8,7 -> 9,7 book 7,7 cpu_ms 20\n"
                                                       "admitted 8,8 7,7 -> 8,7 book 8,7 cpu_ms 30\n"
                                                       "admitted 8,8 6,6 -> 9,7 book 9,7 cpu_ms 30\n"
                                                       "admitted 8,8 5,5 -> 9,7 book 9,7 cpu_ms 30\n"
                                           // 8,8 7,7 turned half: a positions file merged by
                                           // hand may hold a position twice
                                           "admitted 7,7 8,8 -> 9,7 book 9,7 cpu_ms 30\n");
    const auto                     solved = ReadSolutions(results);

    const auto all = AssembleBook(positions, solved);
    EXPECT_EQ(all.admitted, 4);
    EXPECT_EQ(all.leftOut, 0);
    const std::string header = LeadingComments("# The opening book.\n# Two lines.\n\n# not kept\n");
    EXPECT_EQ(header, "# The opening book.\n# Two lines.\n");
    const std::string text = BookText(header, all);
    EXPECT_EQ(text, "# The opening book.\n# Two lines.\n"
                    "\n# 2 stones: 3 positions\n"
                    "8,8 7,7 -> 8,7\n8,8 6,6 -> 9,7\n8,8 5,5 -> 9,7\n"
                    "\n# 4 stones: 1 position\n"
                    "7,7 8,8 9,9 10,10 -> 6,6\n");

    // The text compiles into a block that passes the checker and holds what was assembled.
    std::vector<BookTextError> errors;
    auto                       records = ParseBookText(text, errors);
    EXPECT_TRUE(errors.empty());
    SortBookRecords(records);
    const auto block = EncodeBook(records);
    EXPECT_EQ(block, EncodeBook(all.records));
    EXPECT_EQ(block.size(), all.bytes);
    const auto check = CheckBook(block.data(), block.size());
    EXPECT_TRUE(check.Ok()) << DescribeProblem(check.problems.front());

    // A limit of 14 bytes keeps the first two admitted positions (6 + 4 bytes and the
    // terminator) and leaves out the later ones.
    const auto limited = AssembleBook(positions, solved, 14);
    EXPECT_EQ(limited.leftOut, 2);
    ASSERT_EQ(limited.records.size(), 2u);
    EXPECT_EQ(FormatStones(limited.records[0].stones), "8,8 7,7");
    EXPECT_LT(limited.bytes, 14u);
}

TEST(BookBuilderSelfPlay, FivesInEveryDirectionAndNotFour) {
    struct Case {
        const char* name;
        int         dx, dy, length;
        bool        five;
    };

    const Case cases[] = {
        {"row", 1, 0, 5, true},
        {"column", 0, 1, 5, true},
        {"diagonal", 1, 1, 6, true},
        {"anti-diagonal", -1, 1, 5, true},
        {"four", 1, 0, 4, false},
    };
    for (const auto& c : cases) {
        char board[CELL_NB];
        std::fill(board, board + CELL_NB, '-');
        for (int k = 0; k < c.length; ++k)
            board[CellOf(9 + k * c.dx, 3 + k * c.dy)] = 'O';
        board[CellOf(9 - c.dx, 3 - c.dy)] = 'X';  // the other colour ends no run
        // The stone made last may lie anywhere in the run.
        EXPECT_EQ(MakesFive(board, CellOf(9 + c.dx, 3 + c.dy)), c.five) << c.name;
    }
}

TEST(BookBuilderSelfPlay, AGameIsFixedByItsSeedAndNumber) {
    // A small table: clearing the full one for every move would take most of the time.
    const std::unique_ptr<TranspositionTable> table(
        TranspositionTable::Create(TranspositionTable::MIN_INDEX_BITS));
    ASSERT_TRUE(table);
    const SelfPlaySettings settings{5, 1, 6};
    const auto             moves = PlayGame(settings, 0, table.get());
    EXPECT_EQ(PlayGame(settings, 0, table.get()), moves);
    EXPECT_NE(PlayGame(settings, 1, table.get()), moves);
    ASSERT_EQ(moves.size(), 6u);
    EXPECT_EQ(std::set<int>(moves.begin(), moves.end()).size(), moves.size());
    // The first stone is always drawn near the centre.
    EXPECT_GE(XOf(moves[0]), OPENING_LOW);
    EXPECT_LE(XOf(moves[0]), OPENING_HIGH);
    EXPECT_GE(YOf(moves[0]), OPENING_LOW);
    EXPECT_LE(YOf(moves[0]), OPENING_HIGH);
}

}  // namespace
}  // namespace pentad::book_builder
