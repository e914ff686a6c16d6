// A program on pipes, for the pipe protocol's end-to-end tests.

#include "driver/pipe_process.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace pentad::test {

// Forks a child whose standard input and output are pipes and talks to it through them. Send
// writes to the child; Fill does the reading and moves what has arrived into pending, from which
// ReadLine, ReadAnswer and ReadToEnd take their results. Each of these turns its timeout into one
// fixed end time, so repeated fills share it. Wait collects the exit status and clears pid, so the
// destructor can call it again after a test has done so.
PipeProcess::PipeProcess(const std::vector<std::string>& argv) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0)
        std::abort();
    pid = fork();
    if (pid == 0) {
        dup2(toChild[0], STDIN_FILENO);
        dup2(fromChild[1], STDOUT_FILENO);
        // A copy of toChild[1] left open here would keep the child from seeing the end of its own
        // input.
        close(toChild[0]);
        close(toChild[1]);
        close(fromChild[0]);
        close(fromChild[1]);
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        // _exit skips the exit handlers and stdio buffers that fork copied from the parent.
        _exit(127);
    }
    close(toChild[0]);
    // While the parent held this write end, reading output could never reach its end.
    close(fromChild[1]);
    input  = toChild[1];
    output = fromChild[0];
    std::signal(SIGPIPE, SIG_IGN);  // a program that has ended makes writes fail, not kill us
}

PipeProcess::~PipeProcess() {
    CloseInput();
    Wait(std::chrono::seconds(5));  // killed when it does not end by then
    if (output >= 0)
        close(output);
}

void PipeProcess::Send(std::string_view bytes) {
    while (!bytes.empty() && input >= 0) {
        const ssize_t written = write(input, bytes.data(), bytes.size());
        if (written <= 0)
            return;
        bytes.remove_prefix(size_t(written));
    }
}

void PipeProcess::CloseInput() {
    if (input >= 0)
        close(input);
    input = -1;
}

bool PipeProcess::Fill(std::chrono::steady_clock::time_point until) {
    if (ended)
        return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    pollfd waiting{output, POLLIN, 0};
    // A negative timeout would make poll wait without end, so a passed end time becomes 0, which
    // still picks up bytes already there.
    if (poll(&waiting, 1, int(std::max<long>(left.count(), 0))) <= 0)
        return false;
    char          buffer[65536];
    const ssize_t got = read(output, buffer, sizeof buffer);
    if (got <= 0) {
        ended = true;
        return false;
    }
    pending.append(buffer, size_t(got));
    return true;
}

std::optional<std::string> PipeProcess::ReadLine(std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // One read may bring several lines, so pending is searched before waiting; an unfinished
        // line stays there for the next call.
        const size_t end = pending.find('\n');
        if (end != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return line;
        }
        if (!Fill(until))
            return std::nullopt;
    }
}

std::optional<std::string> PipeProcess::ReadAnswer(std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        std::optional<std::string> line = ReadLine(std::max(left, std::chrono::milliseconds(0)));
        if (!line || line->rfind("MESSAGE", 0) != 0)
            return line;
    }
}

std::string PipeProcess::ReadToEnd(std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (Fill(until)) { }
    return std::exchange(pending, std::string());
}

std::optional<int> PipeProcess::Wait(std::chrono::milliseconds timeout) {
    if (pid <= 0)
        return std::nullopt;
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            // Once the child is collected its number may be reused, so pid is cleared to keep a
            // later call from signalling it.
            pid = -1;
            // A child ended by a signal has no exit status and gives -1.
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (std::chrono::steady_clock::now() >= until) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            pid = -1;
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace pentad::test
