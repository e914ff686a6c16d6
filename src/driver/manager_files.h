#pragma once
// The files today's manager writes beside the exchange files: INFO.DAT with its settings, and
// MSG.DAT, which it reads back after the move and shows as the engine's message.

#include <filesystem>
#include <string>

#include "driver/manager_settings.h"
#include "driver/move_choice.h"

namespace pentad {

// Reads the `key value` lines of INFO.DAT (or info.dat) in dir, when there is one. Lines that do
// not read as a setting are ignored: a damaged file never fails the turn.
void ReadInfoFile(const std::filesystem::path& dir, ManagerSettings& settings);

// The line for MSG.DAT about a move and the settings the turn could not follow.
std::string MoveMessage(const MoveChoice& choice,
    const ManagerSettings&                settings,
    int32_t                               tableEntries,
    bool                                  tableShrunk);

// Writes the line into MSG.DAT (or msg.dat) when the manager has left one; never creates it.
void WriteMessageFile(const std::filesystem::path& dir, const std::string& line);

}  // namespace pentad
