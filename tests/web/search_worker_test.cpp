// The search worker of a game with the pattern search: its moves, their lines and iterations as
// the page shows them, and a stop that ends the search at once.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <vector>

#include "search/root_search.h"
#include "web/game_session.h"
#include "web/search_worker.h"

namespace pentad {
namespace {

using Clock = std::chrono::steady_clock;

// A worker of the pattern search whose reports are kept.
class PatternWorker {
public:
    explicit PatternWorker(int32_t threads) :
        worker(
            [this](const IterationView&           iteration,
                const std::vector<CandidateView>& rootMoves,
                bool                              scored) {
                std::lock_guard lock(mutex);
                iterations.push_back(iteration);
                candidates = rootMoves;
                anyScored |= scored;
                changed.notify_all();
            },
            [this](const SearchResult& searched) -> std::optional<SearchRequest> {
                std::lock_guard lock(mutex);
                result = searched;
                changed.notify_all();
                return std::nullopt;
            },
            GameSearch{true, threads}) { }

    // Starts a search of the position after `moves` (Black's first) at `moveMs`.
    void Start(const std::vector<CellIndex>& moves, int32_t moveMs) {
        SearchRequest request;
        request.size   = 15;
        request.moves  = moves;
        request.moveMs = moveMs;
        request.seed   = 7;
        worker.Start(request);
    }

    // Waits until `ready` holds under the lock, for at most `seconds`; whether it did.
    template<class Ready>
    bool WaitFor(Ready ready, int seconds = 60) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(seconds), ready);
    }

    std::mutex                  mutex;
    std::condition_variable     changed;
    std::vector<IterationView>  iterations;
    std::vector<CandidateView>  candidates;
    bool                        anyScored = false;
    std::optional<SearchResult> result;
    SearchWorker                worker;  // last: its thread reports into the rest
};

std::vector<CellIndex> Cells(const std::vector<std::pair<int, int>>& xy) {
    std::vector<CellIndex> cells;
    for (const auto& [x, y] : xy)
        cells.push_back(CellOf(x, y));
    return cells;
}

bool Contains(const std::vector<CellIndex>& cells, CellIndex cell) {
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

// Searched, decided by a five and by the only block: each move is legal, heads the line returned,
// which is the last iteration's, and stands among the root moves shown; a searched move comes with
// iterations that deepen one by one, a decided one with the decision alone.
TEST(WebSearchWorker, ThePatternSearchsMoveHeadsItsLineAndItsIterations) {
    struct Case {
        const char*                      name;
        std::vector<std::pair<int, int>> moves;
        uint8_t                          decidedBy;  // 0: searched
        std::vector<std::pair<int, int>> allowed;    // empty: any free cell
    } cases[] = {
        {"searched", {{7, 7}, {8, 8}, {7, 8}, {8, 7}, {6, 9}}, 0, {}},
        {"Black's five", {{3, 7}, {10, 1}, {4, 7}, {10, 3}, {5, 7}, {12, 5}, {6, 7}, {1, 12}},
            ROOT_DECIDED_WIN, {{2, 7}, {7, 7}}},
        {"White blocks the four", {{3, 7}, {2, 7}, {4, 7}, {10, 3}, {5, 7}, {12, 5}, {6, 7}},
            ROOT_DECIDED_ONLY_MOVE, {{7, 7}}},
        {"Black's four-three, the threat solver's",
            {{5, 7}, {4, 7}, {6, 7}, {0, 14}, {7, 7}, {14, 14}, {8, 5}, {14, 0}, {8, 6}, {0, 0}},
            ROOT_DECIDED_THREAT_WIN, {}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PatternWorker                run(2);
        const std::vector<CellIndex> position = Cells(c.moves);
        run.Start(position, 200);
        ASSERT_TRUE(run.WaitFor([&] { return run.result.has_value(); }));
        std::lock_guard     lock(run.mutex);
        const SearchResult& result = *run.result;

        ASSERT_GE(result.move, 0);
        EXPECT_LT(XOf(result.move), 15);
        EXPECT_LT(YOf(result.move), 15);
        EXPECT_FALSE(Contains(position, result.move));
        EXPECT_TRUE(c.allowed.empty() || Contains(Cells(c.allowed), result.move));
        ASSERT_FALSE(result.line.empty());
        EXPECT_EQ(result.line[0], result.move);

        ASSERT_FALSE(run.iterations.empty());
        const IterationView& last = run.iterations.back();
        ASSERT_FALSE(last.line.empty());
        // A move of the iteration the clock cut, which beat the last one's there, has no line.
        if (c.decidedBy == 0 && last.line[0] != result.move) {
            EXPECT_EQ(result.line, std::vector<CellIndex>{result.move});
        } else {
            EXPECT_EQ(result.line, last.line);
        }
        EXPECT_EQ(last.decidedBy, c.decidedBy);
        if (c.decidedBy == 0) {
            for (size_t i = 0; i < run.iterations.size(); ++i) {
                EXPECT_EQ(run.iterations[i].depth, int32_t(i) + 1);
                EXPECT_TRUE(run.iterations[i].score.has_value());
                EXPECT_GT(run.iterations[i].positions, 0u);
                EXPECT_NE(run.iterations[i].message.find(" pv "), std::string::npos);
            }
        } else {
            EXPECT_EQ(run.iterations.size(), 1u);
            EXPECT_EQ(last.outcome, c.decidedBy == ROOT_DECIDED_ONLY_MOVE ? 0 : 1);
        }

        EXPECT_FALSE(run.anyScored);
        bool moveShown = false;
        for (const CandidateView& candidate : run.candidates) {
            EXPECT_FALSE(Contains(position, candidate.cell));
            moveShown |= candidate.cell == result.move;
        }
        EXPECT_TRUE(moveShown);
    }
}

// An analysis has no end of its own: a stop ends it within a moment of its first iteration, and
// the stopped search reports nothing more.
TEST(WebSearchWorker, AStopEndsThePatternSearchAtOnce) {
    PatternWorker run(2);
    run.Start(Cells({{7, 7}, {8, 8}, {7, 8}, {8, 7}, {6, 9}}), ANALYSIS_MS);
    ASSERT_TRUE(run.WaitFor([&] { return !run.iterations.empty(); }));
    const auto start = Clock::now();
    run.worker.Stop();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(run.worker.Busy());
    std::lock_guard lock(run.mutex);
    EXPECT_FALSE(run.result.has_value());
}

}  // namespace
}  // namespace pentad
