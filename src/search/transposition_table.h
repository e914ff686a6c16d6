#pragma once
// The transposition table: 2^23 + 7 entries of 12 bytes, probed in runs of 8 from the home index.
// Under a memory limit the same table comes with 2^k + 7 entries and the same probing rules.

#include <bit>
#include <cstddef>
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
    static constexpr int32_t RUN_LENGTH      = 8;  // entries probed from a home index
    static constexpr int32_t FULL_INDEX_BITS = 23;
    static constexpr int32_t MIN_INDEX_BITS  = 10;

    // Allocates 2^indexBits + 7 entries, all empty, indexBits in MIN_INDEX_BITS..FULL_INDEX_BITS.
    // The entry array is not touched: its pages come from the system as the searches first write
    // into them. Returns null on failure.
    static TranspositionTable* Create(int32_t indexBits = FULL_INDEX_BITS);
    ~TranspositionTable();
    TranspositionTable(const TranspositionTable&)            = delete;  // owns its two blocks
    TranspositionTable& operator=(const TranspositionTable&) = delete;

    // The bytes of the entry array of a table with 2^indexBits home indices.
    static size_t EntryBytes(int32_t indexBits);
    // The most index bits whose entry array fits into `bytes`; below MIN_INDEX_BITS when none does.
    static int32_t IndexBitsWithin(size_t bytes);

    // Empties every entry at once, in the time of clearing the bit map (16 KB a million entries).
    void           Clear();
    const TTEntry* Probe(uint64_t key) const;
    // Entry `index` as probes and stores see it: empty when its block was not written since the
    // last Clear, whatever the array still holds there.
    TTEntry Read(int32_t index) const;

    // Starts loading the home entry of the key, so that a probe a little later finds it cached.
    void Prefetch(uint64_t key) const {
        __builtin_prefetch(&Entries[uint32_t(key) & uint32_t(IndexMask)]);
    }

    void Store(
        uint64_t key, int32_t depth, int32_t move, int32_t value, int32_t bound, int32_t iteration);

    // The k of the 2^k home indices; FULL_INDEX_BITS unless a memory limit made the table smaller.
    int32_t IndexBits() const { return std::bit_width(uint32_t(IndexMask)); }

    TTEntry* Entries    = nullptr;
    int32_t  EntryCount = 0;  // 2^k + 7: every run of 8 from a home index lies inside the array
    int32_t  IndexMask  = 0;  // 2^k - 1

private:
    // A bit per block of 8 entries says whether the block was written since the last Clear; the
    // entries of an unwritten block are empty, whatever the array holds. Clear resets only the
    // bits, and a store empties a block when it first writes into it: a move's search leaves no
    // clearing pass over the 100 MB behind (nor over the blocks it wrote). A run of 8 from a home
    // index spans at most two blocks. The bit map of the full table, 128 KB, is mostly cached; a
    // probe of a home in an unwritten block needs no entry at all.
    static constexpr int32_t BLOCK_BITS = 3;
    static constexpr int32_t BLOCK      = 1 << BLOCK_BITS;

    TranspositionTable() = default;

    void MarkWritten(uint32_t index) {
        const uint32_t block = index >> BLOCK_BITS;
        writtenBlocks[block / 64] |= uint64_t(1) << (block % 64);
    }

    bool IsWritten(uint32_t index) const {
        const uint32_t block = index >> BLOCK_BITS;
        return (writtenBlocks[block / 64] >> (block % 64) & 1) != 0;
    }

    // Empties the block of `index` and marks it written.
    void OpenBlock(uint32_t index);

    uint64_t* writtenBlocks = nullptr;  // bit per block, set by Store, cleared by Clear
    int32_t   blockWords    = 0;
};

}  // namespace pentad
