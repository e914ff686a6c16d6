#pragma once
// Reading the engine's symbol, the position and the time limits from the exchange files, and
// writing the answer.

#include <cstdio>
#include <filesystem>

#include "board/engine.h"

namespace pentad {

// Fills BoardText ("X", "O" or "-" per cell) from the rows of an open plocha.dat stream.
// A row token of any length is read; characters after the twentieth are ignored.
void ReadBoard(std::FILE* stream, char* boardText);

// Reads MoveTimeLimit and then MatchTimeLeft, each as "%d" would; a number that cannot be read
// keeps its value (a sign it began with is consumed), one beyond 32 bits saturates.
void ReadTimeouts(std::FILE* stream, int32_t& moveTimeLimit, int32_t& matchTimeLeft);

// The path of an exchange file in dir: the lower-case name, or the upper-case name that managers
// written for Windows create, when only that one exists.
std::filesystem::path ExchangeFilePath(const std::filesystem::path& dir, const char* lowerName);

enum class ExchangeStatus {
    OK,
    NOT_FOUND,   // "error: file  %s  not found!\n"
    WRONG_FILE,  // "error: Wrong file  %s !\n"
};

struct ExchangeInput {
    ExchangeStatus        status     = ExchangeStatus::OK;
    const char*           failedFile = nullptr;  // the lower-case name for the message
    char                  symbol     = 0;        // first character of tah.dat
    std::filesystem::path answerPath;            // the tah.dat that was read
};

// Reads tah.dat, plocha.dat and timeouts.dat from dir into BoardText, MoveTimeLimit and
// MatchTimeLeft, then normalises the colours so that the first player's stones are "X".
ExchangeInput ReadExchangeFiles(Engine& e, const std::filesystem::path& dir);

// Counts the stones of BoardText and exchanges X and O unless the symbol is the lower-case symbol
// expected for that count (x for an even count, o for an odd one).
void NormaliseColours(char* boardText, char symbol);

// Writes "%d,%d" (column, row) with no line end. Returns false when the file cannot be written.
bool WriteAnswer(const std::filesystem::path& path, int cell);

}  // namespace pentad
