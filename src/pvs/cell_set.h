#pragma once
// A set of cells as a bit per cell: constant-time put and take, and a walk in cell order.

#include <bit>
#include <cstdint>

#include "board/types.h"

namespace pentad {

struct CellSet {
    static constexpr int WORD_NB = (CELL_NB + 63) / 64;

    uint64_t words[WORD_NB] = {};

    void Add(int cell) { words[cell >> 6] |= uint64_t(1) << (cell & 63); }

    void Remove(int cell) { words[cell >> 6] &= ~(uint64_t(1) << (cell & 63)); }

    bool Has(int cell) const { return (words[cell >> 6] >> (cell & 63) & 1) != 0; }

    bool Empty() const {
        uint64_t any = 0;
        for (uint64_t w : words)
            any |= w;
        return any == 0;
    }

    int Count() const {
        int n = 0;
        for (uint64_t w : words)
            n += std::popcount(w);
        return n;
    }

    // The lowest cell; -1 when empty.
    int First() const {
        for (int k = 0; k < WORD_NB; ++k)
            if (words[k])
                return k * 64 + std::countr_zero(words[k]);
        return -1;
    }

    template<typename Visit>
    void ForEach(Visit visit) const {
        for (int k = 0; k < WORD_NB; ++k)
            for (uint64_t w = words[k]; w; w &= w - 1)
                visit(k * 64 + std::countr_zero(w));
    }
};

}  // namespace pentad
