#pragma once
// Bit masks over sixteen cells at a time, so that loops over the 400 cells visit only the cells
// that pass a test, still in increasing cell order.

#include <cstdint>

#if defined(__SSE2__)
    #include <emmintrin.h>
#endif

#include "board/types.h"

namespace pentad {

constexpr int CELL_CHUNK = 16;
static_assert(CELL_NB % CELL_CHUNK == 0);

#if defined(__SSE2__)
namespace detail {

inline __m128i Load8(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }

// Bit i set where 16-bit lane i of (low, high) is not zero.
inline uint32_t NonZeroLanes(__m128i low, __m128i high) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i skip = _mm_packs_epi16(_mm_cmpeq_epi16(low, zero), _mm_cmpeq_epi16(high, zero));
    return ~uint32_t(_mm_movemask_epi8(skip)) & 0xFFFFu;
}

// A saturating subtraction leaves a lane non-zero exactly where the value exceeds the bar.
inline uint32_t LanesAbove(const void* values, uint16_t bar) {
    const __m128i b    = _mm_set1_epi16(int16_t(bar));
    const auto*   p    = static_cast<const uint16_t*>(values);
    const __m128i low  = _mm_subs_epu16(Load8(p), b);
    const __m128i high = _mm_subs_epu16(Load8(p + 8), b);
    return NonZeroLanes(low, high);
}

}  // namespace detail
#endif

// Bit i set when values[i], read as unsigned 16-bit, exceeds the bar (i = 0 .. 15).
template<class Value>
inline uint32_t CellsAbove(const Value* values, uint16_t bar) {
    static_assert(sizeof(Value) == 2);
#if defined(__SSE2__)
    return detail::LanesAbove(values, bar);
#else
    uint32_t bits = 0;
    for (int i = 0; i < CELL_CHUNK; ++i)
        bits |= uint32_t(uint16_t(values[i]) > bar) << i;
    return bits;
#endif
}

// Bit i set when first[i] or second[i], read as unsigned 16-bit, exceeds the bar (i = 0 .. 15).
inline uint32_t CellsAboveEither(const uint16_t* first, const uint16_t* second, uint16_t bar) {
#if defined(__SSE2__)
    // A lane of the two saturated differences ORed together is non-zero where either exceeds.
    const __m128i b   = _mm_set1_epi16(int16_t(bar));
    const __m128i low = _mm_or_si128(
        _mm_subs_epu16(detail::Load8(first), b), _mm_subs_epu16(detail::Load8(second), b));
    const __m128i high = _mm_or_si128(
        _mm_subs_epu16(detail::Load8(first + 8), b), _mm_subs_epu16(detail::Load8(second + 8), b));
    return detail::NonZeroLanes(low, high);
#else
    return CellsAbove(first, bar) | CellsAbove(second, bar);
#endif
}

// Bit i set when the byte flags[i] is zero (i = 0 .. 15).
inline uint32_t CellsWithZeroByte(const uint8_t* flags) {
#if defined(__SSE2__)
    const __m128i zero = _mm_cmpeq_epi8(detail::Load8(flags), _mm_setzero_si128());
    return uint32_t(_mm_movemask_epi8(zero));
#else
    uint32_t bits = 0;
    for (int i = 0; i < CELL_CHUNK; ++i)
        bits |= uint32_t(flags[i] == 0) << i;
    return bits;
#endif
}

// Bit i set when values[i] is not zero (i = 0 .. 15).
template<class Value>
inline uint32_t CellsNonZero(const Value* values) {
    return CellsAbove(values, 0);
}

// Loops walk the board 64 cells at a time (the last word holds the 16 cells left).
constexpr int CELL_WORD = 64;

// The chunk tests of the cells base .. base + 63 (those on the board) as one word: one branch per
// word instead of one per chunk.
template<class ChunkTest>
inline uint64_t ChunkBits(int base, ChunkTest test) {
    uint64_t bits = 0;
    for (int i = 0; i < CELL_WORD && base + i < CELL_NB; i += CELL_CHUNK)
        bits |= uint64_t(test(base + i)) << i;
    return bits;
}

}  // namespace pentad
