// What a picture of one pentad-analyse run shows, taken from the results the run printed.

#include "run_picture.h"

#include <algorithm>

#include "analysis/threat_lists.h"

namespace pentad {

namespace {

struct MarkedList {
    ThreatList list;
    bool       own;  // the side to move's, else the opponent's
    ThreatKind kind;
};

// The fours-and-better lists and the threes that make a cell urgent; the side lists 24 to 27
// repeat cells of lists 9 and 11, the twos and the weaker lists would cover half the board.
constexpr MarkedList MARKED_LISTS[] = {
    {OWN_FIVE, true, ThreatKind::FIVE},
    {OWN_OPEN_FOUR, true, ThreatKind::FOUR},
    {OWN_DOUBLE_FOUR, true, ThreatKind::FOUR},
    {OWN_FOUR_THREE, true, ThreatKind::FOUR},
    {OWN_FOUR, true, ThreatKind::FOUR},
    {OWN_DOUBLE_THREE, true, ThreatKind::THREE},
    {OWN_OPEN_THREE, true, ThreatKind::THREE},
    {OWN_THREE_OPEN_TWO, true, ThreatKind::THREE},
    {OPP_FIVE, false, ThreatKind::FIVE},
    {OPP_OPEN_FOUR, false, ThreatKind::FOUR},
    {OPP_DOUBLE_FOUR, false, ThreatKind::FOUR},
    {OPP_FOUR_THREE, false, ThreatKind::FOUR},
    {OPP_FOUR, false, ThreatKind::FOUR},
    {OPP_DOUBLE_THREE, false, ThreatKind::THREE},
    {OPP_OPEN_THREE, false, ThreatKind::THREE},
    {OPP_THREE_OPEN_TWO, false, ThreatKind::THREE},
};

bool IsCell(int cell) { return cell >= 0 && cell < CELL_NB; }

}  // namespace

void AddPosition(RunPicture& picture, const Engine& e) {
    picture.boardSize = e.BoardSize;
    std::copy(std::begin(e.Board), std::end(e.Board), picture.stones);
    picture.side       = e.MoveNumber % 2 == 1 ? BLACK : WHITE;
    picture.moveNumber = e.MoveNumber;
}

void AddCandidates(
    RunPicture& picture, const Engine& e, const int16_t* cells, int count, bool scored) {
    picture.scored = scored;
    for (int i = 0; i < count; ++i)
        if (IsCell(cells[i]))
            picture.candidates.push_back(
                {cells[i], scored ? e.MoveScore[0][cells[i]] : uint16_t(0)});
    if (scored)
        std::stable_sort(picture.candidates.begin(), picture.candidates.end(),
            [](const PictureCandidate& a, const PictureCandidate& b) {
                return a.score != b.score ? a.score > b.score : a.cell < b.cell;
            });
}

void AddThreatLists(RunPicture& picture, const Engine& e) {
    picture.threatsKnown = true;
    for (const MarkedList& marked : MARKED_LISTS) {
        const Colour   colour = marked.own ? picture.side : Opponent(picture.side);
        const int16_t* list   = e.ThreatLists[marked.list];
        for (int i = 1; i <= list[0] && i < THREAT_LIST_CAPACITY; ++i)
            if (IsCell(list[i]))
                picture.threats[colour][list[i]] =
                    std::max(picture.threats[colour][list[i]], marked.kind);
    }
}

void AddIteration(
    RunPicture& picture, const Engine& e, int64_t budget, int32_t depth, int32_t elapsedMs) {
    PictureIteration iteration{budget, depth,
        e.RootScoreUnknown ? std::nullopt : std::optional<int32_t>(e.RootScore), elapsedMs,
        e.NodesAnalysed, elapsedMs < e.Deadline, {}};
    // A line of length 0 still holds the move in entry 1, as the text output shows it.
    for (int k = 1; k <= std::max<int>(e.BestLine[0], 1) && k < LINE_LENGTH; ++k)
        if (IsCell(e.BestLine[k]))
            iteration.line.push_back(e.BestLine[k]);
    picture.iterations.push_back(std::move(iteration));
}

const PictureIteration* LineIteration(const RunPicture& picture) {
    for (auto it = picture.iterations.rbegin(); it != picture.iterations.rend(); ++it)
        if (it->complete)
            return &*it;
    return picture.iterations.empty() ? nullptr : &picture.iterations.back();
}

}  // namespace pentad
