// The two rank maps that turn a cell's class pair into the number of its candidate list.

#include "patterns/startup_tables.h"

namespace pentad {

namespace {

// Groups of class pairs; group 7 is never chosen, group 11 is the pairs that cannot occur.
// clang-format off
constexpr int32_t OwnRank[12]      = {1, 3, 4, 5, 10,  9, 13, 15, 16, 17, 21, 23};
constexpr int32_t OpponentRank[12] = {2, 6, 7, 8, 12, 11, 14, 18, 19, 20, 22, 23};

// clang-format on

int PairGroup(int pair) {
    const int best = pair / 10, second = pair % 10;
    switch (best) {
    case 0:
        return second == 0 ? 0 : 11;  // five; a five with a second level cannot occur
    case 1:
        return 1;  // open four
    case 2:
        return second == 2 ? 2 : second == 3 ? 3 : 4;  // two fours, four-three, four
    case 3:
        return second == 3 ? 5 : 6;  // two open threes, open three
    case 4:
        return second == 5 ? 8 : 10;  // three with open two, rest
    case 5:
        return second == 5 ? 9 : 10;  // two open twos, rest
    default:
        return 10;
    }
}

}  // namespace

void BuildThreatRanks(Engine& e) {
    for (int pair = 0; pair < 100; ++pair) {
        const int group            = PairGroup(pair);
        e.OwnThreatRank[pair]      = OwnRank[group];
        e.OpponentThreatRank[pair] = OpponentRank[group];
    }
}

}  // namespace pentad
