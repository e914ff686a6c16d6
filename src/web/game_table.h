#pragma once
// The games the server keeps, at most a fixed number: a new game beyond the limit replaces the
// game idle the longest, and is refused while every game is searching.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>

#include "web/game_session.h"

namespace pentad {

class GameTable {
public:
    // Each game searches as `search` says.
    explicit GameTable(int limit, GameSearch search = {});
    ~GameTable();

    int Limit() const { return limit; }

    // The new game, or null when every game is searching (then `error` says so).
    std::shared_ptr<GameSession> Create(const GameSettings& settings, std::string& error);
    std::shared_ptr<GameSession> Find(const std::string& id) const;
    bool                         Remove(const std::string& id);
    // Ends every game's streams, as the server stops.
    void CloseAll();

private:
    std::string NewId();

    const int                                           limit;
    const GameSearch                                    search;
    mutable std::mutex                                  mutex;
    std::map<std::string, std::shared_ptr<GameSession>> games;
    std::mt19937_64                                     random;
};

}  // namespace pentad
