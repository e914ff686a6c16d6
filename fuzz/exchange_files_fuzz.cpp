// Fuzz target: the exchange files a manager leaves (tah.dat, plocha.dat, timeouts.dat, INFO.DAT,
// MSG.DAT, in either case of name or absent) read by the turn driver's own code, then the colour
// normalisation and the placing of the stones; no search.
//
// Input: one byte of flags saying which files exist under which names, then the contents of
// tah.dat, plocha.dat, timeouts.dat and INFO.DAT, separated by the byte 0xFE.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "board/position_oracle.h"
#include "board/random.h"
#include "board/stones.h"
#include "driver/engine_setup.h"
#include "driver/exchange_files.h"
#include "driver/manager_files.h"
#include "fuzz_check.h"
#include "search/time_allocation.h"
#include "support/folder_case.h"

namespace {

using namespace pentad;
namespace fs = std::filesystem;

constexpr uint8_t SEPARATOR = 0xFE;

enum Flag : uint8_t {
    HAS_TAH        = 1,
    HAS_PLOCHA     = 2,
    HAS_TIMEOUTS   = 4,
    HAS_INFO       = 8,
    HAS_MSG        = 16,
    UPPER_TAH      = 32,   // TAH.DAT and PLOCHA.DAT, as managers written for Windows name them
    UPPER_OTHERS   = 64,   // TIMEOUTS.DAT, INFO.DAT, MSG.DAT
    BOTH_TAH_NAMES = 128,  // a stray TAH.DAT beside tah.dat: the lower-case one must be read
};

struct Files {
    uint8_t          flags = 0;
    std::string_view parts[4];  // tah, plocha, timeouts, info
};

Files Split(const uint8_t* data, size_t size) {
    Files files;
    if (size == 0)
        return files;
    files.flags = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    for (int i = 0; i < 4 && !rest.empty(); ++i) {
        const size_t cut = i < 3 ? rest.find(char(SEPARATOR)) : std::string_view::npos;
        files.parts[i]   = rest.substr(0, cut);
        rest.remove_prefix(cut == std::string_view::npos ? rest.size() : cut + 1);
    }
    return files;
}

const fs::path& WorkDir() {
    static const fs::path dir = [] {
        // A new folder of a random name: create_directory fails on one that exists.
        std::mt19937_64 names{std::random_device{}()};
        fs::path        made;
        do
            made = fs::temp_directory_path() / ("pentad-fuzz-" + std::to_string(names()));
        while (!fs::create_directory(made));
        return made;
    }();
    return dir;
}

void Write(const fs::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary).write(text.data(), std::streamsize(text.size()));
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void LayOut(const Files& files) {
    const fs::path& dir = WorkDir();
    for (const auto& entry : fs::directory_iterator(dir))
        fs::remove(entry.path());
    const bool upperMain = files.flags & UPPER_TAH, upperOthers = files.flags & UPPER_OTHERS;
    if (files.flags & HAS_TAH)
        Write(dir / (upperMain ? "TAH.DAT" : "tah.dat"), files.parts[0]);
    // Where case is not told apart (Windows, Wine), the stray name would be tah.dat itself.
    static const bool caseApart = test::FolderTellsCaseApart(dir);
    if ((files.flags & BOTH_TAH_NAMES) && (files.flags & HAS_TAH) && !upperMain && caseApart)
        Write(dir / "TAH.DAT", "?");
    if (files.flags & HAS_PLOCHA)
        Write(dir / (upperMain ? "PLOCHA.DAT" : "plocha.dat"), files.parts[1]);
    if (files.flags & HAS_TIMEOUTS)
        Write(dir / (upperOthers ? "TIMEOUTS.DAT" : "timeouts.dat"), files.parts[2]);
    if (files.flags & HAS_INFO)
        Write(dir / (upperOthers ? "INFO.DAT" : "info.dat"), files.parts[3]);
    if (files.flags & HAS_MSG)
        Write(dir / (upperOthers ? "MSG.DAT" : "msg.dat"), "");
}

// The board as plocha.dat writes it, read the slow way: twenty white-space separated tokens, the
// first twenty characters of each.
std::string SlowBoard(std::string_view text) {
    std::string board(CELL_NB, '-');
    size_t      at = 0;
    for (int y = 0; y < BOARD_SIZE; ++y) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
        for (int x = 0; at < text.size() && !std::isspace(static_cast<unsigned char>(text[at]));
             ++x, ++at) {
            const char ch = text[at];
            if (x < BOARD_SIZE)
                board[size_t(CellOf(x, y))] = ch == 'x' || ch == 'X' ? 'X'
                                            : ch == 'o' || ch == 'O' ? 'O'
                                                                     : '-';
        }
    }
    return board;
}

