// The search of one game on a thread of its own.

#include "web/search_worker.h"

#include <algorithm>
#include <memory>

#include "book/book.h"
#include "driver/engine_setup.h"
#include "driver/manager_settings.h"
#include "driver/move_choice.h"
#include "driver/pattern_choice.h"
#include "driver/pipe_session.h"
#include "search/iterative_deepening.h"
#include "web/pattern_thinking.h"

namespace pentad {

namespace {

// The page's searches deepen under the pipe engine's time plan: a person who gives Pentad a
// second a move gets a second's thinking, and a forced or won move at once.
constexpr uint8_t WEB_DEEPENING = DEEPEN_BY_PLAN;

}  // namespace

SearchWorker::SearchWorker(IterationSink iterations, ResultSink results, GameSearch search) :
    iterationSink(std::move(iterations)), resultSink(std::move(results)),
    engine(std::make_unique<Engine>()), table(TranspositionTable::Create(WEB_TABLE_INDEX_BITS)),
    helpers(!search.pattern && search.threads > 1 ? std::make_unique<SearchThreads>(search.threads)
                                                  : nullptr),
    pattern(search.pattern ? std::make_unique<PatternSearch>(search.threads) : nullptr),
    thread([this] { Loop(); }) {
    // The pattern search empties only the table's marks: its pages are touched once, here, as
    // the pipe engine touches them when a game starts, not during a move's time.
    if (pattern && table)
        table->Prefault();
}

SearchWorker::~SearchWorker() {
    Stop();
    {
        std::lock_guard lock(mutex);
        quit = true;
    }
    changed.notify_all();
    thread.join();
}

void SearchWorker::Start(SearchRequest request) {
    {
        std::lock_guard lock(mutex);
        pending = std::move(request);
    }
    changed.notify_all();
}

void SearchWorker::Stop() {
    std::unique_lock lock(mutex);
    pending.reset();
    if (running) {
        clock.Stop();
        changed.wait(lock, [this] { return !running; });
    }
}

bool SearchWorker::Busy() const {
    std::lock_guard lock(mutex);
    return running || pending;
}

void SearchWorker::Loop() {
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return pending || quit; });
        if (quit)
            return;
        SearchRequest request = std::move(*pending);
        pending.reset();
        clock.Restart();
        running = true;
        lock.unlock();
        std::optional<SearchRequest> next = Run(request);
        lock.lock();
        running = false;
        // A Stop that came while the search ended must not see a next one start.
        if (next && !clock.Stopped() && !quit)
            pending = std::move(next);
        changed.notify_all();
    }
}

void SearchWorker::Observe(Engine& e, void* context, int64_t, int32_t depth, int32_t elapsedMs) {
    auto& worker = *static_cast<SearchWorker*>(context);
    if (worker.clock.Stopped())
        return;  // the iteration the stop cut short: nobody waits for it
    bool                             scored     = false;
    const std::vector<CandidateView> candidates = RankedCandidates(e, scored);
    worker.iterationSink(ViewIteration(e, depth, elapsedMs), candidates, scored);
}

void SearchWorker::ObservePattern(const PatternReport& report, void* context) {
    auto& worker = *static_cast<SearchWorker*>(context);
    if (worker.clock.Stopped())
        return;
    // The root moves stay those of the position: found once a search, with its first iteration.
    if (worker.rootMoves.empty())
        worker.rootMoves = PatternRootMoves(*worker.engine);
    worker.iterationSink(
        ViewPatternIteration(report, worker.clock.Milliseconds()), worker.rootMoves, false);
}

MoveChoice SearchWorker::ChooseWithPattern(Engine& e, std::vector<CellIndex>& line) {
    rootMoves.clear();
    PatternResult    detail;
    const MoveChoice choice =
        ChoosePatternMove(e, *pattern, threats.get(), &ObservePattern, this, &detail);
    if (choice.status != ChoiceStatus::OK || clock.Stopped())
        return choice;
    line = LineOfReport(detail.report.line, PVS_PLY_NB);
    // A move decided before any iteration is shown as one, as the root analysis's decisions are.
    if (const std::optional<IterationView> decided = ViewPatternDecision(
            detail, threats->Report(), CellIndex(choice.move), clock.Milliseconds())) {
        line = decided->line;
        iterationSink(*decided, PatternRootMoves(e), false);
    }
    return choice;
}

std::optional<SearchRequest> SearchWorker::Run(const SearchRequest& request) {
    SearchResult result;
    result.purpose = request.purpose;
    if (!table)
        return resultSink(result);  // no memory for the table: no move

    // The board from the moves, Black's first.
    char boardText[CELL_NB];
    std::fill(std::begin(boardText), std::end(boardText), '-');
    for (size_t i = 0; i < request.moves.size(); ++i)
        boardText[request.moves[i]] = i % 2 == 0 ? 'X' : 'O';
    SearchSetup setup;
    setup.boardSize = request.size;
    setup.boardText = boardText;
    setup.seed      = request.seed;
    // The per-move limit less the pipe engine's margin, so that the move arrives within the time.
    setup.limits.moveLimitMs   = request.moveMs;
    setup.limits.moveMarginMs  = PipeMarginMs(request.moveMs);
    setup.limits.matchTimeLeft = request.gameLeftMs.value_or(UNLIMITED_TIME_LEFT);
    setup.table                = table.get();
    setup.clock                = &clock;
    setup.deepening            = WEB_DEEPENING;
    // The pattern search owns its root and runs the threat checks itself.
    setup.threats = pattern ? nullptr : threats.get();
    setup.threads = helpers.get();
    Engine& e     = *engine;
    SetUpSearch(e, setup);  // a fresh engine for every move, as every turn of the file program

    std::vector<CellIndex> patternLine;
    const MoveChoice       choice =
        pattern ? ChooseWithPattern(e, patternLine) : ChooseMove(e, &Observe, this);
    ReleaseBook(e);
    result.usedMs = clock.Milliseconds();
    if (clock.Stopped())
        return std::nullopt;
    if (choice.status == ChoiceStatus::OK) {
        result.move = CellIndex(choice.move);
        result.line = pattern ? std::move(patternLine) : BestLineOf(e);
        // The drawn first move is no search's, nor the pattern search's book move or second move,
        // nor a move of its iteration the clock cut: its line is the move alone.
        if (result.line.empty() || result.line[0] != result.move)
            result.line = {result.move};
    }
    result.book = choice.summary.bookHit;
    return resultSink(result);
}

}  // namespace pentad
