// The self-play data file: writing and checked reading.

#include "selfplay/game_file.h"

#include <cinttypes>
#include <cstring>
#include <memory>

#include "platform/platform.h"

namespace pentad::selfplay {

namespace {

// Numbers are written byte by byte, low byte first, so the file is the same whatever the machine's
// own byte order: 276 (0x0114) goes out as 0x14, 0x01.
void PutU16(std::string& out, uint16_t v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}

void PutU32(std::string& out, uint32_t v) {
    PutU16(out, uint16_t(v & 0xFFFF));
    PutU16(out, uint16_t(v >> 16));
}

// The caller has to make sure that `at + 1` lies inside `in`. The casts to uint8_t keep a byte of
// 0x80 or more from being extended with its sign where char is signed.
uint16_t GetU16(const std::string& in, size_t at) {
    return uint16_t(uint8_t(in[at]) | uint8_t(in[at + 1]) << 8);
}

// The high half is widened before the shift, so that its top bit does not land in the sign of an
// int.
uint32_t GetU32(const std::string& in, size_t at) {
    return uint32_t(GetU16(in, at)) | uint32_t(GetU16(in, at + 2)) << 16;
}

// The product wraps modulo 2^32, as the hash expects. EncodeGame and DecodeGames must hash the
// same range, the tag up to the last ply, or every game would be refused as damaged.
uint32_t Fnv1a(const char* bytes, size_t count) {
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < count; ++i)
        hash = (hash ^ uint8_t(bytes[i])) * 16777619u;
    return hash;
}

// 4 + 2 + 1 + 1 bytes stand before the plies and the hash's 4 after them, hence the plies start 8
// bytes into a game.
constexpr size_t GAME_FIXED_BYTES = 12;  // tag, plies, result, opening plies, hash
constexpr size_t PLY_BYTES        = 6;

// A cell number is y * 20 + x on every board size, so a number in range can still be off a smaller
// board: on a board of 15, cell 17 is column 17 of row 0.
bool OnBoard(int cell, int boardSize) {
    return cell >= 0 && cell < CELL_NB && XOf(cell) < boardSize && YOf(cell) < boardSize;
}

}  // namespace

// Returns the first fault found. Both readers, DecodeGames and ReadMatchRecords, pass their games
// through here before handing them on. A draw is accepted at any number of plies.
std::string GameFault(const GameRecord& game) {
    const int plies = int(game.plies.size());
    if (plies > game.boardSize * game.boardSize)
        return "more plies than cells";
    if (game.openingPlies > plies)
        return "an opening longer than the game";
    // The next test needs a known result, as it compares the result's number with the side of the
    // last stone: after 9 plies the last is ply 8, 8 % 2 = 0, which is BLACK_WINS.
    if (game.result >= GAME_RESULT_NB)
        return "an unknown result";
    // The winner put the last stone.
    if (game.result != DRAW && (plies == 0 || (plies - 1) % 2 != int(game.result)))
        return "a winner who did not put the last stone";
    bool taken[CELL_NB] = {};
    for (int i = 0; i < plies; ++i) {
        const Ply& p = game.plies[size_t(i)];
        // This has to come before `taken` is indexed: a cell read from a file can be any 16-bit
        // number.
        if (!OnBoard(p.cell, game.boardSize))
            return "a stone off the board at ply " + std::to_string(i);
        if (taken[p.cell])
            return "a stone on another at ply " + std::to_string(i);
        taken[p.cell] = true;
        // The search's move may differ from the cell played, so it is held only to the board, not
        // to the stones.
        if (p.searchMove != NO_SEARCH_MOVE && !OnBoard(p.searchMove, game.boardSize))
            return "a search move off the board at ply " + std::to_string(i);
        if (p.score != NO_SCORE && (p.score > WIN_SCORE || p.score < -WIN_SCORE))
            return "a score out of range at ply " + std::to_string(i);
    }
    return {};
}

// 8 + 2 + 1 + 1 + 4 bytes make up GAME_FILE_HEADER_BYTES. The magic has no terminating zero, so
// its length is passed along.
std::string EncodeHeader(int boardSize) {
    std::string out(GAME_FILE_MAGIC, sizeof GAME_FILE_MAGIC);
    PutU16(out, GAME_FILE_VERSION);
    out.push_back(char(boardSize));
    out.push_back(char(RULE_FREESTYLE));
    PutU32(out, 0);
    return out;
}

// Nothing is checked here: the plies must fit 16 bits and the opening's plies 8, or they are cut
// to their low bits. `resultOnly` is not written, so it reads back as false.
std::string EncodeGame(const GameRecord& game) {
    std::string out(GAME_TAG, sizeof GAME_TAG);
    PutU16(out, uint16_t(game.plies.size()));
    out.push_back(char(game.result));
    out.push_back(char(game.openingPlies));
    for (const Ply& p : game.plies) {
        PutU16(out, p.cell);
        PutU16(out, p.searchMove);
        PutU16(out, uint16_t(p.score));  // two's complement, as int16 reads it back
    }
    // The hash is computed before PutU32 appends to `out`, so it covers all the bytes before it
    // and not itself.
    PutU32(out, Fnv1a(out.data(), out.size()));
    return out;
}

