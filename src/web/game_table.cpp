// The games the server keeps.

#include "web/game_table.h"

#include <cstdio>
#include <vector>

namespace pentad {

// Keeps the games in a map from id to shared session, with one mutex over the map and the random
// generator. Create, Find and Remove hand out or drop shared pointers, so a session taken out of
// the map lives on while a caller still holds it. Sessions are closed after the mutex is released,
// so a slow Close does not hold up calls for other games.
GameTable::GameTable(int gameLimit, GameSearch gameSearch) :
    limit(gameLimit), search(gameSearch), random(std::random_device{}()) { }

GameTable::~GameTable() { CloseAll(); }

std::shared_ptr<GameSession> GameTable::Create(const GameSettings& settings, std::string& error) {
    std::shared_ptr<GameSession> replaced;  // stopped and freed outside the lock
    std::shared_ptr<GameSession> created;
    {
        std::lock_guard lock(mutex);
        if (int(games.size()) >= limit) {
            auto oldest = games.end();
            // Searching games are passed over. With idle games last active at 50 and 20 and a
            // searching one at 10, the game at 20 goes.
            for (auto it = games.begin(); it != games.end(); ++it)
                if (!it->second->Searching()
                    && (oldest == games.end()
                        || it->second->LastActive() < oldest->second->LastActive()))
                    oldest = it;
            if (oldest == games.end()) {
                error = "Pentad is thinking in all " + std::to_string(limit)
                      + " games it keeps; try again when one of them is done";
                return nullptr;
            }
            replaced = oldest->second;
            games.erase(oldest);
        }
        std::string id = NewId();
        // The session gets the id before the next line moves it into the map.
        created        = std::make_shared<GameSession>(id, settings, uint32_t(random()), search);
        games.emplace(std::move(id), created);
    }
    if (replaced)
        replaced->Close();
    return created;
}

std::shared_ptr<GameSession> GameTable::Find(const std::string& id) const {
    std::lock_guard lock(mutex);
    const auto      it = games.find(id);
    return it == games.end() ? nullptr : it->second;
}

bool GameTable::Remove(const std::string& id) {
    std::shared_ptr<GameSession> removed;
    {
        std::lock_guard lock(mutex);
        const auto      it = games.find(id);
        if (it == games.end())
            return false;
        removed = it->second;
        games.erase(it);
    }
    removed->Close();
    return true;
}

void GameTable::CloseAll() {
    // The pointers are copied so that Close runs unlocked; the games stay in the map.
    std::vector<std::shared_ptr<GameSession>> all;
    {
        std::lock_guard lock(mutex);
        for (auto& [id, game] : games)
            all.push_back(game);
    }
    for (auto& game : all)
        game->Close();
}

// Ids are not guessable from one another, so a page reaches only the game it was given.
std::string GameTable::NewId() {
    // Called with the mutex held, as it uses both `random` and `games`. The 17 chars fit 16 hex
    // digits and the terminating zero; an id already in use is drawn again.
    for (;;) {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(random()));
        if (!games.count(text))
            return text;
    }
}

}  // namespace pentad
