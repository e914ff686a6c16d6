// pentad-book: the opening book for the people who maintain it.
//
//     pentad-book check [FILE]       validate a book block (the built-in book without FILE)
//     pentad-book lookup DIR [FILE]  the book's reply to DIR/plocha.dat, as "x,y" or "none"
//     pentad-book dump [FILE]        the records in the text form of resources/book.txt
//     pentad-book export FILE        write the built-in book block to FILE
//
// and builds the book in three resumable steps (docs/book.md):
//
//     pentad-book collect POSITIONS [--games N] [--seed S] [--iterations K]
//     pentad-book merge POSITIONS FILE...
//     pentad-book pending POSITIONS RESULTS | pentad-book solve | pentad-book record POSITIONS
//     RESULTS pentad-book assemble POSITIONS RESULTS BOOK
//
// lookup reads plocha.dat as the engine does, with x/X the first player's stones (Black) and o/O
// the second player's (White); tah.dat plays no part.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/engine.h"
#include "book/book.h"
#include "book/book_check.h"
#include "book/book_text.h"
#include "book_builder/commands.h"
#include "driver/engine_setup.h"
#include "driver/exchange_files.h"
#include "driver/program_help.h"
#include "platform/platform.h"

namespace {

using namespace pentad;

using book_builder::EXIT_PROBLEMS;
using book_builder::EXIT_USAGE;

// The commands and collect's options, with what each does.
constexpr HelpLine COMMANDS[] = {
    {"check [FILE]", "validate a book block (FILE, or the built-in book)"},
    {"lookup DIR [FILE]", "the book's reply to DIR/plocha.dat, as x,y or none"},
    {"dump [FILE]", "the records in the text form of resources/book.txt"},
    {"export FILE", "write the built-in book block to FILE"},
    {"collect POSITIONS [OPTION]...", "add the positions of self-play games to POSITIONS"},
    {"  --games N", "play N games (100)"},
    {"  --seed S", "the seed that, with the game's number, fixes each game (1)"},
    {"  --iterations K", "deepening iterations a move (2)"},
    {"merge POSITIONS FILE...", "add the positions of other collect runs"},
    {"pending POSITIONS RESULTS", "the positions without a result, for solve"},
    {"solve", "solve positions from standard input onto standard output"},
    {"record POSITIONS RESULTS", "append the results of standard input to RESULTS"},
    {"assemble POSITIONS RESULTS BOOK", "write the admitted positions as the book's text"},
};

constexpr ProgramHelp HELP = {"pentad-book", "COMMAND [ARGUMENT]...",
    "Checks, looks up, dumps and exports opening books, and builds the book in three resumable\n"
    "steps: collect, solve (pending | solve | record), assemble.",
    COMMANDS};

int Usage() { return UsageError(HELP); }

// The block of FILE, or the built-in one when path is null. False when FILE cannot be read.
bool ReadBlock(const char* path, std::vector<uint8_t>& block) {
    if (!path) {
        block.assign(EmbeddedBook(), EmbeddedBook() + EmbeddedBookSize());
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "pentad-book: cannot read %s\n", path);
        return false;
    }
    block.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

const char* NameOf(const char* path) { return path ? path : "built-in book"; }

int Check(const char* path) {
    std::vector<uint8_t> block;
    if (!ReadBlock(path, block))
        return EXIT_USAGE;
    const BookCheck check = CheckBook(block.data(), block.size());
    for (const auto& problem : check.problems)
        std::printf("%s: %s\n", NameOf(path), DescribeProblem(problem).c_str());
    if (!check.Ok()) {
        std::printf("%s: %zu problem%s\n", NameOf(path), check.problems.size(),
            check.problems.size() == 1 ? "" : "s");
        return EXIT_PROBLEMS;
    }
    std::printf(
        "%s: %d records, %zu bytes, no problems\n", NameOf(path), check.records, block.size());
    return 0;
}

int Lookup(const char* dir, const char* path) {
    std::vector<uint8_t> block;
    if (!ReadBlock(path, block))
        return EXIT_USAGE;
    // The position is set up as the turn driver sets it up, so MoveList is the one it looks up.
    auto e = std::make_unique<Engine>();
    if (!StartEngine(*e)) {
        std::fputs("pentad-book: the built-in pattern tables are missing\n", stderr);
        return EXIT_USAGE;
    }
    const auto boardPath = ExchangeFilePath(dir, "plocha.dat");
    std::FILE* stream    = OpenFile(boardPath, "r");
    if (!stream) {
        std::fprintf(stderr, "pentad-book: cannot read %s\n", boardPath.string().c_str());
        return EXIT_USAGE;
    }
    ReadBoard(stream, e->BoardText);
    std::fclose(stream);
    PlaceBoardText(*e);
    LoadBook(*e, block.data(), block.size());
    const int32_t reply = BookLookup(*e);
    if (reply < 0)
        std::puts("none");
    else
        std::printf("%d,%d\n", XOf(reply), YOf(reply));
    return 0;
}

int Dump(const char* path) {
    std::vector<uint8_t> block;
    if (!ReadBlock(path, block))
        return EXIT_USAGE;
    // Only the records the checker could walk are printed; their faults are listed first.
    const BookCheck check = CheckBook(block.data(), block.size());
    for (const auto& problem : check.problems)
        std::printf("# problem: %s\n", DescribeProblem(problem).c_str());
    size_t pos = 0;
    for (int record = 1; record <= check.records && pos < block.size(); ++record) {
        const size_t length = block[pos];
        if (length < 2 || pos + length + 1 > block.size())
            break;
        std::printf(
            "%-40s # record %d, offset %zu\n", FormatBookRecord(&block[pos]).c_str(), record, pos);
        pos += length + 1;
    }
    return check.Ok() ? 0 : EXIT_PROBLEMS;
}

int Export(const char* path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out.write(
            reinterpret_cast<const char*>(EmbeddedBook()), std::streamsize(EmbeddedBookSize()))) {
        std::fprintf(stderr, "pentad-book: cannot write %s\n", path);
        return EXIT_USAGE;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (AnswerHelpOrVersion(argc, argv, HELP))
        return 0;
    if (argc < 2)
        return Usage();
    const std::string command = argv[1];
    const char*       first   = argc > 2 ? argv[2] : nullptr;
    const char*       second  = argc > 3 ? argv[3] : nullptr;
    if (command == "check" && argc <= 3)
        return Check(first);
    if (command == "lookup" && first && argc <= 4)
        return Lookup(first, second);
    if (command == "dump" && argc <= 3)
        return Dump(first);
    if (command == "export" && first && argc == 3)
        return Export(first);

    using Step                                 = int (*)(int, char**);
    const std::pair<const char*, Step> steps[] = {
        {"collect", book_builder::CollectStep},
        {"merge", book_builder::MergeStep},
        {"pending", book_builder::PendingStep},
        {"solve", book_builder::SolveStep},
        {"record", book_builder::RecordStep},
        {"assemble", book_builder::AssembleStep},
    };
    for (const auto& [name, step] : steps)
        if (command == name) {
            const int status = step(argc - 2, argv + 2);
            return status == EXIT_USAGE ? Usage() : status;
        }
    return Usage();
}
