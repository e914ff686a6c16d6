// Fuzz target: an arbitrary command stream through the pipe protocol's line reader and session,
// with the shortest search (deadline 0) and a small table. After every command the session's
// position must equal the one a slow model of the protocol's rules keeps beside it, and every
// answer line must be one of the protocol's forms.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/command_reader.h"
#include "driver/manager_settings.h"
#include "driver/pipe_session.h"
#include "fuzz_check.h"
#include "pipe_model.h"
#include "support/memory_stream.h"

namespace {

using namespace pentad;

// The lines of the stream the slow way: CR and LF each end a line, a line keeps its first
// COMMAND_LINE_LIMIT characters.
std::vector<CommandLine> SlowLines(std::string_view bytes) {
    std::vector<CommandLine> lines;
    size_t                   at = 0;
    while (at < bytes.size()) {
        size_t end = at;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        CommandLine line;
        line.text = std::string(bytes.substr(at, std::min(end - at, COMMAND_LINE_LIMIT)));
        line.cut  = end - at > COMMAND_LINE_LIMIT;
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

bool IsCoordinate(std::string_view text) {
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos || comma == 0 || comma + 1 == text.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (i != comma && (text[i] < '0' || text[i] > '9'))
            return false;
    int x = BOARD_SIZE, y = BOARD_SIZE;
    std::sscanf(std::string(text).c_str(), "%d,%d", &x, &y);
    return text.size() <= 5 && x < BOARD_SIZE && y < BOARD_SIZE;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix && text.size() > prefix.size();
}

// Splits the session's output for one command into lines and checks each one's form; returns the
// lines that are not MESSAGE lines.
std::vector<std::string> Answers(std::string_view output) {
    std::vector<std::string> answers;
    while (!output.empty()) {
        const size_t end = output.find('\n');
        FUZZ_CHECK(end != std::string_view::npos, "an answer without its line end");
        const std::string_view line = output.substr(0, end);
        output.remove_prefix(end + 1);
        FUZZ_CHECK(line.find('\r') == std::string_view::npos, "a CR inside an answer");
        if (StartsWith(line, "MESSAGE "))
            continue;
        FUZZ_CHECK(line == "OK" || IsCoordinate(line) || StartsWith(line, "ERROR ")
                       || StartsWith(line, "UNKNOWN ") || StartsWith(line, "name=\"Pentad\""),
            "an answer of no form of the protocol");
        answers.emplace_back(line);
    }
    return answers;
}

// Compares the answers with what the model expects and moves the model on.
void CheckAnswers(const std::vector<std::string>& answers,
    const fuzz::Expectation&                      expected,
    fuzz::PipeModel&                              model) {
    using Kind = fuzz::Expectation::Kind;
    switch (expected.kind) {
    case Kind::NOTHING:
    case Kind::END:  // checked by the caller
        FUZZ_CHECK(answers.empty(), "an answer where none is due");
        return;
    case Kind::ERROR_OR_NOTHING:
        FUZZ_CHECK(answers.empty() || (answers.size() == 1 && answers[0].starts_with("ERROR ")),
            "INFO answered with something but ERROR");
        return;
    case Kind::LINE: {
        // "ERROR ", "UNKNOWN " and the ABOUT line are known by their start, the others whole.
        const char last = expected.line.back();
        FUZZ_CHECK(answers.size() == 1
                       && (last == ' ' || last == '"' ? answers[0].starts_with(expected.line)
                                                      : answers[0] == expected.line),
            "a different answer than the protocol's");
        return;
    }
    case Kind::ENGINE_MOVE: {
        FUZZ_CHECK(answers.size() == 1, "a move request not answered by one line");
        if (!expected.moveAllowed) {
            FUZZ_CHECK(answers[0].starts_with("ERROR "), "a move where none can be made");
            return;
        }
        FUZZ_CHECK(IsCoordinate(answers[0]), "a move request answered without a move");
        int x = 0, y = 0;
        std::sscanf(answers[0].c_str(), "%d,%d", &x, &y);
        FUZZ_CHECK(x < model.size && y < model.size, "the engine's move is off the board");
        FUZZ_CHECK(expected.position[CellOf(x, y)] == NO_STONE, "the engine's move is on a stone");
        model.PlayEngine(expected, CellOf(x, y));
        return;
    }
    }
}

// The session's output, read back after each command. POSIX has memory streams; the Windows C
// library has none, so there a temporary file stands in (slower, but the corpus is small).
class OutputCapture {
public:
#if defined(_WIN32)
    OutputCapture() : file(test::OpenTempFile()) { }

    ~OutputCapture() {
        if (file)
            std::fclose(file);
    }

    std::string NewText() {
        std::fflush(file);
        std::string text;
        std::fseek(file, long(seen), SEEK_SET);
        for (int ch = std::fgetc(file); ch != EOF; ch = std::fgetc(file))
            text.push_back(char(ch));
        seen += text.size();
        std::fseek(file, 0, SEEK_END);
        return text;
    }
#else
    OutputCapture() : file(open_memstream(&buffer, &size)) { }

    ~OutputCapture() {
        if (file)
            std::fclose(file);
        std::free(buffer);
    }

    std::string NewText() {
        std::fflush(file);
        std::string text(buffer + seen, size - seen);
        seen = size;
        return text;
    }
#endif
    OutputCapture(const OutputCapture&)            = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    std::FILE* file = nullptr;

private:
    char*  buffer = nullptr;
    size_t size = 0, seen = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    std::FILE*    in = test::OpenReadStream({reinterpret_cast<const char*>(data), size});
    OutputCapture capture;
    FUZZ_CHECK(in && capture.file, "no memory streams");

    PipeOptions options;
    options.seed         = 1;
    options.deadlineMs   = 0;
    options.maxIndexBits = TranspositionTable::MIN_INDEX_BITS;
    {
        PipeSession                    session(options, capture.file);
        fuzz::PipeModel                model;
        const std::vector<CommandLine> expectedLines =
            SlowLines({reinterpret_cast<const char*>(data), size});
        size_t      count = 0;
        CommandLine line;
        while (ReadCommandLine(in, line)) {
            FUZZ_CHECK(count < expectedLines.size() && line.text == expectedLines[count].text
                           && line.cut == expectedLines[count].cut,
                "the line reader splits the stream differently");
            ++count;
            const fuzz::Expectation        expected = model.Step(line, session.Settings());
            const bool                     goesOn   = session.HandleLine(line);
            const std::vector<std::string> answers  = Answers(capture.NewText());
            FUZZ_CHECK(goesOn == (expected.kind != fuzz::Expectation::Kind::END),
                "END not obeyed, or the session ended early");
            if (!goesOn) {
                FUZZ_CHECK(answers.empty(), "END answered");
                break;
            }
            CheckAnswers(answers, expected, model);
            FUZZ_CHECK(std::equal(model.stones, model.stones + CELL_NB, session.Stones()),
                "the session's position differs from the model's");
        }
    }
    std::fclose(in);
    return 0;
}
