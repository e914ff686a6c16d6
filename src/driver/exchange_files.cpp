// The exchange files: the engine's symbol, the position, the time limits and the answer.

#include "driver/exchange_files.h"

#include <cctype>
#include <cstdint>
#include <limits>
#include <string>

#include "driver/engine_setup.h"
#include "platform/platform.h"

namespace pentad {

namespace {

bool IsSpace(int ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; }

// Skips white space as "%s" and "%d" do; returns the first other character (or EOF).
int SkipSpace(std::FILE* stream) {
    int ch = std::fgetc(stream);
    while (ch != EOF && IsSpace(ch))
        ch = std::fgetc(stream);
    return ch;
}

char CellSymbol(int ch) {
    if (ch == 'x' || ch == 'X')
        return 'X';
    if (ch == 'o' || ch == 'O')
        return 'O';
    return '-';
}

// One number as "%d" reads it, saturated to 32 bits. The character that ends it is pushed back.
bool ReadInt(std::FILE* stream, int32_t& value) {
    int  ch       = SkipSpace(stream);
    bool negative = false;
    if (ch == '+' || ch == '-') {
        negative = ch == '-';
        ch       = std::fgetc(stream);
    }
    if (ch == EOF || !std::isdigit(ch)) {
        if (ch != EOF)
            std::ungetc(ch, stream);
        return false;
    }
    // Accumulate in 64 bits and stop growing once beyond the 32-bit range.
    constexpr int64_t limit     = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    int64_t           magnitude = 0;
    while (ch != EOF && std::isdigit(ch)) {
        if (magnitude <= limit)
            magnitude = magnitude * 10 + (ch - '0');
        ch = std::fgetc(stream);
    }
    if (ch != EOF)
        std::ungetc(ch, stream);
    if (negative)
        value = magnitude >= limit ? std::numeric_limits<int32_t>::min() : int32_t(-magnitude);
    else
        value = magnitude >= limit ? std::numeric_limits<int32_t>::max() : int32_t(magnitude);
    return true;
}

std::string Upper(const char* name) {
    std::string upper(name);
    for (char& ch : upper)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return upper;
}

}  // namespace

void ReadBoard(std::FILE* stream, char* boardText) {
    for (int y = 0; y < BOARD_SIZE; ++y) {
        char* row = boardText + y * BOARD_SIZE;
        for (int x = 0; x < BOARD_SIZE; ++x)
            row[x] = '-';
        // At end of file the row stays empty; a token is read character by character, so a
        // token of any length is consumed whole without a buffer to overrun.
        int ch = SkipSpace(stream);
        for (int i = 0; ch != EOF && !IsSpace(ch); ++i, ch = std::fgetc(stream))
            if (i < BOARD_SIZE)
                row[i] = CellSymbol(ch);
    }
}

void ReadTimeouts(std::FILE* stream, int32_t& moveTimeLimit, int32_t& matchTimeLeft) {
    // Two independent reads: after a sign without digits ("- 5") the second number is still read.
    ReadInt(stream, moveTimeLimit);
    ReadInt(stream, matchTimeLeft);
}

std::filesystem::path ExchangeFilePath(const std::filesystem::path& dir, const char* lowerName) {
    // The names as the folder stores them: a Windows folder opens a file under any spelling of
    // its name, so asking whether "tah.dat" exists says nothing about how the manager wrote it.
    const std::filesystem::path lower    = lowerName;
    const std::filesystem::path upper    = Upper(lowerName);
    bool                        hasUpper = false;
    std::error_code             ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path name = it->path().filename();
        if (name == lower)
            return dir / lower;
        hasUpper = hasUpper || name == upper;
    }
    // Neither spelling as stored: the lower-case name, which a Windows folder still finds in
    // another mixture of cases.
    return dir / (hasUpper ? upper : lower);
}

void NormaliseColours(char* boardText, char symbol) {
    int stones = 0;
    for (int cell = 0; cell < CELL_NB; ++cell)
        stones += boardText[cell] == 'X' || boardText[cell] == 'O';
    const char expected = stones % 2 == 0 ? 'x' : 'o';
    // An upper-case symbol never equals the expected one, so it always exchanges.
    if (symbol != expected)
        ExchangeColours(boardText);
}

ExchangeInput ReadExchangeFiles(Engine& e, const std::filesystem::path& dir) {
    ExchangeInput input;

    input.answerPath   = ExchangeFilePath(dir, "tah.dat");
    std::FILE* tahFile = OpenFile(input.answerPath.c_str(), "r");
    if (!tahFile)
        return {ExchangeStatus::NOT_FOUND, "tah.dat", 0, input.answerPath};
    const int symbol = std::fgetc(tahFile);
    std::fclose(tahFile);
    if (symbol != 'x' && symbol != 'X' && symbol != 'o' && symbol != 'O')
        return {ExchangeStatus::WRONG_FILE, "tah.dat", 0, input.answerPath};
    input.symbol = char(symbol);

    std::FILE* boardFile = OpenFile(ExchangeFilePath(dir, "plocha.dat").c_str(), "r");
    if (!boardFile)
        return {ExchangeStatus::NOT_FOUND, "plocha.dat", input.symbol, input.answerPath};
    ReadBoard(boardFile, e.BoardText);
    std::fclose(boardFile);

    if (std::FILE* timeFile = OpenFile(ExchangeFilePath(dir, "timeouts.dat").c_str(), "r")) {
        ReadTimeouts(timeFile, e.MoveTimeLimit, e.MatchTimeLeft);
        std::fclose(timeFile);
    } else {
        e.MoveTimeLimit = 30;
        e.MatchTimeLeft = 180000;
    }

    NormaliseColours(e.BoardText, input.symbol);
    return input;
}

bool WriteAnswer(const std::filesystem::path& path, int cell) {
    std::FILE* file = OpenFile(path.c_str(), "w");
    if (!file)
        return false;
    const bool ok = std::fprintf(file, "%d,%d", XOf(cell), YOf(cell)) > 0;
    return std::fclose(file) == 0 && ok;
}

}  // namespace pentad
