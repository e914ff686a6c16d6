// The build steps of pentad-book.

#include "book_builder/commands.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "book/book_check.h"
#include "book_builder/assemble.h"
#include "book_builder/collect.h"
#include "book_builder/progress.h"
#include "book_builder/results.h"
#include "search/transposition_table.h"

namespace pentad::book_builder {

namespace {

bool ReadPositionsFile(const char* path, std::vector<FrameStones>& positions, bool mayBeMissing) {
    std::ifstream in(path);
    if (!in) {
        if (!mayBeMissing)
            std::fprintf(stderr, "pentad-book: cannot read %s\n", path);
        return mayBeMissing;
    }
    std::vector<int> bad;
    positions = ReadPositions(in, &bad);
    for (int line : bad)
        std::fprintf(stderr, "%s:%d: no position, skipped\n", path, line);
    return true;
}

// The positions of a file added to `set` (a missing file adds none when mayBeMissing).
bool ReadPositionsFile(const char* path, CandidateSet& set, bool mayBeMissing = true) {
    std::vector<FrameStones> positions;
    if (!ReadPositionsFile(path, positions, mayBeMissing))
        return false;
    for (const auto& stones : positions)
        set.Add(stones);
    return true;
}

// The inputs of the steps after collect: the positions file (argv[0]) and the results so far
// (argv[1], a missing file is an empty one).
struct Inputs {
    std::vector<FrameStones> positions;
    Solutions                solved;
};

// 0, or EXIT_USAGE for a wrong number of arguments, EXIT_PROBLEMS for an unreadable positions file.
int ReadInputs(int argc, char** argv, int expected, Inputs& inputs) {
    if (argc != expected)
        return EXIT_USAGE;
    if (!ReadPositionsFile(argv[0], inputs.positions, false))
        return EXIT_PROBLEMS;
    std::ifstream in(argv[1]);
    inputs.solved = ReadSolutions(in);
    return 0;
}

std::unique_ptr<TranspositionTable> CreateTable() {
    std::unique_ptr<TranspositionTable> table(TranspositionTable::Create());
    if (!table)
        std::fputs("pentad-book: no memory for the transposition table\n", stderr);
    return table;
}

// Appends the positions of `set` from `before` on to the file, ordered by the stone shares, under a
// comment saying where they come from.
int AppendPositions(
    const char* path, const std::string& what, const CandidateSet& set, size_t before) {
    std::vector<FrameStones> added(set.List().begin() + long(before), set.List().end());
    OrderByStoneShares(added);
    std::ofstream out(path, std::ios::app);
    if (before == 0)
        out << "# Candidate positions of the opening book, one a line (pentad-book collect).\n";
    out << "# " << what << ": " << added.size() << " new positions\n";
    WritePositions(out, added);
    if (!out.flush()) {
        std::fprintf(stderr, "pentad-book: cannot write %s\n", path);
        return EXIT_PROBLEMS;
    }
    std::printf("%zu new positions, %zu in all\n", added.size(), set.List().size());
    return 0;
}

bool ParseInt(const char* text, long& value) {
    char* end = nullptr;
    value     = std::strtol(text, &end, 10);
    return *text && !*end;
}

}  // namespace

// collect POSITIONS [--games N] [--seed S] [--iterations K]
int CollectStep(int argc, char** argv) {
    if (argc < 1)
        return EXIT_USAGE;
    CollectSettings settings;
    for (int i = 1; i < argc; i += 2) {
        long value = 0;
        if (i + 1 >= argc || !ParseInt(argv[i + 1], value) || value < 0)
            return EXIT_USAGE;
        if (std::strcmp(argv[i], "--games") == 0)
            settings.games = int(value);
        else if (std::strcmp(argv[i], "--seed") == 0)
            settings.play.seed = uint32_t(value);
        else if (std::strcmp(argv[i], "--iterations") == 0 && value > 0)
            settings.play.iterations = int(value);
        else
            return EXIT_USAGE;
    }
    CandidateSet set;
    if (!ReadPositionsFile(argv[0], set))
        return EXIT_USAGE;
    const size_t before = set.List().size();
    const auto   table  = CreateTable();
    if (!table)
        return EXIT_PROBLEMS;
    Collect(settings, set, table.get(), [&](int game, size_t added) {
        if ((game + 1) % 10 == 0 || game + 1 == settings.games)
            std::fprintf(
                stderr, "game %d of %d: %zu new positions\n", game + 1, settings.games, added);
    });
    std::ostringstream what;
    what << "collect --games " << settings.games << " --seed " << settings.play.seed
         << " --iterations " << settings.play.iterations;
    return AppendPositions(argv[0], what.str(), set, before);
}

// merge POSITIONS FILE...: the positions of other collect runs (on other machines, say)
int MergeStep(int argc, char** argv) {
    if (argc < 2)
        return EXIT_USAGE;
    CandidateSet set;
    if (!ReadPositionsFile(argv[0], set))
        return EXIT_USAGE;
    const size_t before = set.List().size();
    std::string  what   = "merge";
    for (int i = 1; i < argc; ++i) {
        if (!ReadPositionsFile(argv[i], set, false))
            return EXIT_PROBLEMS;
        // Where the merged positions came from, so that they can be collected again.
        std::ifstream in(argv[i]);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("# collect ", 0) == 0)
                what += (what == "merge" ? " of " : ", ") + line.substr(2, line.find(':') - 2);
    }
    return AppendPositions(argv[0], what, set, before);
}

