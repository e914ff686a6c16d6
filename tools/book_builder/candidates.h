#pragma once
// The candidate positions of the book: each position once, up to the eight symmetries and shifts
// in the frame, in the order they were found; kept in a text file, one position a line.

#include <istream>
#include <ostream>
#include <set>
#include <vector>

#include "book_builder/position.h"

namespace pentad::book_builder {

// The stone counts of candidates: Black to move, 2 to 32 stones.
constexpr int CANDIDATE_MIN_STONES = 2, CANDIDATE_MAX_STONES = 32;

class CandidateSet {
public:
    // Lists the position unless it, or a turned, mirrored or shifted copy, was seen; true when
    // listed.
    bool Add(const FrameStones& stones);

    // Marks a position as seen without listing it.
    void Exclude(const FrameStones& stones);

    const std::vector<FrameStones>& List() const { return list; }

private:
    std::set<std::vector<uint16_t>> seen;  // the normal forms of the book checker
    std::vector<FrameStones>        list;
};

// Reorders positions so that every prefix holds the stone counts in about the shares the book
// aims at (most at 8 to 20 stones, few below 4 or above 26), so that a solve stopped at any point
// has spread its time over all counts; within a count the order is kept.
void OrderByStoneShares(std::vector<FrameStones>& positions);

// Reads a positions file: one position a line in the text of FormatStones; "#" starts a comment.
// Lines that are no position are reported through `bad` (1-based line numbers) and skipped.
std::vector<FrameStones> ReadPositions(std::istream& in, std::vector<int>* bad = nullptr);

void WritePositions(std::ostream& out, const std::vector<FrameStones>& positions);

}  // namespace pentad::book_builder
