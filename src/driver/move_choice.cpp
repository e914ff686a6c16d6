// The move choice of one turn: start-up, the stones, then the drawn first move or the search.

#include "driver/move_choice.h"

#include "board/random.h"
#include "book/book.h"
#include "driver/engine_setup.h"
#include "driver/opening_rules.h"
#include "search/search_threads.h"

namespace pentad {

namespace {

bool HasEmptyCell(const Engine& e) {
    for (int cell = 0; cell < CELL_NB; ++cell)
        if (e.Board[cell] == EMPTY)
            return true;
    return false;
}

struct Recorder {
    SearchSummary*    summary;
    IterationObserver observer;
    void*             context;
};

void RecordIteration(Engine& e, void* context, int64_t budget, int32_t depth, int32_t elapsedMs) {
    auto& recorder               = *static_cast<Recorder*>(context);
    recorder.summary->iterations = e.Iteration;
    recorder.summary->depthLimit = depth;
    if (!e.RootScoreUnknown)
        recorder.summary->score = e.RootScore;
    recorder.summary->positions = NodesOfAllThreads(e);
    recorder.summary->elapsedMs = elapsedMs;
    if (recorder.observer)
        recorder.observer(e, recorder.context, budget, depth, elapsedMs);
}

}  // namespace

MoveChoice ChooseMove(Engine& e, IterationObserver observer, void* context) {
    return ChooseMoveWithBook(e, EmbeddedBook(), EmbeddedBookSize(), observer, context);
}

bool PrepareMoveChoice(Engine& e, const uint8_t* book, size_t bookSize, MoveChoice& choice) {
    choice = MoveChoice{};
    if (!StartEngine(e)) {
        choice.status = ChoiceStatus::NO_PATTERN_TABLES;
        return false;
    }
    LoadBook(e, book, bookSize);
    PlaceBoardText(e);

    if (e.MoveNumber == 1) {
        const int first  = FirstMoveRegionStart(e.BoardSize);
        const int column = NextRandom(e) % FIRST_MOVE_REGION + first;  // the first draw: column
        const int row    = NextRandom(e) % FIRST_MOVE_REGION + first;
        choice.move      = CellOf(column, row);
        return false;
    }
    if (!HasEmptyCell(e)) {
        choice.status = ChoiceStatus::BOARD_FULL;
        return false;
    }
    if (!e.Table) {
        choice.status = ChoiceStatus::NO_TABLE;
        return false;
    }
    return true;
}

MoveChoice ChooseMoveWithBook(
    Engine& e, const uint8_t* book, size_t bookSize, IterationObserver observer, void* context) {
    MoveChoice choice;
    if (!PrepareMoveChoice(e, book, bookSize, choice))
        return choice;
    ApplyOpeningRules(e);
    choice.summary.bookHit = e.BookHit != 0;
    Recorder recorder{&choice.summary, observer, context};
    IterativeDeepening(e, &RecordIteration, &recorder);
    // Entry 1 is the move even when the line's length is 0 (a root move that ended its node at
    // once); the search always answers an empty cell, checked here all the same.
    if (e.BestLine[1] >= 0 && e.BestLine[1] < CELL_NB && e.Board[e.BestLine[1]] == EMPTY)
        choice.move = e.BestLine[1];
    else
        choice.status = ChoiceStatus::NO_MOVE;
    return choice;
}

}  // namespace pentad
