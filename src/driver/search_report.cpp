// The search figures and the iteration line in the managers' words.

#include "driver/search_report.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "pvs/pattern_search.h"
#include "search/root_search.h"
#include "search/root_threats.h"
#include "search/search_threads.h"
#include "search/win_check.h"

namespace pentad {

// Turns search results into one-line texts for managers and people, reading the engine or a report
// and changing neither. FormatSearchFigures lays down the shared `key value` prefix, which the two
// iteration formatters extend with "pv" and a line of moves. FormatDecidedMove serves moves chosen
// without an iteration and hands proven threat wins to FormatThreatWin. Lines of cells hold their
// length in entry 0 and their moves from entry 1 on. No text ends in a newline, so the caller adds
// it.
std::string FormatSearchFigures(const SearchFigures& f) {
    char score[16] = "none";
    if (f.score)
        std::snprintf(score, sizeof score, "%" PRId32, *f.score);
    // Within the first millisecond the speed is that of one millisecond.
    const uint64_t speed = f.positions * 1000 / uint64_t(std::max(f.elapsedMs, 1));
    // The longest values, two 20-digit counts and three signed 32-bit numbers, still fit in these
    // 128 bytes; a new field has to be counted against that.
    char           text[128];
    std::snprintf(text, sizeof text,
        "depth %" PRId32 " ev %s nd %" PRIu64 " sp %" PRIu64 " tm %" PRId32, f.depth, score,
        f.positions, speed, f.elapsedMs);
    return text;
}

std::string FormatIteration(const Engine& e, int32_t depth, int32_t elapsedMs) {
    SearchFigures figures{depth, std::nullopt, NodesOfAllThreads(e), elapsedMs};
    // Without this test a score that no searched move backs would be printed; left empty, it reads
    // "ev none".
    if (!e.RootScoreUnknown)
        figures.score = e.RootScore;
    std::string line = FormatSearchFigures(figures) + " pv";
    // Entry 1 is the move even when the line's length is 0.
    const int length = std::clamp<int>(e.BestLine[0], 1, LINE_LENGTH - 1);
    // An entry off the board is skipped and does not end the line, so later moves still appear.
    for (int k = 1; k <= length; ++k)
        if (e.BestLine[k] >= 0 && e.BestLine[k] < CELL_NB)
            line +=
                " " + std::to_string(XOf(e.BestLine[k])) + "," + std::to_string(YOf(e.BestLine[k]));
    // The unknown score is tested first because it is the stronger statement; otherwise the stop
    // is inferred from the elapsed time having reached the deadline.
    if (e.RootScoreUnknown)
        line += " (stopped by the clock before any move was searched)";
    else if (elapsedMs >= e.Deadline)
        line += " (stopped by the clock)";
    // Independent of the clock note, so one line can carry both; any other state of the check adds
    // nothing.
    if (e.WinCheck == WIN_CHECKED)
        line += " (win checked against every defence)";
    else if (e.WinCheck == WIN_REFUTED)
        line +=
            " (claimed win refuted: a defence holds, ev " + std::to_string(e.WinCheckScore) + ")";
    else if (e.WinCheck == WIN_UNCHECKED)
        line += " (claimed win not checked: the clock stopped the check)";
    return line;
}

// Entry 0 is used as it stands, without the clamp of FormatIteration: it must not exceed the
// line's array, and 0 leaves a bare "pv".
std::string FormatPatternIteration(const PatternReport& r) {
    SearchFigures figures{r.depth, r.score, r.nodes, r.elapsedMs};
    return FormatSearchFigures(figures) + " pv" + FormatLine(r.line, r.line[0]);
}

// Each move brings its own leading blank, so the result can directly follow a word such as "pv",
// and a length of 0 gives an empty text.
std::string FormatLine(const int16_t* line, int length) {
    std::string text;
    for (int k = 1; k <= length; ++k)
        if (line[k] >= 0 && line[k] < CELL_NB)
            text += " " + std::to_string(XOf(line[k])) + "," + std::to_string(YOf(line[k]));
    return text;
}

std::string FormatThreatWin(const Engine& e, int32_t elapsedMs) {
    // A win's distance is coded in its score: WIN_SCORE - 7 means 7 plies. This holds only for a
    // winning root score.
    const int  plies = WIN_SCORE - e.RootScore;
    const bool fours = e.Threats && e.Threats->Report().ownMode == ThreatMode::FOURS;
    return "move decided by the threat search: a forced win by "
         + std::string(fours ? "fours" : "fours and threes") + " in " + std::to_string(plies)
         + " plies (proven); ev " + std::to_string(e.RootScore) + " tm " + std::to_string(elapsedMs)
         + " pv" + FormatLine(e.BestLine, std::clamp<int>(e.BestLine[0], 1, LINE_LENGTH - 1));
}

std::vector<std::string> FormatThreatNotes(const Engine& e) {
    if (!e.Threats)
        return {};
    return FormatThreatNotes(e.Threats->Report(), e.BestLine);
}

// The notes go from the opponent's threat to the replaced move to the solver's effort. The last is
// added unconditionally, so a report never gives an empty list.
std::vector<std::string> FormatThreatNotes(const ThreatReport& r, const int16_t* bestLine) {
    std::vector<std::string> notes;
    if (r.opponent.status == ThreatStatus::WIN) {
        std::string note =
            "threat search: the opponent threatens a forced win by "
            + std::string(r.opponentMode == ThreatMode::FOURS ? "fours" : "fours and threes")
            + " in " + std::to_string(r.opponent.plies) + " plies, line"
            + FormatLine(r.opponent.line, std::min<int>(r.opponent.line[0], 12));
        // The order matters: the count of kept moves means something only against fours, and the
        // cut by the clock is mentioned only when no move was kept.
        if (r.opponentMode != ThreatMode::FOURS)
            note += "; the root is not narrowed against threes";
        else if (r.keptMoves)
            note += "; the root keeps the " + std::to_string(r.keptMoves) + " moves that stop it";
        else if (r.keptCut)
            note += "; the clock stopped the checks of the moves that might stop it";
        else
            note += "; no move checked stops it";
        notes.push_back(note);
    }
    // A negative cell means that no move was replaced; cell 0 is a real one, hence the test
    // against 0.
    if (r.replaced >= 0)
        notes.push_back("threat search: " + std::to_string(XOf(r.replaced)) + ","
                        + std::to_string(YOf(r.replaced))
                        + " would leave the opponent a forced win in "
                        + std::to_string(r.replacedPlies) + " plies: played"
                        + FormatLine(bestLine, 1) + " instead");
    else if (r.allLose)
        notes.emplace_back("threat search: every move checked leaves the opponent a forced win");
    notes.push_back("threat search: " + std::to_string(r.nodes) + " positions in "
                    + std::to_string(r.solverMs) + " ms");
    return notes;
}

std::string FormatDecidedMove(const Engine& e, int32_t elapsedMs) {
    if (e.RootDecided == ROOT_DECIDED_THREAT_WIN)
        return FormatThreatWin(e, elapsedMs);
    // The last text is the fallback for every remaining value, so a new kind of decision needs its
    // own case here.
    const char* why  = e.RootDecided == ROOT_DECIDED_WIN
                         ? "it wins (a five, an open four, a four-three or the like)"
                     : e.RootDecided == ROOT_DECIDED_ONLY_MOVE ? "it is the only move worth playing"
                                                               : "no move is a candidate";
    // Entry 1 is read whatever length entry 0 gives; a cell off the board leaves "pv" without a
    // move.
    const int   move = e.BestLine[1];
    std::string text = "move decided by the analysis alone: " + std::string(why) + "; tm "
                     + std::to_string(elapsedMs) + " pv";
    if (move >= 0 && move < CELL_NB)
        text += " " + std::to_string(XOf(move)) + "," + std::to_string(YOf(move));
    return text;
}

}  // namespace pentad
