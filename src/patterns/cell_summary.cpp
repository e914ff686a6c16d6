// Cell profiles (the four line classes sorted strongest first) and the four test.

#include "patterns/cell_summary.h"

namespace pentad {

namespace {

// Among equal classes the colours order directions differently: Black 2, 3, 1, 0; White 0, 1, 2,
// 3. TieRank gives each direction its place in that order.
template<Colour C>
constexpr int TieRank[4] = {3, 2, 0, 1};
template<>
constexpr int TieRank<WHITE>[4] = {0, 1, 2, 3};

inline void CompareExchange(int& a, int& b) {
    const int low = a < b ? a : b;
    b             = a < b ? b : a;
    a             = low;
}

// Sorts the keys class * 16 + tie rank * 4 + direction, which are distinct and order as class,
// then tie rank, so the order is total; the direction is read straight off the key's low bits.
template<Colour C>
void ComputeProfile(Engine& e, int cell) {
    const uint16_t* codes = LineCodes<C>(e)[cell];
    int             key[4];
    for (int d = 0; d < DIRECTION_NB; ++d)
        key[d] = e.ClassTable[codes[d]] * 16 + TieRank<C>[d] * 4 + d;
    CompareExchange(key[0], key[1]);
    CompareExchange(key[2], key[3]);
    CompareExchange(key[0], key[2]);
    CompareExchange(key[1], key[3]);
    CompareExchange(key[1], key[2]);
    Profile& p = Profiles<C>(e)[cell];
    for (int i = 0; i < 4; ++i) {
        p.Class[i]     = uint8_t(key[i] >> 4);
        p.Direction[i] = uint8_t(key[i] & 3);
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
