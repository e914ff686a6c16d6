// INFO.DAT and MSG.DAT beside the exchange files.

#include "driver/manager_files.h"

#include <cstdio>

#include "driver/command_reader.h"
#include "driver/exchange_files.h"
#include "driver/search_report.h"
#include "platform/platform.h"

namespace pentad {

void ReadInfoFile(const std::filesystem::path& dir, ManagerSettings& settings) {
    std::FILE* file = OpenFile(ExchangeFilePath(dir, "info.dat").c_str(), "r");
    if (!file)
        return;
    // Lines of any length are read through, and kept only as far as a setting can reach.
    CommandLine line;
    while (ReadCommandLine(file, line))
        if (!line.cut)
            ApplyInfoLine(settings, line.text);
    std::fclose(file);
}

std::string MoveMessage(const MoveChoice& choice,
    const ManagerSettings&                settings,
    int32_t                               tableEntries,
    bool                                  tableShrunk) {
    char                 text[256];
    const SearchSummary& s = choice.summary;
    if (s.iterations == 0)
        std::snprintf(text, sizeof text, "Pentad: opening move near the centre");
    else
        std::snprintf(text, sizeof text, "Pentad: %s%s",
            FormatSearchFigures({s.depthLimit, s.score, s.positions, s.elapsedMs}).c_str(),
            s.bookHit ? "; book move" : "");
    std::string message = text;
    if (tableShrunk)
        message += "; table of " + std::to_string(tableEntries) + " entries for max_memory";
    if (settings.rule.value_or(0) != 0)
        message += "; plays freestyle only, rule " + std::to_string(*settings.rule) + " ignored";
    return message;
}

void WriteMessageFile(const std::filesystem::path& dir, const std::string& line) {
    const std::filesystem::path path = ExchangeFilePath(dir, "msg.dat");
    std::error_code             ec;
    if (!std::filesystem::exists(path, ec))
        return;
    // The message is a courtesy to the audience: a file that cannot be written changes nothing.
    if (std::FILE* file = OpenFile(path.c_str(), "w")) {
        std::fputs(line.c_str(), file);
        std::fputc('\n', file);
        std::fclose(file);
    }
}

}  // namespace pentad