// The first player's stones become X: unchanged only for "x" on an even count or "o" on an odd one.
std::string SlowNormalised(std::string board, char symbol) {
    const auto stones =
        std::count_if(board.begin(), board.end(), [](char ch) { return ch == 'X' || ch == 'O'; });
    if (symbol != (stones % 2 == 0 ? 'x' : 'o'))
        for (char& ch : board)
            ch = ch == 'X' ? 'O' : ch == 'O' ? 'X' : ch;
    return board;
}

// One engine for the whole run: the stones are put, checked and taken off again, so every input
// starts from the same empty board and the taking off is checked too.
Engine& StartedEngine() {
    static std::unique_ptr<Engine> engine = [] {
        auto e = std::make_unique<Engine>();
        SetRandomSeed(*e, 1);
        FUZZ_CHECK(StartEngine(*e), "the engine does not start");
        return e;
    }();
    return *engine;
}

void CheckPlacement(Engine& e) {
    static const test::PositionSnapshot empty(StartedEngine());
    e.MoveList[0] = 0;
    e.MoveNumber  = 1;
    PlaceBoardText(e);
    int stones = 0;
    for (int cell = 0; cell < CELL_NB; ++cell) {
        const int expected = e.BoardText[cell] == 'X' ? BLACK
                           : e.BoardText[cell] == 'O' ? WHITE
                                                      : 0;
        FUZZ_CHECK(e.Board[cell] == expected, "a stone of BoardText is not on the board");
        stones += expected != 0;
    }
    FUZZ_CHECK(e.MoveList[0] == stones && e.MoveNumber == stones + 1, "MoveList miscounts");
    AllocateTime(e);  // the limits read from the files, whatever they are, meet the stone count
    FUZZ_CHECK(test::CheckAgainstBoard(e).empty(), "incremental state differs from the board");
    for (int cell = CELL_NB - 1; cell >= 0; --cell)
        if (e.Board[cell] != EMPTY)
            RemoveStone(e, CellIndex(cell));
    FUZZ_CHECK(test::CompareSnapshots(test::PositionSnapshot(e), empty, true).empty(),
        "taking the stones off does not restore the empty board");
}

void CheckAnswerAndMessage(const fs::path& answerPath, const Files& files, const Engine& e) {
    const int cell = int(e.MoveTimeLimit & 0x7fff) % CELL_NB;
    FUZZ_CHECK(WriteAnswer(answerPath, cell), "the answer cannot be written");
    FUZZ_CHECK(ReadText(answerPath) == std::to_string(XOf(cell)) + "," + std::to_string(YOf(cell)),
        "the answer is not column,row");
    ManagerSettings settings;
    ReadInfoFile(WorkDir(), settings);
    MoveChoice choice;
    choice.move = cell;
    WriteMessageFile(WorkDir(), MoveMessage(choice, settings, 1024, true));
    const bool hasMessage = fs::exists(ExchangeFilePath(WorkDir(), "msg.dat"));
    FUZZ_CHECK(hasMessage == bool(files.flags & HAS_MSG), "MSG.DAT created or lost");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Files files = Split(data, size);
    LayOut(files);
    Engine& e       = StartedEngine();
    e.MoveTimeLimit = 30;
    e.MatchTimeLeft = 180;
    e.MoveLimitMs   = -1;

    const ExchangeInput input = ReadExchangeFiles(e, WorkDir());
    const char          first = files.parts[0].empty() ? 0 : files.parts[0][0];
    if (!(files.flags & HAS_TAH)) {
        FUZZ_CHECK(input.status == ExchangeStatus::NOT_FOUND
                       && std::strcmp(input.failedFile, "tah.dat") == 0,
            "a missing tah.dat is not reported");
        return 0;
    }
    if (!std::strchr("xXoO", first) || first == 0) {
        FUZZ_CHECK(input.status == ExchangeStatus::WRONG_FILE, "a wrong tah.dat is accepted");
        return 0;
    }
    if (!(files.flags & HAS_PLOCHA)) {
        FUZZ_CHECK(input.status == ExchangeStatus::NOT_FOUND
                       && std::strcmp(input.failedFile, "plocha.dat") == 0,
            "a missing plocha.dat is not reported");
        return 0;
    }
    FUZZ_CHECK(
        input.status == ExchangeStatus::OK && input.symbol == first, "readable files refused");
    const bool upperMain = files.flags & UPPER_TAH;
    FUZZ_CHECK(input.answerPath.filename() == (upperMain ? "TAH.DAT" : "tah.dat"),
        "the answer would not go into the tah.dat that was read");
    if (!(files.flags & HAS_TIMEOUTS))
        FUZZ_CHECK(e.MoveTimeLimit == 30 && e.MatchTimeLeft == 180000, "wrong default limits");
    FUZZ_CHECK(
        std::string_view(e.BoardText, CELL_NB) == SlowNormalised(SlowBoard(files.parts[1]), first),
        "the board read differs from plocha.dat");

    ManagerSettings settings;
    ReadInfoFile(WorkDir(), settings);
    ApplyTimeSettings(e, settings, 500);
    CheckPlacement(e);
    CheckAnswerAndMessage(input.answerPath, files, e);
    return 0;
}
