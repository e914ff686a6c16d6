// One game of the page and its search.

#include "web/game_session.h"

#include <algorithm>

namespace pentad {

namespace {

// A position searched again for the review gets at most the longest time of a move.
constexpr int32_t MAX_REVIEW_MS = 600'000;

// The move as the search chose it, and the iteration it comes from: the last one that searched a
// move (one the clock stopped before any keeps the line of the one before), when the move heads
// its line (it does but for a move the search's own checks replaced).
SearchChoice ChoiceOf(const SearchResult& result, const std::vector<IterationView>& iterations) {
    SearchChoice choice;
    choice.move = result.move;
    choice.line = result.line;
    choice.book = result.book;
    int last    = int(iterations.size()) - 1;
    while (last >= 0 && !iterations[size_t(last)].score && !iterations[size_t(last)].decided)
        --last;
    if (last >= 0 && !iterations[size_t(last)].line.empty()
        && iterations[size_t(last)].line[0] == result.move) {
        choice.iteration = last;
        choice.cut       = iterations[size_t(last)].cut;
    }
    return choice;
}

}  // namespace

GameSession::GameSession(
    std::string gameId, const GameSettings& gameSettings, uint32_t gameSeed, GameSearch search) :
    id(std::move(gameId)),
    settings(gameSettings), game(gameSettings.size), shownSince(std::chrono::steady_clock::now()),
    seed(gameSeed), patternSearch(search.pattern), lastActive(std::chrono::steady_clock::now()),
    worker([this](const IterationView&           iteration,
               const std::vector<CandidateView>& candidates,
               bool scored) { OnIteration(iteration, candidates, scored); },
        [this](const SearchResult& result) { return OnResult(result); },
        search) {
    std::lock_guard lock(stateMutex);
    MaybeStartMove();
}

// The search is stopped before the streams are closed, so no callback reports into a game that is
// being torn down.
GameSession::~GameSession() {
    worker.Stop();
    Close();
}

Outcome GameSession::Restart(const GameSettings& newSettings) {
    std::lock_guard command(commandMutex);
    worker.Stop();
    std::lock_guard lock(stateMutex);
    settings = newSettings;
    review.reset();
    line.Reset({});
    Show();
    autoplay  = false;
    analysing = false;
    std::fill(std::begin(usedMs), std::end(usedMs), 0);
    thinking.reset();
    hint.reset();
    notice.clear();
    Touch();
    MaybeStartMove();
    Changed();
    return {};
}

Outcome GameSession::PlayHuman(int x, int y) {
    std::lock_guard command(commandMutex);
    {
        std::lock_guard lock(stateMutex);
        Touch();
        switch (game.Check(x, y)) {
        case MoveFault::OUTSIDE:
            return {400, "the cell " + std::to_string(x) + "," + std::to_string(y)
                             + " lies off the " + std::to_string(game.Size()) + "x"
                             + std::to_string(game.Size()) + " board"};
        case MoveFault::GAME_OVER:
            return {409, "the game is over"};
        case MoveFault::TAKEN:
            return {409, "the cell " + std::to_string(x) + "," + std::to_string(y) + " is taken"};
        case MoveFault::NONE:
            break;
        }
        if (PentadToMove())
            return {409, "it is Pentad's turn, not yours"};
    }
    worker.Stop();  // a hint, an analysis or a review the move makes useless
    std::lock_guard lock(stateMutex);
    StopReview();
    line.Play(CellOf(x, y), TurnMs(), Player::PERSON);
    Show();
    hint.reset();
    notice.clear();
    if (thinking && thinking->purpose != PURPOSE_MOVE)
        thinking.reset();
    MaybeStartMove();
    Changed();
    return {};
}

Outcome GameSession::TakeBack() {
    std::lock_guard command(commandMutex);
    worker.Stop();
    std::lock_guard lock(stateMutex);
    Touch();
    StopReview();
    // Back to the person's turn: their last move goes, and every move after it. In an analysis
    // the person plays both sides: the last move goes.
    const Colour lastMover = game.ToMove() == BLACK ? WHITE : BLACK;
    const Colour person    = autoplay || analysing ? lastMover : settings.human;
    int          count     = int(game.Moves().size());
    int          undo      = 1;
    while (undo <= count && ((count - undo) % 2 == 0 ? BLACK : WHITE) != person)
        ++undo;
    if (undo > count) {
        // The search the stop ended must still be made; only Pentad's opening stone lies there.
        MaybeStartMove();
        Changed();
        return {409, "there is no move of yours to take back"};
    }
    autoplay       = false;
    settings.human = person;
    line.Goto(count - undo);
    line.Cut();
    ShowNewPosition();
    return {};
}

Outcome GameSession::Hint() {
    std::lock_guard command(commandMutex);
    std::lock_guard lock(stateMutex);
    Touch();
    if (game.Over())
        return {409, "the game is over"};
    if (analysing)
        return {409, "Pentad is analysing the position: its best line is on the board"};
    if (Reviewing())
        return {409, "Pentad is analysing the game"};
    if (PentadToMove() || worker.Busy())
        return {409, "Pentad is thinking about its own move"};
    StartSearch(PURPOSE_HINT);
    Changed();
    return {};
}

Outcome GameSession::SetAutoplay(bool on) {
    std::lock_guard command(commandMutex);
    {
        std::lock_guard lock(stateMutex);
        Touch();
        if (on && game.Over())
            return {409, "the game is over: Pentad plays itself only in a game that goes on"};
    }
    worker.Stop();
    std::lock_guard lock(stateMutex);
    StopReview();
    autoplay = on;
    if (on)
        analysing = false;
    else
        settings.human = game.ToMove();  // the person takes over the side to move
    hint.reset();
    if (thinking && thinking->running)
        thinking.reset();
    MaybeStartMove();
    Changed();
    return {};
}

Outcome GameSession::LoadMoves(const LoadedRecord& record) {
    const std::vector<LoadedMove>& moves = record.moves;
    std::lock_guard                command(commandMutex);
    int                            size;
    {
        std::lock_guard lock(stateMutex);
        Touch();
        size = game.Size();
    }
    BoardGame             loaded(size);
    std::vector<LineMove> loadedLine;
    for (size_t i = 0; i < moves.size(); ++i) {
        const auto [x, y, ms]   = moves[i];
        const MoveFault   fault = loaded.Check(x, y);
        const std::string which = "move " + std::to_string(i + 1) + " (" + std::to_string(x) + ","
                                + std::to_string(y) + ")";
        if (fault == MoveFault::OUTSIDE)
            return {400, which + " lies off the " + std::to_string(size) + "x"
                             + std::to_string(size) + " board"};
        if (fault == MoveFault::TAKEN)
            return {400, which + " is on a taken cell"};
        if (fault == MoveFault::GAME_OVER)
            return {400, which + " follows the end of the game"};
        loaded.Play(x, y);
        loadedLine.push_back({CellOf(x, y), ms});
    }
    worker.Stop();
    std::lock_guard lock(stateMutex);
    review.reset();
    line.Reset(std::move(loadedLine), record.names);
    std::fill(std::begin(usedMs), std::end(usedMs), 0);
    ShowNewPosition();
    return {};
}

Outcome GameSession::Goto(int ply) {
    std::lock_guard command(commandMutex);
    {
        std::lock_guard lock(stateMutex);
        Touch();
        if (ply > int(line.Moves().size()))
            return {409, "the line has " + std::to_string(line.Moves().size()) + " moves, not "
                             + std::to_string(ply)};
        if (ply == line.Cursor())
            return {};  // the same position: its search goes on
        // A review searches the line's positions, whichever is shown.
        if (Reviewing()) {
            line.Goto(ply);
            Show();
            hint.reset();
            Changed();
            return {};
        }
    }
    worker.Stop();
    std::lock_guard lock(stateMutex);
    line.Goto(ply);
    ShowNewPosition();
    return {};
}

Outcome GameSession::SetAnalysis(bool on) {
    std::lock_guard command(commandMutex);
    worker.Stop();
    std::lock_guard lock(stateMutex);
    Touch();
    StopReview();
    analysing = on;
    if (on)
        autoplay = false;
    else
        settings.human = game.ToMove();  // the person goes on from the position shown
    hint.reset();
    // A stopped analysis stays shown, as far as it went.
    if (thinking && thinking->running && !on && thinking->purpose == PURPOSE_ANALYSIS)
        thinking->running = false;
    else if (thinking && thinking->running)
        thinking.reset();
    MaybeStartMove();
    Changed();
    return {};
}

Outcome GameSession::SetReview(bool on, int32_t ms) {
    std::lock_guard command(commandMutex);
    {
        std::lock_guard lock(stateMutex);
        Touch();
        if (on && line.Moves().empty())
            return {409, "the game has no moves to analyse"};
    }
    worker.Stop();
    std::lock_guard lock(stateMutex);
    hint.reset();
    if (!on) {
        StopReview();
        if (thinking && thinking->purpose == PURPOSE_REVIEW)
            thinking->running = false;
        MaybeStartMove();
        Changed();
        return {};
    }
    autoplay  = false;
    analysing = false;
    BoardGame last(settings.size);
    for (const LineMove& move : line.Moves())
        last.Play(XOf(move.cell), YOf(move.cell));
    review.emplace(line, last.Over(), ms);
    StartReviewSearch();
    Changed();
    return {};
}

std::string GameSession::Snapshot() const {
    std::lock_guard lock(stateMutex);
    return SnapshotLocked();
}

StreamStatus GameSession::WaitForChange(
    uint64_t& seen, std::chrono::milliseconds timeout, std::string& json) const {
    std::unique_lock lock(stateMutex);
    // The condition is tested under the lock before any wait, so a change made between two calls
    // is not missed. A caller starting with seen = 0 gets the state at once, as version begins at
    // 1.
    if (!stateChanged.wait_for(lock, timeout, [&] { return closed || version != seen; }))
        return StreamStatus::TIMEOUT;
    // Closing wins over a pending change: the last state is not delivered once the game is closed.
    if (closed)
        return StreamStatus::CLOSED;
    // Version and JSON are taken under the same lock, so they match. Several changes between two
    // calls arrive as one, the newest.
    seen = version;
    json = SnapshotLocked();
    return StreamStatus::CHANGED;
}

void GameSession::Close() {
    {
        // The flag is set under the lock so that a waiter cannot test it, miss the change and then
        // sleep through the notification.
        std::lock_guard lock(stateMutex);
        closed = true;
    }
    stateChanged.notify_all();
}

std::chrono::steady_clock::time_point GameSession::LastActive() const {
    std::lock_guard lock(stateMutex);
    return lastActive;
}

int GameSession::Streams() const {
    std::lock_guard lock(stateMutex);
    return streams;
}

void GameSession::AddStream(int delta) {
    std::lock_guard lock(stateMutex);
    streams += delta;
}

bool GameSession::PentadToMove() const {
    return !analysing && !Reviewing() && (autoplay || game.ToMove() != settings.human);
}

void GameSession::StopReview() {
    if (review)
        review->Stop();
}

void GameSession::StartReviewSearch() {
    if (const std::optional<SearchRequest> request = NextReviewSearch())
        worker.Start(*request);
    else
        thinking.reset();
}

// The review's next position, shown as the thinking; none when the review is over.
std::optional<SearchRequest> GameSession::NextReviewSearch() {
    const std::optional<int> ply = review->Next();
    if (!ply || !review->Running())
        return std::nullopt;
    thinking.emplace();
    thinking->running = true;
    thinking->purpose = PURPOSE_REVIEW;
    thinking->moves   = *ply;
    SearchRequest request;
    request.size = settings.size;
    for (int i = 0; i < *ply; ++i)
        request.moves.push_back(line.Moves()[size_t(i)].cell);
    request.moveMs  = std::min(review->NextMs(), MAX_REVIEW_MS);
    request.purpose = PURPOSE_REVIEW;
    request.seed    = seed + uint32_t(*ply);
    return request;
}

void GameSession::ShowNewPosition() {
    Show();
    thinking.reset();
    hint.reset();
    notice.clear();
    MaybeStartMove();  // an analysis goes on with the position now shown
    Changed();
}

// Replays the line up to the cursor on a fresh board, which is how stepping back works without an
// undo. It also restarts the person's clock, so it runs whenever the shown position changes by
// request.
void GameSession::Show() {
    game = BoardGame(settings.size);
    for (const CellIndex cell : line.Shown())
        game.Play(XOf(cell), YOf(cell));
    shownSince = std::chrono::steady_clock::now();
}

// At least 1 ms: a move took some time, and a record of only zeros says no times were kept.
int32_t GameSession::TurnMs() const {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - shownSince);
    return int32_t(std::clamp<int64_t>(elapsed.count(), 1, MAX_RECORDED_MOVE_MS));
}

