// pbrain-pentad: the engine for managers and GUIs that speak the pipe protocol on standard input
// and output. Managers start it without arguments; `--seed N` fixes the seed for tests and tools,
// `--fixed-schedule` makes it choose exactly as the file program does, and `--threads N` searches
// on N threads until the manager sends its own count.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/command_reader.h"
#include "driver/pipe_session.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    pentad::PipeOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            char*               end  = nullptr;
            const unsigned long seed = std::strtoul(argv[++i], &end, 10);
            if (*end == '\0') {
                options.seed = uint32_t(seed);
                continue;
            }
        } else if (std::strcmp(argv[i], "--fixed-schedule") == 0) {
            options.deepening = 0;
            continue;
        } else if (std::strcmp(argv[i], "--heed-forecast") == 0) {
            options.deepening = pentad::DEEPEN_IN_TIME;
            continue;
        } else if (std::strcmp(argv[i], "--share-forecast") == 0) {
            options.deepening = pentad::DEEPEN_TO_MOVE_LIMIT;
            continue;
        } else if (std::strcmp(argv[i], "--to-deadline") == 0) {
            options.deepening = pentad::DEEPEN_TO_DEADLINE;
            continue;
        } else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
            char*      end   = nullptr;
            const long count = std::strtol(argv[++i], &end, 10);
            if (*end == '\0' && count >= 1 && count <= pentad::MAX_SEARCH_THREADS) {
                options.threads = int32_t(count);
                continue;
            }
        } else if (std::strcmp(argv[i], "--deep-width-step") == 0 && i + 1 < argc) {
            char*      end  = nullptr;
            const long step = std::strtol(argv[++i], &end, 10);
            if (*end == '\0' && step >= 0 && step <= 8) {
                options.deepWidthStep = int32_t(step);
                continue;
            }
        }
        std::fprintf(stderr,
            "usage: %s [--seed N] [--fixed-schedule | --share-forecast | --heed-forecast | "
            "--to-deadline] [--deep-width-step 0..8] [--threads 1..%d]\n",
            argv[0], int(pentad::MAX_SEARCH_THREADS));
        return 2;
    }
    pentad::UseBinaryCommandInput();
    pentad::UseBinaryAnswerOutput();
    pentad::PipeSession session(options, stdout);
    pentad::CommandLine line;
    while (pentad::ReadCommandLine(stdin, line))
        if (!session.HandleLine(line))
            break;
    return 0;
}
