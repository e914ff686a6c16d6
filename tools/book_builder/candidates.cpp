// The candidate positions of the book and their file.

#include "book_builder/candidates.h"

#include <algorithm>
#include <string>

#include "book/book_check.h"
#include "book/book_format.h"

namespace pentad::book_builder {

namespace {

// How many positions of each stone count a book of about 1,200 positions holds, by count / 2;
// the shares of the prefixes follow these.
// clang-format off
constexpr int STONE_SHARES[CANDIDATE_MAX_STONES / 2 + 1] = {
    0, 2, 30, 70, 118, 155, 165, 162, 148, 119, 107, 83, 42, 20, 4, 1, 1};
// clang-format on

}  // namespace

bool CandidateSet::Add(const FrameStones& stones) {
    if (!seen.insert(NormalForm(stones.data(), int(stones.size()))).second)
        return false;
    list.push_back(stones);
    return true;
}

void CandidateSet::Exclude(const FrameStones& stones) {
    seen.insert(NormalForm(stones.data(), int(stones.size())));
}

void OrderByStoneShares(std::vector<FrameStones>& positions) {
    // The k-th position of a count comes at k / share: equal fractions of every count's share come
    // together, compared as fractions so that no rounding decides. Counts without a share go last.
    struct Keyed {
        int64_t     rank, share;
        size_t      index;
        FrameStones stones;
    };

    std::vector<Keyed> keyed;
    int                ranks[BOOK_MAX_STONES + 1] = {};
    for (size_t i = 0; i < positions.size(); ++i) {
        const size_t n     = positions[i].size();  // at most BOOK_MAX_STONES
        const int    share = n <= size_t(CANDIDATE_MAX_STONES) ? STONE_SHARES[n / 2] : 0;
        keyed.push_back({++ranks[n], share, i, std::move(positions[i])});
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (!a.share || !b.share)
            return a.share != b.share ? a.share > b.share : a.index < b.index;
        const int64_t left = a.rank * b.share, right = b.rank * a.share;
        return left != right ? left < right : a.index < b.index;
    });
    for (size_t i = 0; i < positions.size(); ++i)
        positions[i] = std::move(keyed[i].stones);
}

std::vector<FrameStones> ReadPositions(std::istream& in, std::vector<int>* bad) {
    std::vector<FrameStones> positions;
    std::string              line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string_view text = std::string_view(line).substr(0, line.find('#'));
        if (text.find_first_not_of(" \t\r") == std::string_view::npos)
            continue;
        FrameStones stones;
        if (ParseStones(text, stones))
            positions.push_back(std::move(stones));
        else if (bad)
            bad->push_back(number);
    }
    return positions;
}

void WritePositions(std::ostream& out, const std::vector<FrameStones>& positions) {
    for (const auto& stones : positions)
        out << FormatStones(stones) << '\n';
}

}  // namespace pentad::book_builder