SearchRequest GameSession::Request(int purpose) {
    SearchRequest request;
    request.size    = game.Size();
    request.moves   = game.Moves();
    request.moveMs  = purpose == PURPOSE_ANALYSIS ? ANALYSIS_MS : settings.moveMs;
    request.purpose = purpose;
    // The version rises with each Changed, so a search started after one gets a different seed
    // even for the same position.
    request.seed    = seed + uint32_t(version);
    // An analysis has no game limit. Otherwise the side to move gets what it has left, never below
    // zero: a limit of 60000 ms with 61000 used gives 0.
    if (settings.gameMs > 0 && purpose != PURPOSE_ANALYSIS)
        request.gameLeftMs = std::max(settings.gameMs - usedMs[game.ToMove()], 0);
    return request;
}

// Needs the state lock, and a worker already stopped or idle. The old record is replaced before
// the worker starts, so the first iteration finds an empty one to fill.
void GameSession::StartSearch(int purpose) {
    thinking.emplace();
    thinking->running = true;
    thinking->purpose = purpose;
    thinking->moves   = int(game.Moves().size());
    hint.reset();
    worker.Start(Request(purpose));
}

// Pentad moves at the line's end, where the game goes on, and anywhere when it plays itself; an
// earlier position is one the person looks at.
void GameSession::MaybeStartMove() {
    if (game.Over() || Reviewing())
        return;
    if (analysing)
        StartSearch(PURPOSE_ANALYSIS);
    else if (PentadToMove() && (line.AtEnd() || autoplay))
        StartSearch(PURPOSE_MOVE);
}

