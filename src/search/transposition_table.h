#pragma once
// The transposition table: 2^23 + 7 entries of 12 bytes, probed in runs of 8 from the home index.
// Under a memory limit the same table comes with 2^k + 7 entries and the same probing rules.
// Search threads share one table without locks: an entry is three 32-bit words, each read and
// written whole, and its lock word is stored mixed with the other two, so that an entry two
// threads wrote at once (a torn one) shows a lock no key has and is never trusted.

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

// Iteration tags from here on belong to win checks (see CheckWin), which share no results with the
// iterations.
constexpr int32_t CHECK_TAG_OFFSET = 128;

// Whether an entry tagged `entry` comes from a later iteration than `tag`, never across the checks'
// tags: a deeper search of the position, which only helper threads searching ahead leave.
constexpr bool LaterIteration(uint8_t entry, int32_t tag) {
    return tag < CHECK_TAG_OFFSET && entry > tag && entry < CHECK_TAG_OFFSET;
}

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

    // Touches every page of the entry array now, so that no search pays for first touches on its
    // clock (the entries stay as the bit map says). For the pattern search, whose first move of a
    // game stores far more entries than the budgeted search's.
    void Prefault();
    // Empties every entry at once, in the time of clearing the bit map (16 KB a million entries).
    // Not while a search runs.
    void Clear();
    // The index of the key's entry, copied into `found`; -1 when the table has none.
    int32_t Probe(uint64_t key, TTEntry& found) const;
    // Entry `index` as probes and stores see it: empty when its block was not written since the
    // last Clear, whatever the array still holds there.
    TTEntry Read(int32_t index) const;
    // Writes entry `index` as it stands, marking nothing: what an earlier use of the array left
    // there (tests).
    void Overwrite(int32_t index, const TTEntry& entry);

    // Starts loading the home entry of the key, so that a probe a little later finds it cached.
    void Prefetch(uint64_t key) const {
        __builtin_prefetch(&Entries[uint32_t(key) & uint32_t(IndexMask)]);
    }

    // Keeps an entry of the same position from a later iteration (LaterIteration) as it is.
    void Store(
        uint64_t key, int32_t depth, int32_t move, int32_t value, int32_t bound, int32_t iteration);

    // The k of the 2^k home indices; FULL_INDEX_BITS unless a memory limit made the table smaller.
    int32_t IndexBits() const { return std::bit_width(uint32_t(IndexMask)); }

    // An entry as stored: Lock ^ word[1] ^ word[2], then Depth and Move, then Value, Bound and
    // Iteration.
    struct Packed {
        uint32_t word[3];
    };

    int32_t EntryCount = 0;  // 2^k + 7: every run of 8 from a home index lies inside the array
    int32_t IndexMask  = 0;  // 2^k - 1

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

    void MarkWritten(uint32_t index);
    bool IsWritten(uint32_t index) const;

    // Empties the block of `index` and marks it written.
    void OpenBlock(uint32_t index);

    // The entry at `index`, each word read whole; its Lock is that of the words as read.
    TTEntry Load(uint32_t index) const;
    void    Save(uint32_t index, const TTEntry& entry);

    Packed*   Entries       = nullptr;
    uint64_t* writtenBlocks = nullptr;  // bit per block, set by Store, cleared by Clear
    int32_t   blockWords    = 0;
};

}  // namespace pentad
