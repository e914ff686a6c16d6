// Self-play games of the engine from random openings.

#include "book_builder/self_play.h"

#include <memory>
#include <random>

#include "board/random.h"
#include "driver/move_choice.h"
#include "no_deadline.h"

namespace pentad::book_builder {

namespace {

// std::mt19937's output is fixed by the standard, unlike the distributions: draws are reduced
// with % so that the games are the same with every standard library.
int Draw(std::mt19937& random, int low, int high) {
    return low + int(random() % uint32_t(high - low + 1));
}

}  // namespace

bool MakesFive(const char* boardText, int cell) {
    const char stone      = boardText[cell];
    const int  steps[][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}};
    for (const auto& step : steps) {
        int run = 1;
        for (int sign : {1, -1}) {
            int x = XOf(cell) + sign * step[0], y = YOf(cell) + sign * step[1];
            while (x >= 0 && x < BOARD_SIZE && y >= 0 && y < BOARD_SIZE
                   && boardText[CellOf(x, y)] == stone) {
                ++run;
                x += sign * step[0], y += sign * step[1];
            }
        }
        if (run >= 5)
            return true;
    }
    return false;
}

std::vector<int> PlayGame(const SelfPlaySettings& settings, int game, TranspositionTable* table) {
    std::mt19937     random(settings.seed * 1'000'003u + uint32_t(game));
    std::vector<int> moves;
    char             board[CELL_NB];
    std::fill(board, board + CELL_NB, '-');
    const int openingStones = Draw(random, 1, OPENING_MAX_STONES);
    while (int(moves.size()) < openingStones) {
        const int cell = CellOf(
            Draw(random, OPENING_LOW, OPENING_HIGH), Draw(random, OPENING_LOW, OPENING_HIGH));
        if (board[cell] != '-')
            continue;
        board[cell] = moves.size() % 2 ? 'O' : 'X';
        moves.push_back(cell);
    }

    while (int(moves.size()) < settings.maxStones) {
        // A fresh engine per move, as the engine runs in a game: one process per move.
        auto e = std::make_unique<Engine>();
        SetRandomSeed(*e, random());
        std::copy(board, board + CELL_NB, e->BoardText);
        ManualClock          clock;
        tools::IterationStop stop{&clock, settings.iterations};
        tools::RemoveDeadline(*e, clock);
        e->Table          = table;
        const auto choice = ChooseMoveWithBook(*e, nullptr, 0, &tools::StopAtIteration, &stop);
        if (choice.status != ChoiceStatus::OK)
            break;
        board[choice.move] = moves.size() % 2 ? 'O' : 'X';
        if (MakesFive(board, choice.move))
            break;
        moves.push_back(choice.move);
    }
    return moves;
}

}  // namespace pentad::book_builder
