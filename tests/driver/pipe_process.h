#pragma once
// A program started with pipes on its standard input and output, as a manager starts a pipe
// engine: lines are sent and read back with a timeout.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace pentad::test {

class PipeProcess {
public:
    explicit PipeProcess(const std::vector<std::string>& argv);
    ~PipeProcess();
    PipeProcess(const PipeProcess&)            = delete;
    PipeProcess& operator=(const PipeProcess&) = delete;

    // Writes the bytes as they are (the caller chooses the line ends).
    void Send(std::string_view bytes);
    void CloseInput();

    // The next line without its line end; none when nothing came within the timeout or the
    // output ended.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
    // The next line that is not a MESSAGE line.
    std::optional<std::string> ReadAnswer(std::chrono::milliseconds timeout);
    // Everything written from now until the output ends (or the timeout passes).
    std::string ReadToEnd(std::chrono::milliseconds timeout);

    // The exit status after the program ended within the timeout, else none (it is then killed).
    std::optional<int> Wait(std::chrono::milliseconds timeout);

private:
    bool Fill(std::chrono::steady_clock::time_point until);

    pid_t       pid    = -1;
    int         input  = -1;
    int         output = -1;
    bool        ended  = false;
    std::string pending;  // read but not yet returned
};

}  // namespace pentad::test
