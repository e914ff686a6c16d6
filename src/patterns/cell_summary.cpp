// Cell profiles (the four line classes sorted strongest first) and the four test.

#include "patterns/cell_summary.h"

#include <cassert>
#include <cstring>

#if defined(__SSE2__) && defined(__x86_64__)
    #include <emmintrin.h>
#endif

namespace pentad {

namespace {

// Among equal classes the colours order directions differently: Black 2, 3, 1, 0; White 0, 1, 2,
// 3. TieRank gives each direction its place in that order.
template<Colour C>
constexpr int TieRank[4] = {3, 2, 0, 1};
template<>
constexpr int TieRank<WHITE>[4] = {0, 1, 2, 3};

// The keys class * 16 + tie rank * 4 + direction are distinct and order as class, then tie rank,
// so sorting them gives a total order; the direction is read straight off a key's low bits.
template<Colour C>
constexpr int KeyLowBits(int d) {
    return TieRank<C>[d] * 4 + d;
}

}  // namespace

// The classes reach the vector registers by 64-bit moves, which only x86-64 has.
#if defined(__SSE2__) && defined(__x86_64__)

namespace {

// Puts the smaller keys of each lane in a, the larger in b.
inline void CompareExchange(__m128i& a, __m128i& b) {
    const __m128i low = _mm_min_epi16(a, b);
    b                 = _mm_max_epi16(a, b);
    a                 = low;
}

}  // namespace

// One profile per 16-bit lane: the four keys of up to eight cells are sorted side by side, then
// each cell's class and direction bytes are interleaved into its eight profile bytes.
template<Colour C>
void ComputeProfiles(Engine& e, const int32_t* cells, int n) {
    assert(n >= 1 && n <= PROFILE_BATCH);
    // Byte j of classes[d] is the class of cell j in direction d. Gathered in registers: a vector
    // load of bytes stored one by one would wait for all of them to reach the cache.
    uint64_t classes[DIRECTION_NB] = {};
    for (int j = 0; j < n; ++j) {
        const uint16_t* codes = LineCodes<C>(e)[cells[j]];
        for (int d = 0; d < DIRECTION_NB; ++d)
            classes[d] |= uint64_t(e.ClassTable[codes[d]]) << (8 * j);
    }
    const __m128i zero = _mm_setzero_si128();
    __m128i       key[DIRECTION_NB];
    for (int d = 0; d < DIRECTION_NB; ++d) {
        const __m128i cls = _mm_unpacklo_epi8(_mm_cvtsi64_si128(int64_t(classes[d])), zero);
        key[d] = _mm_add_epi16(_mm_slli_epi16(cls, 4), _mm_set1_epi16(int16_t(KeyLowBits<C>(d))));
    }
    CompareExchange(key[0], key[1]);
    CompareExchange(key[2], key[3]);
    CompareExchange(key[0], key[2]);
    CompareExchange(key[1], key[3]);
    CompareExchange(key[1], key[2]);

    // Lane j of class01 holds the bytes Class[0], Class[1] of cell j; class23, dir01, dir23 alike.
    const __m128i three = _mm_set1_epi16(3);
    __m128i       cls[DIRECTION_NB], dir[DIRECTION_NB];
    for (int i = 0; i < DIRECTION_NB; ++i) {
        cls[i] = _mm_srli_epi16(key[i], 4);
        dir[i] = _mm_and_si128(key[i], three);
    }
    const __m128i        class01  = _mm_or_si128(cls[0], _mm_slli_epi16(cls[1], 8));
    const __m128i        class23  = _mm_or_si128(cls[2], _mm_slli_epi16(cls[3], 8));
    const __m128i        dir01    = _mm_or_si128(dir[0], _mm_slli_epi16(dir[1], 8));
    const __m128i        dir23    = _mm_or_si128(dir[2], _mm_slli_epi16(dir[3], 8));
    const __m128i        classLow = _mm_unpacklo_epi16(class01, class23);  // cells 0-3: Class[0..3]
    const __m128i        classHigh = _mm_unpackhi_epi16(class01, class23);
    const __m128i        dirLow    = _mm_unpacklo_epi16(dir01, dir23);
    const __m128i        dirHigh   = _mm_unpackhi_epi16(dir01, dir23);
    alignas(16) uint64_t packed[PROFILE_BATCH];  // Class[0..3] then Direction[0..3], per cell
    _mm_store_si128(reinterpret_cast<__m128i*>(packed + 0), _mm_unpacklo_epi32(classLow, dirLow));
    _mm_store_si128(reinterpret_cast<__m128i*>(packed + 2), _mm_unpackhi_epi32(classLow, dirLow));
    _mm_store_si128(reinterpret_cast<__m128i*>(packed + 4), _mm_unpacklo_epi32(classHigh, dirHigh));
    _mm_store_si128(reinterpret_cast<__m128i*>(packed + 6), _mm_unpackhi_epi32(classHigh, dirHigh));

    // The class pair, as CombinedClass forms it: x * 6554 >> 16 is x / 10 for every class byte.
    const __m128i        tenth       = _mm_set1_epi16(6554);
    const __m128i        ten         = _mm_set1_epi16(10);
    const __m128i        best        = cls[0];
    const __m128i        bestLevel   = _mm_mulhi_epu16(best, tenth);
    const __m128i        secondLevel = _mm_mulhi_epu16(cls[1], tenth);
    const __m128i        bestTens    = _mm_mullo_epi16(bestLevel, ten);
    const __m128i        secondary   = _mm_sub_epi16(best, bestTens);
    const __m128i        pairs       = _mm_cmplt_epi16(secondLevel, secondary);
    alignas(16) uint16_t combined[PROFILE_BATCH];
    _mm_store_si128(reinterpret_cast<__m128i*>(combined),
        _mm_or_si128(_mm_and_si128(pairs, _mm_add_epi16(bestTens, secondLevel)),
            _mm_andnot_si128(pairs, best)));

    for (int j = 0; j < n; ++j) {
        Profile& p = Profiles<C>(e)[cells[j]];
        static_assert(sizeof p.Class + sizeof p.Direction == sizeof packed[0]);
        std::memcpy(p.Class, &packed[j], sizeof p.Class);
        std::memcpy(p.Direction, reinterpret_cast<const uint8_t*>(&packed[j]) + sizeof p.Class,
            sizeof p.Direction);
        p.Combined = uint8_t(combined[j]);
    }
}

#else

namespace {

inline void CompareExchange(int& a, int& b) {
    const int low = a < b ? a : b;
    b             = a < b ? b : a;
    a             = low;
}

}  // namespace

template<Colour C>
void ComputeProfiles(Engine& e, const int32_t* cells, int n) {
    for (int j = 0; j < n; ++j) {
        const uint16_t* codes = LineCodes<C>(e)[cells[j]];
        int             key[4];
        for (int d = 0; d < DIRECTION_NB; ++d)
            key[d] = e.ClassTable[codes[d]] * 16 + KeyLowBits<C>(d);
        CompareExchange(key[0], key[1]);
        CompareExchange(key[2], key[3]);
        CompareExchange(key[0], key[2]);
        CompareExchange(key[1], key[3]);
        CompareExchange(key[1], key[2]);
        Profile& p = Profiles<C>(e)[cells[j]];
        for (int i = 0; i < 4; ++i) {
            p.Class[i]     = uint8_t(key[i] >> 4);
            p.Direction[i] = uint8_t(key[i] & 3);
        }
        p.Combined = uint8_t(CombinedClass(p));
    }
}

#endif

template void ComputeProfiles<BLACK>(Engine&, const int32_t*, int);
template void ComputeProfiles<WHITE>(Engine&, const int32_t*, int);

void ProfileBlack(Engine& e, int32_t cell) { ComputeProfiles<BLACK>(e, &cell, 1); }

void ProfileWhite(Engine& e, int32_t cell) { ComputeProfiles<WHITE>(e, &cell, 1); }

int HasFourThreat(const Engine& e, CellIndex cell, int32_t colour) {
    const uint16_t* codes = colour == BLACK ? e.LineCodeBlack[cell] : e.LineCodeWhite[cell];
    for (int d = 0; d < DIRECTION_NB; ++d)
        if (e.ClassTable[codes[d]] <= 29)  // primary level five, open four or four
            return 1;
    return 0;
}

}  // namespace pentad
