// Cell profiles (the four line classes sorted strongest first) and the four test.

#include "patterns/cell_summary.h"

namespace pentad {

namespace {

// Among equal classes the colours order directions differently: Black 2, 3, 1, 0; White 0, 1, 2,
// 3. TieRank gives each direction its place in that order, RankDirection the inverse.
template<Colour C>
constexpr uint8_t TieRank[4] = {3, 2, 0, 1};
template<>
constexpr uint8_t TieRank<WHITE>[4] = {0, 1, 2, 3};
template<Colour C>
constexpr uint8_t RankDirection[4] = {2, 3, 1, 0};
template<>
constexpr uint8_t RankDirection<WHITE>[4] = {0, 1, 2, 3};

inline void CompareExchange(int& a, int& b) {
    const int low = a < b ? a : b;
    b             = a < b ? b : a;
    a             = low;
}

// Sorts the keys class * 4 + tie rank, which are distinct, so the order is total.
template<Colour C>
void ComputeProfile(Engine& e, int cell) {
    const uint16_t* codes = LineCodes<C>(e)[cell];
    int             key[4];
    for (int d = 0; d < DIRECTION_NB; ++d)
        key[d] = e.ClassTable[codes[d]] * 4 + TieRank<C>[d];
    CompareExchange(key[0], key[1]);
    CompareExchange(key[2], key[3]);
    CompareExchange(key[0], key[2]);
    CompareExchange(key[1], key[3]);
    CompareExchange(key[1], key[2]);
    Profile& p = Profiles<C>(e)[cell];
    for (int i = 0; i < 4; ++i) {
        p.Class[i]     = uint8_t(key[i] >> 2);
        p.Direction[i] = RankDirection<C>[key[i] & 3];
    }
    p.Combined = uint8_t(CombinedClass(p));
}

}  // namespace

void ProfileBlack(Engine& e, int32_t cell) { ComputeProfile<BLACK>(e, cell); }

void ProfileWhite(Engine& e, int32_t cell) { ComputeProfile<WHITE>(e, cell); }

int HasFourThreat(const Engine& e, CellIndex cell, int32_t colour) {
    const uint16_t* codes = colour == BLACK ? e.LineCodeBlack[cell] : e.LineCodeWhite[cell];
    for (int d = 0; d < DIRECTION_NB; ++d)
        if (e.ClassTable[codes[d]] <= 29)  // primary level five, open four or four
            return 1;
    return 0;
}

}  // namespace pentad
