#pragma once
// The transposition table: 2^23 + 7 entries of 12 bytes, probed in runs of 8 from the home index.

#include <cstdint>

namespace pentad {

enum Bound : uint8_t {
    BOUND_NONE  = 0,
    UPPER_BOUND = 1,
    LOWER_BOUND = 2,
    EXACT       = 3
};

struct TTEntry {
    uint32_t Lock;   // high 32 bits of the PositionKey
    uint16_t Depth;  // DepthLimit when stored; 0 marks an empty entry
    int16_t  Move;   // best move or -1
    int16_t  Value;
    uint8_t  Bound;
    uint8_t  Iteration;  // low 8 bits
};

static_assert(sizeof(TTEntry) == 12);

class TranspositionTable {
public:
    static constexpr int32_t EntryCount = (1 << 23) + 7;
    static constexpr int32_t IndexMask  = (1 << 23) - 1;

    // Allocates the entries zeroed (a zeroed entry reads as empty). Returns null on failure.
    static TranspositionTable* Create();
    ~TranspositionTable();

    void           Clear();
    const TTEntry* Probe(uint64_t key) const;
    void           Store(
                  uint64_t key, int32_t depth, int32_t move, int32_t value, int32_t bound, int32_t iteration);

    TTEntry* Entries = nullptr;

private:
    TranspositionTable() = default;
    bool dirty           = false;  // nothing written since the zeroed allocation or the last Clear
};

}  // namespace pentad