// pending POSITIONS RESULTS
int PendingStep(int argc, char** argv) {
    Inputs inputs;
    if (const int status = ReadInputs(argc, argv, 2, inputs))
        return status;
    const auto& [positions, solved] = inputs;
    WritePositions(std::cout, PendingPositions(positions, solved));
    return std::cout.flush() ? 0 : EXIT_PROBLEMS;
}

// solve: positions on standard input, one result line each on standard output
int SolveStep(int argc, char**) {
    if (argc != 0)
        return EXIT_USAGE;
    const auto table = CreateTable();
    if (!table)
        return EXIT_PROBLEMS;
    std::string line;
    while (std::getline(std::cin, line)) {
        FrameStones stones;
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        if (!ParseStones(line, stones)) {
            std::fprintf(stderr, "pentad-book: no position: %s\n", line.c_str());
            continue;
        }
        // One write per line, flushed: a stopped solve leaves whole lines behind.
        std::cout << FormatSolution(SolvePosition(stones, table.get())) + "\n" << std::flush;
    }
    return 0;
}

// record POSITIONS RESULTS: result lines on standard input appended to RESULTS
int RecordStep(int argc, char** argv) {
    Inputs inputs;
    if (const int status = ReadInputs(argc, argv, 2, inputs))
        return status;
    const auto& [positions, solved] = inputs;
    size_t admitted                 = 0;
    for (const auto& [stones, solution] : solved)
        admitted += solution.admitted;
    SolveProgress progress(solved.size(), admitted, PendingPositions(positions, solved).size());

    // A line cut short by a stopped run must not swallow the first new one.
    bool endsWithNewline = true;
    if (std::ifstream in(argv[1], std::ios::binary | std::ios::ate); in && in.tellg() > 0) {
        in.seekg(-1, std::ios::end);
        endsWithNewline = in.get() == '\n';
    }
    std::ofstream out(argv[1], std::ios::app);
    if (!endsWithNewline)
        out << '\n';
    const auto  start = std::chrono::steady_clock::now();
    std::string line;
    while (std::getline(std::cin, line)) {
        Solution solution;
        if (!ParseSolution(line, solution)) {
            std::fprintf(stderr, "pentad-book: no result: %s\n", line.c_str());
            continue;
        }
        if (!(out << line << '\n' << std::flush)) {
            std::fprintf(stderr, "pentad-book: cannot write %s\n", argv[1]);
            return EXIT_PROBLEMS;
        }
        progress.Add(solution.admitted);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        std::fprintf(stderr, "%s\n", progress.Line(elapsed.count()).c_str());
    }
    return 0;
}

// assemble POSITIONS RESULTS BOOK
int AssembleStep(int argc, char** argv) {
    Inputs inputs;
    if (const int status = ReadInputs(argc, argv, 3, inputs))
        return status;
    const auto& [positions, solved] = inputs;
    const auto  assembly            = AssembleBook(positions, solved);
    std::string header;
    if (std::ifstream in(argv[2]); in) {
        std::ostringstream old;
        old << in.rdbuf();
        header = LeadingComments(old.str());
    }
    const auto block = EncodeBook(assembly.records);
    const auto check = CheckBook(block.data(), block.size());
    for (const auto& problem : check.problems)
        std::fprintf(stderr, "%s: %s\n", argv[2], DescribeProblem(problem).c_str());
    if (!check.Ok())
        return EXIT_PROBLEMS;  // the old book stays
    std::ofstream out(argv[2], std::ios::trunc);
    if (!(out << BookText(header, assembly) << std::flush)) {
        std::fprintf(stderr, "pentad-book: cannot write %s\n", argv[2]);
        return EXIT_PROBLEMS;
    }
    int64_t cpuMs = 0;
    for (const auto& [stones, solution] : solved)
        cpuMs += solution.cpuMs;
    std::printf("%zu positions, %zu solved (%.1f h of processor time), %d admitted, %zu records "
                "written (%d left out for size), %zu bytes\n",
        positions.size(), solved.size(), double(cpuMs) / 3.6e6, assembly.admitted,
        assembly.records.size(), assembly.leftOut, assembly.bytes);
    return 0;
}

}  // namespace pentad::book_builder
