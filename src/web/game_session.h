#pragma once
// One game of the page: its line of moves and the position shown, who plays which side, Pentad's
// time, and what Pentad thinks while it searches. Requests change it one at a time; its search
// runs on the game's own worker, which every change that makes the search useless stops first.
// Pentad plays its moves at the line's end (or anywhere when it plays itself); while the game is
// analysed it plays none, the person plays either colour, and Pentad searches each position shown
// until the position changes or the analysis is switched off. A review of the game searches every
// position of the line in turn, and Pentad plays none meanwhile.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "web/board_game.h"
#include "web/game_line.h"
#include "web/game_review.h"
#include "web/search_worker.h"

namespace pentad {

struct GameSettings {
    int     size   = 15;
    Colour  human  = BLACK;  // the person's side; Pentad plays the other
    int32_t moveMs = 1000;   // Pentad's time per move
    int32_t gameMs = 0;      // Pentad's time per game, for each side it plays; 0: no limit
};

// Pentad's time for an analysis: no search of the page lasts so long, so the analysis ends only
// when it is stopped or the deepening ends (its deepest iteration, or a checked win).
constexpr int32_t ANALYSIS_MS = 24 * 3600 * 1000;

// A loaded move's time, as a record gives it: 0 to about 11 days.
constexpr int32_t MAX_RECORDED_MOVE_MS = 1'000'000'000;

struct LoadedMove {
    int     x  = 0;
    int     y  = 0;
    int32_t ms = 0;
};

// A position loaded, or a record: its moves and, when it names them, its players (Black's first).
struct LoadedRecord {
    std::vector<LoadedMove>  moves;
    std::vector<std::string> names;
};

// What the search chose, once it has ended: the move played or hinted and the line it heads,
// the one source of what the page says and draws of it.
struct SearchChoice {
    CellIndex              move = -1;
    std::vector<CellIndex> line;
    int  iteration = -1;     // the iteration whose line it is; -1 for a move no iteration gave
    bool cut       = false;  // that iteration was cut by the clock
    bool book      = false;
};

// The answer to a request: 200, or a 4xx with the reason.
struct Outcome {
    int         status = 200;
    std::string error;
};

enum class StreamStatus {
    CHANGED,
    TIMEOUT,
    CLOSED,
};

class GameSession {
public:
    GameSession(
        std::string id, const GameSettings& settings, uint32_t seed, GameSearch search = {});
    ~GameSession();
    GameSession(const GameSession&)            = delete;
    GameSession& operator=(const GameSession&) = delete;

    const std::string& Id() const { return id; }

    // Each stops a search that the change makes useless, at once, and starts Pentad's move when
    // the change leaves Pentad to move.
    Outcome Restart(const GameSettings& settings);
    Outcome PlayHuman(int x, int y);
    Outcome TakeBack();
    Outcome Hint();
    Outcome SetAutoplay(bool on);
    Outcome LoadMoves(const LoadedRecord& record);
    // Shows the position after `ply` moves of the line.
    Outcome Goto(int ply);
    Outcome SetAnalysis(bool on);
    // Analyses every position of the line at `ms` a position (Game Review), or stops it; the
    // position shown may be changed meanwhile, every other change stops it.
    Outcome SetReview(bool on, int32_t ms);

    // The whole state as the page draws it, a JSON object.
    std::string Snapshot() const;
    // Waits until the state differs from version `seen` (then updates `seen` and fills `json`),
    // the game is closed, or the time is up.
    StreamStatus WaitForChange(
        uint64_t& seen, std::chrono::milliseconds timeout, std::string& json) const;
    // Ends the streams of the game; it takes no more requests.
    void Close();

    bool Searching() const { return worker.Busy(); }

    std::chrono::steady_clock::time_point LastActive() const;
    int                                   Streams() const;
    void                                  AddStream(int delta);

private:
    // What a search is for.
    static constexpr int PURPOSE_MOVE     = 0;  // Pentad's own move, played when it is chosen
    static constexpr int PURPOSE_HINT     = 1;  // a move for the person's side, only shown
    static constexpr int PURPOSE_ANALYSIS = 2;  // the shown position, searched until stopped
    static constexpr int PURPOSE_REVIEW   = 3;  // a position of the line, for the game's review

    // The purpose as the page reads it.
    static const char* PurposeName(int purpose);

    struct Thinking {
        bool                        running = false;
        int                         purpose = 0;
        int                         moves   = 0;  // stones on the board when it started
        std::vector<IterationView>  iterations;
        std::vector<CandidateView>  candidates;
        bool                        scored = false;
        std::optional<SearchChoice> choice;
    };

    // Under the state lock.
    bool PentadToMove() const;

    bool Reviewing() const { return review && review->Running(); }

    void                         StopReview();
    void                         StartReviewSearch();
    std::optional<SearchRequest> NextReviewSearch();
    void                         Show();
    void        ShowNewPosition();  // shown anew: searches, hint and notice dropped, then restarted
    int32_t     TurnMs() const;
    void        StartSearch(int purpose);
    void        MaybeStartMove();
    void        Changed();
    void        Touch();
    std::string SnapshotLocked() const;
    SearchRequest Request(int purpose);

    void OnIteration(
        const IterationView& iteration, const std::vector<CandidateView>& candidates, bool scored);
    std::optional<SearchRequest> OnResult(const SearchResult& result);

    const std::string id;

    // Requests change the game one at a time; the worker takes only the state lock.
    std::mutex                            commandMutex;
    mutable std::mutex                    stateMutex;
    mutable std::condition_variable       stateChanged;
    GameSettings                          settings;
    GameLine                              line;
    BoardGame                             game;  // the position shown: the line up to its cursor
    std::chrono::steady_clock::time_point shownSince;  // a person's move takes the time from here
    bool                                  autoplay          = false;
    bool                                  analysing         = false;
    int32_t                               usedMs[COLOUR_NB] = {};
    std::optional<Thinking>               thinking;
    std::optional<GameReview>             review;
    std::optional<CellIndex>              hint;
    std::string                           notice;
    uint64_t                              version = 1;
    bool                                  closed  = false;
    int                                   streams = 0;
    uint32_t                              seed;
    const bool                            patternSearch;  // the pattern search, not the budgeted
    std::chrono::steady_clock::time_point lastActive;

    SearchWorker worker;  // last: its thread stops before the state it reports into goes
};

}  // namespace pentad