// Games are appended as they are decoded, so after a failure `games` still holds those that came
// before the fault.
bool DecodeGames(const std::string& bytes,
    const std::string&              name,
    std::vector<GameRecord>&        games,
    std::string&                    error) {
    auto fail = [&](size_t at, const std::string& what) {
        error = name + ": " + what + " at byte " + std::to_string(at);
        return false;
    };
    if (bytes.empty()) {
        error = name + ": empty, not a self-play data file";
        return false;
    }
    int    boardSize = 0;
    size_t at        = 0;
    // Each pass takes one whole header or one whole game, and `at` stands on the boundary between
    // them. A header is looked for every time, since in joined files one can follow any game.
    while (at < bytes.size()) {
        const size_t left = bytes.size() - at;
        if (left >= sizeof GAME_FILE_MAGIC
            && std::memcmp(bytes.data() + at, GAME_FILE_MAGIC, sizeof GAME_FILE_MAGIC) == 0) {
            if (left < GAME_FILE_HEADER_BYTES)
                return fail(at, "a header cut short");
            const uint16_t version = GetU16(bytes, at + 8);
            if (version != GAME_FILE_VERSION)
                return fail(at, "format version " + std::to_string(version)
                                    + " (this program reads " + std::to_string(GAME_FILE_VERSION)
                                    + ")");
            // Holds for all games up to the next header, which may set another size.
            boardSize = uint8_t(bytes[at + 10]);
            if (boardSize < MIN_BOARD_SIZE || boardSize > BOARD_SIZE)
                return fail(at, "board size " + std::to_string(boardSize));
            if (uint8_t(bytes[at + 11]) != RULE_FREESTYLE)
                return fail(at, "rule " + std::to_string(uint8_t(bytes[at + 11]))
                                    + " (this program knows freestyle, 0)");
            if (GetU32(bytes, at + 12) != 0)
                return fail(at, "a header with unknown fields set");
            at += GAME_FILE_HEADER_BYTES;
            continue;
        }
        // No accepted header leaves the size at 0, so 0 means that none has been read yet.
        if (boardSize == 0)
            return fail(at, "no self-play data header (a foreign file?)");
        // The length is tested first, so that neither the comparison nor the reads of the fixed
        // fields run past the end.
        if (left < GAME_FIXED_BYTES
            || std::memcmp(bytes.data() + at, GAME_TAG, sizeof GAME_TAG) != 0)
            return fail(at, left < GAME_FIXED_BYTES ? "a game cut short" : "no game tag (damaged)");
        const size_t plies = GetU16(bytes, at + 4);
        // The count comes from the file and may be wrong, so the size it gives, 192 bytes for 30
        // plies, is held against what is left before the hash is read from the game's end.
        const size_t size  = GAME_FIXED_BYTES + PLY_BYTES * plies;
        if (left < size)
            return fail(at, "a game cut short");
        if (Fnv1a(bytes.data() + at, size - 4) != GetU32(bytes, at + size - 4))
            return fail(at, "a game whose hash differs (damaged)");
        GameRecord game;
        game.boardSize    = boardSize;
        // A byte beyond the known results can be held by the enum, whose underlying type is
        // uint8_t; GameFault then turns it down.
        game.result       = GameResult(uint8_t(bytes[at + 6]));
        game.openingPlies = uint8_t(bytes[at + 7]);
        game.plies.resize(plies);
        for (size_t i = 0; i < plies; ++i) {
            const size_t p           = at + 8 + PLY_BYTES * i;
            game.plies[i].cell       = GetU16(bytes, p);
            game.plies[i].searchMove = GetU16(bytes, p + 2);
            game.plies[i].score      = int16_t(GetU16(bytes, p + 4));
        }
        // The hash shows only that the bytes are as they were written; this checks that they make
        // a game that can be played.
        if (const std::string fault = GameFault(game); !fault.empty())
            return fail(at, "a game with " + fault);
        games.push_back(std::move(game));
        at += size;
    }
    return true;
}

bool ReadGameFile(const std::string& path, std::vector<GameRecord>& games, std::string& error) {
    // The pointer closes the file on every way out, and does not call fclose when the opening
    // failed.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenFile(path, "rb"), &std::fclose);
    if (!file) {
        error = path + ": cannot be opened";
        return false;
    }
    std::string bytes;
    char        buffer[1 << 16];
    // A read of nothing ends the loop both at the file's end and on an error; ferror tells the two
    // apart afterwards.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;)
        bytes.append(buffer, n);
    if (std::ferror(file.get())) {
        error = path + ": read error";
        return false;
    }
    return DecodeGames(bytes, path, games, error);
}

}  // namespace pentad::selfplay
