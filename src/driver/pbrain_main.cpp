// pbrain-pentad: the engine for managers and GUIs that speak the pipe protocol on standard input
// and output. Managers start it without arguments; `--seed N` fixes the seed for tests and tools,
// and `--fixed-schedule` makes it choose exactly as the file program does.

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
            options.fixedSchedule = true;
            continue;
        } else if (std::strcmp(argv[i], "--heed-forecast") == 0) {
            options.heedForecast = true;
            continue;
        } else if (std::strcmp(argv[i], "--to-deadline") == 0) {
            options.toDeadline = true;
            continue;
        }
        std::fprintf(stderr,
            "usage: %s [--seed N] [--fixed-schedule] [--heed-forecast] [--to-deadline]\n", argv[0]);
        return 2;
    }
    pentad::UseBinaryCommandInput();
    pentad::PipeSession session(options, stdout);
    pentad::CommandLine line;
    while (pentad::ReadCommandLine(stdin, line))
        if (!session.HandleLine(line))
            break;
    return 0;
}
