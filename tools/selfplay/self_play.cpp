// One self-play game.

#include "selfplay/self_play.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "book/book.h"
#include "pvs/pattern_board.h"
#include "search/clock.h"

namespace pentad::selfplay {

namespace {

uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Puts the stones; false when one lies on another or makes a five (no opening ends the game).
bool PutOpening(PatternBoard& board, const Opening& stones) {
    for (const int cell : stones) {
        if (!board.IsEmpty(cell) || board.Threat(board.ToMove(), cell) == T_F5)
            return false;
        board.Put(cell);
    }
    return true;
}

struct NoDeadline : Clock {
    int32_t Milliseconds() override { return 0; }
};

struct Game {
    const SelfPlaySettings& settings;
    PatternSearch&          search;
    TranspositionTable&     table;
    std::mt19937_64         random;
    PatternBoard            board;
    NoDeadline              clock;

    PatternResult Search(uint64_t nodes) {
        PatternLimits limits;
        limits.maxNodes = nodes;
        return search.Search(board, table, clock, limits);
    }

    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    Opening RandomOpening() {
        const int centre = settings.boardSize / 2, r = settings.openingRadius;
        const int count = Uniform(settings.openingStonesLow, settings.openingStonesHigh);
        Opening   stones;
        while (int(stones.size()) < count) {
            const int cell = CellOf(centre + Uniform(-r, r), centre + Uniform(-r, r));
            if (std::find(stones.begin(), stones.end(), cell) == stones.end())
                stones.push_back(int16_t(cell));
        }
        return stones;
    }

    // The opening on the board; random ones are drawn until one is near even (the last draw
    // is kept when none of a dozen is).
    Opening SetUpOpening(const EvalWeights& weights) {
        constexpr int TRIES = 12;
        for (int attempt = 0;; ++attempt) {
            Opening stones;
            if (!settings.openings.empty()) {
                const Opening& o =
                    settings.openings[size_t(Uniform(0, int(settings.openings.size()) - 1))];
                const int symmetry = Uniform(0, 7);
                for (const int cell : o)
                    stones.push_back(TransformCell(int16_t(cell), symmetry, settings.boardSize));
            } else {
                stones = RandomOpening();
            }
            board.Reset(settings.boardSize, weights);
            if (!PutOpening(board, stones))
                continue;
            if (!settings.openings.empty() || attempt + 1 >= TRIES)
                return stones;
            const PatternResult r = Search(settings.nodes / 2);
            if (r.decision == PatternDecision::SEARCHED && r.report.scoreKnown
                && std::abs(r.report.score) <= settings.balanceMargin)
                return stones;
        }
    }

    // The value of a move by a short search of the reply; false when it gives none short of a
    // proof (a move that loses, or one that wins, which the search would have played itself).
    bool ReplyValue(int cell, int32_t& value) {
        if (board.Threat(board.ToMove(), cell) == T_F5)
            return false;
        board.Put(cell);
        const PatternResult reply = Search(settings.nodes / 4);
        board.Take();
        value = -reply.report.score;
        return reply.decision == PatternDecision::SEARCHED && reply.report.scoreKnown
            && !IsProven(reply.report.score);
    }

    // Now and then a cell other than the search's choice: the best and a few other cells near
    // the stones are valued alike by short searches of the reply (so that the depths they reach,
    // and the swing of the value between odd and even depths, are alike), and one of those
    // within the margin of the best's value is played at random.
    int VariedMove(int best) {
        int32_t bestValue = 0;
        if (!ReplyValue(best, bestValue))
            return best;
        int cells[CELL_NB], count = 0;
        board.Candidates().ForEach([&](int cell) {
            if (cell != best)
                cells[count++] = cell;
        });
        std::shuffle(cells, cells + count, random);
        int choices[CELL_NB], choiceCount = 0;
        choices[choiceCount++] = best;
        for (int i = 0; i < std::min(count, settings.alternatives); ++i) {
            int32_t value = 0;
            if (ReplyValue(cells[i], value) && value >= bestValue - settings.randomMargin)
                choices[choiceCount++] = cells[i];
        }
        return choices[Uniform(0, choiceCount - 1)];
    }
};

}  // namespace

bool ReadOpenings(
    const std::string& path, int boardSize, std::vector<Opening>& openings, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be opened";
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (const size_t hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream fields(line);
        std::string        field;
        Opening            stones;
        while (fields >> field) {
            int  x = -1, y = -1;
            char comma = 0, extra = 0;
            if (std::sscanf(field.c_str(), "%d%c%d%c", &x, &comma, &y, &extra) != 3 || comma != ','
                || x < 0 || y < 0 || x >= boardSize || y >= boardSize) {
                error = path + ":" + std::to_string(number) + ": '" + field
                      + "' is not a stone x,y on the board";
                return false;
            }
            const int cell = CellOf(x, y);
            if (std::find(stones.begin(), stones.end(), cell) != stones.end()) {
                error = path + ":" + std::to_string(number) + ": two stones on " + field;
                return false;
            }
            stones.push_back(int16_t(cell));
        }
        if (!stones.empty())
            openings.push_back(std::move(stones));
    }
    if (openings.empty()) {
        error = path + ": no opening";
        return false;
    }
    return true;
}

bool PlayGame(const SelfPlaySettings& settings,
    uint64_t                          gameIndex,
    PatternSearch&                    search,
    TranspositionTable&               table,
    const EvalWeights&                weights,
    StopCheck                         stopped,
    GameRecord&                       game) {
    Game g{settings, search, table, std::mt19937_64(Mix(settings.seed) ^ Mix(~gameIndex)), {}, {}};
    const Opening opening = g.SetUpOpening(weights);
    game                  = GameRecord{};
    game.boardSize        = settings.boardSize;
    game.openingPlies     = int(opening.size());
    for (const int cell : opening)
        game.plies.push_back(Ply{uint16_t(cell), NO_SEARCH_MOVE, NO_SCORE});
    PatternBoard& board = g.board;
    for (;;) {
        if (board.StoneCount() == settings.boardSize * settings.boardSize) {
            game.result = DRAW;
            return true;
        }
        if (stopped && stopped())
            return false;
        const PatternResult r     = g.Search(settings.nodes);
        const bool          known = r.report.scoreKnown;
        int                 move  = r.move;
        if (move < 0 || !board.IsEmpty(move))
            move = board.Candidates().First();  // a lost position may leave the search no move
        if (int(board.StoneCount()) - game.openingPlies < settings.randomPlies
            && r.decision == PatternDecision::SEARCHED && known && !IsProven(r.report.score))
            move = g.VariedMove(move);
        game.plies.push_back(Ply{uint16_t(move), uint16_t(r.move < 0 ? NO_SEARCH_MOVE : r.move),
            known ? int16_t(std::clamp(r.report.score, -WIN_SCORE, WIN_SCORE)) : NO_SCORE});
        const Colour mover = board.ToMove();
        const bool   five  = board.Threat(mover, move) == T_F5;
        board.Put(move);
        if (five) {
            game.result = mover == BLACK ? BLACK_WINS : WHITE_WINS;
            return true;
        }
    }
}

}  // namespace pentad::selfplay