// Every visible change must end here, under the state lock: streams compare only the version and
// would not notice a change that skipped it.
void GameSession::Changed() {
    ++version;
    stateChanged.notify_all();
}

void GameSession::Touch() { lastActive = std::chrono::steady_clock::now(); }

void GameSession::OnIteration(
    const IterationView& iteration, const std::vector<CandidateView>& candidates, bool scored) {
    std::lock_guard lock(stateMutex);
    // A report that was waiting for the lock while a request stopped the search is dropped, as it
    // describes a position about to be replaced.
    if (worker.Stopping() || !thinking)
        return;
    thinking->iterations.push_back(iteration);
    thinking->candidates = candidates;
    thinking->scored     = scored;
    // Every change of the line stops the search first: the position searched is still the
    // line's position after thinking->moves moves.
    if (const std::optional<PositionScore> score =
            ScoreOfIteration(iteration, thinking->moves % 2 == 0 ? BLACK : WHITE))
        line.SetScore(thinking->moves, *score);
    Changed();
}

std::optional<SearchRequest> GameSession::OnResult(const SearchResult& result) {
    std::lock_guard lock(stateMutex);
    if (worker.Stopping())
        return std::nullopt;
    if (thinking) {
        thinking->running = false;
        if (result.move >= 0)
            thinking->choice = ChoiceOf(result, thinking->iterations);
    }
    std::optional<SearchRequest> next;
    if (result.purpose == PURPOSE_ANALYSIS) {
        // The analysis ended of itself (a checked win, or its deepest iteration): it stays shown.
    } else if (result.purpose == PURPOSE_REVIEW) {
        if (review) {
            // Book moves and the root analysis's own decisions have no score to wait for.
            const bool unscored =
                thinking
                && std::none_of(thinking->iterations.begin(), thinking->iterations.end(),
                    [](const IterationView& it) { return it.score || it.decided || it.book; });
            if (!unscored || !review->Again()) {
                // Searched from the last position back, the position after is already scored.
                if (thinking && !thinking->iterations.empty()
                    && IsOnlyMove(thinking->iterations.back()))
                    ScoreForcedMove(line, thinking->moves, result.move);
                review->Searched();
            }
            next = NextReviewSearch();
        }
        // The review is over: Pentad moves when the game waits for it.
        if (!next && !game.Over() && PentadToMove() && line.AtEnd()) {
            thinking.emplace();
            thinking->running = true;
            thinking->purpose = PURPOSE_MOVE;
            thinking->moves   = int(game.Moves().size());
            next              = Request(PURPOSE_MOVE);
        }
    } else if (result.move < 0) {
        notice = "Pentad found no move";
    } else if (result.purpose == PURPOSE_HINT) {
        hint = result.move;
    } else if (game.Check(XOf(result.move), YOf(result.move)) == MoveFault::NONE) {
        usedMs[game.ToMove()] += result.usedMs;
        line.Play(result.move, std::max(result.usedMs, 1), Player::PENTAD);
        game.Play(XOf(result.move), YOf(result.move));
        shownSince = std::chrono::steady_clock::now();
        // Self-play ends with its game: the person takes the board over.
        if (game.Over() && autoplay) {
            autoplay       = false;
            settings.human = game.ToMove();
        }
        // With Pentad on both sides the next move follows on the same worker.
        if (!game.Over() && PentadToMove()) {
            thinking.emplace();
            thinking->running = true;
            thinking->purpose = PURPOSE_MOVE;
            thinking->moves   = int(game.Moves().size());
            next              = Request(PURPOSE_MOVE);
        }
    }
    Changed();
    return next;
}

}  // namespace pentad
