// The transposition table: one allocation, probed in runs of eight from the home index; clearing
// resets a bit map, and a block is emptied when a store first writes into it.

#include "search/transposition_table.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
    #include <sys/mman.h>
#endif

namespace pentad {

namespace {

uint32_t LockOf(uint64_t key) { return uint32_t(key >> 32); }

// Probes land anywhere in the 100 MB: with 4 KB pages nearly each one also misses the TLB. Asking
// for transparent huge pages over the block's 2 MB-aligned interior saves most of those walks. A
// hint only: where it is refused or unknown nothing changes.
void AdviseHugePages([[maybe_unused]] void* block, [[maybe_unused]] size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t HUGE_PAGE = uintptr_t(2) << 20;
    const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    const uintptr_t end   = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(HUGE_PAGE - 1);
    if (start < end)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
}

}  // namespace

size_t TranspositionTable::EntryBytes(int32_t indexBits) {
    return ((size_t(1) << indexBits) + RUN_LENGTH - 1) * sizeof(TTEntry);
}

int32_t TranspositionTable::IndexBitsWithin(size_t bytes) {
    int32_t bits = FULL_INDEX_BITS;
    while (bits >= MIN_INDEX_BITS && EntryBytes(bits) > bytes)
        --bits;
    return bits;
}

TranspositionTable* TranspositionTable::Create(int32_t indexBits) {
    if (indexBits < MIN_INDEX_BITS || indexBits > FULL_INDEX_BITS)
        return nullptr;
    const int32_t count = (1 << indexBits) + RUN_LENGTH - 1;
    // Left as the system gives it: the bit map says every entry is empty, and a page is first
    // touched by the store that writes into it, on the clock of a search rather than at START.
    auto*         entries = static_cast<TTEntry*>(std::malloc(size_t(count) * sizeof(TTEntry)));
    const int32_t blocks  = ((count - 1) >> BLOCK_BITS) + 1;
    const int32_t words   = (blocks + 63) / 64;
    auto*         marks   = static_cast<uint64_t*>(std::calloc(size_t(words), sizeof(uint64_t)));
    if (!entries || !marks) {
        std::free(entries);
        std::free(marks);
        return nullptr;
    }
    AdviseHugePages(entries, EntryBytes(indexBits));
    auto* table          = new TranspositionTable();
    table->Entries       = entries;
    table->EntryCount    = count;
    table->IndexMask     = (1 << indexBits) - 1;
    table->writtenBlocks = marks;
    table->blockWords    = words;
    return table;
}

TranspositionTable::~TranspositionTable() {
    std::free(Entries);
    std::free(writtenBlocks);
}

void TranspositionTable::Clear() {
    std::fill(writtenBlocks, writtenBlocks + blockWords, uint64_t(0));
}

void TranspositionTable::OpenBlock(uint32_t index) {
    const uint32_t first = index & ~uint32_t(BLOCK - 1);
    const uint32_t last = std::min(first + BLOCK, uint32_t(EntryCount));  // the last block is short
    for (uint32_t i = first; i < last; ++i)
        Entries[i] = TTEntry{0, 0, -1, 0, BOUND_NONE, 0};
    MarkWritten(index);
}

TTEntry TranspositionTable::Read(int32_t index) const {
    return IsWritten(uint32_t(index)) ? Entries[index] : TTEntry{0, 0, -1, 0, BOUND_NONE, 0};
}

const TTEntry* TranspositionTable::Probe(uint64_t key) const {
    const uint32_t home = uint32_t(key) & uint32_t(IndexMask);
    // A home entry in a block not written since the last clearing is empty, and so is the run:
    // the bit map, far smaller and mostly cached, says so without loading the entry.
    if (!IsWritten(home))
        return nullptr;
    const uint32_t lock = LockOf(key);
    // The run may go on into the next block; an unwritten one is empty from its first entry.
    const uint32_t nextBlock = (home | uint32_t(BLOCK - 1)) + 1;
    // The 7 entries beyond the last home index keep every run of 8 inside the array: nothing wraps.
    for (uint32_t k = 0; k < uint32_t(RUN_LENGTH); ++k) {
        if (home + k == nextBlock && !IsWritten(nextBlock))
            return nullptr;
        const TTEntry& entry = Entries[home + k];
        if (entry.Depth == 0)
            return nullptr;
        if (entry.Lock == lock)
            return &entry;
    }
    return nullptr;
}

void TranspositionTable::Store(
    uint64_t key, int32_t depth, int32_t move, int32_t value, int32_t bound, int32_t iteration) {
    const uint32_t home      = uint32_t(key) & uint32_t(IndexMask);
    const uint32_t lock      = LockOf(key);
    TTEntry*       target    = &Entries[home];  // replaced when the whole run is taken
    const uint32_t nextBlock = (home | uint32_t(BLOCK - 1)) + 1;
    for (uint32_t k = 0; k < uint32_t(RUN_LENGTH); ++k) {
        // The first entry of an unwritten block is the first empty one: the block is emptied now.
        if ((k == 0 || home + k == nextBlock) && !IsWritten(home + k)) {
            OpenBlock(home + k);
            target = &Entries[home + k];
            break;
        }
        TTEntry& entry = Entries[home + k];
        if (entry.Depth == 0 || entry.Lock == lock) {
            target = &entry;
            break;
        }
    }
    // Deliberate truncation: every field keeps the low bits of its argument.
    target->Lock      = lock;
    target->Depth     = uint16_t(depth);
    target->Move      = int16_t(move);
    target->Value     = int16_t(value);
    target->Bound     = uint8_t(bound);
    target->Iteration = uint8_t(iteration);
    MarkWritten(uint32_t(target - Entries));
}

}  // namespace pentad
