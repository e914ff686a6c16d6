// Runs a program of the build through the shell, for the black-box tests.

#include "support/run_command.h"

#include <cstdio>
#if defined(_WIN32)
    #define popen _popen
    #define pclose _pclose
#else
    #include <sys/wait.h>
#endif

namespace pentad::test {

int ExitStatusOf(int systemResult) {
#if defined(_WIN32)
    return systemResult;  // the status itself
#else
    return WIFEXITED(systemResult) ? WEXITSTATUS(systemResult) : -1;
#endif
}

int RunCommand(const std::string& command, std::string& output) {
    output.clear();
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    return ExitStatusOf(pclose(pipe));
}

}  // namespace pentad::test
