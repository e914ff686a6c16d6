#pragma once
// The games of a match's records folder (scripts/match --records: games.txt and a .psq record a
// game) as game records, so that the fit learns from Pentad's own matches besides self-play. Only
// the games that ended in a five are taken; a game's opening is the stones its record gives no
// time; and as the records keep no search scores, its positions count against the result alone.
// Only folders of matches between Pentad's own programs belong in a fit.

#include <string>
#include <vector>

#include "selfplay/game_file.h"

namespace pentad::selfplay {

// Appends the folder's games that ended in a five, counting the others in `skipped`; false with
// the reason (the file and what is wrong) for a folder without games.txt, a record that is
// missing or damaged, or a game that breaks the rules of play.
bool ReadMatchRecords(
    const std::string& directory, std::vector<GameRecord>& games, int& skipped, std::string& error);

}  // namespace pentad::selfplay
