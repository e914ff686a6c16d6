// The transposition table: one zeroed allocation, probed in runs of eight from the home index;
// clearing resets only the blocks written since the last clearing.

#include "search/transposition_table.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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
    // calloc: the system hands the pages out zeroed, and a zeroed entry reads as empty, so a new
    // table needs no clearing pass over its 100 MB.
    auto*         entries = static_cast<TTEntry*>(std::calloc(size_t(count), sizeof(TTEntry)));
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
    constexpr int32_t BLOCK = 1 << BLOCK_BITS;
    for (int32_t w = 0; w < blockWords; ++w) {
        for (uint64_t bits = writtenBlocks[w]; bits != 0; bits &= bits - 1) {
            const int32_t first = (w * 64 + std::countr_zero(bits)) * BLOCK;
            const int32_t last  = std::min(first + BLOCK, EntryCount);  // the last block is short
            for (int32_t i = first; i < last; ++i)
                Entries[i] = TTEntry{0, 0, -1, 0, BOUND_NONE, 0};
        }
        writtenBlocks[w] = 0;
    }
}

void TranspositionTable::Prefault() {
    // One empty entry, then the emptied prefix copied onto what follows it, doubling each time: 23
    // block copies at memory speed for the full table, in every build. An entry-by-entry loop takes
    // a quarter of a second in the unoptimised sanitizer build.
    Entries[0]         = TTEntry{0, 0, -1, 0, BOUND_NONE, 0};
    size_t       done  = 1;
    const size_t count = size_t(EntryCount);
    while (done < count) {
        const size_t step = std::min(done, count - done);
        std::memcpy(Entries + done, Entries, step * sizeof(TTEntry));
        done += step;
    }
    std::fill(writtenBlocks, writtenBlocks + blockWords, uint64_t(0));
}

const TTEntry* TranspositionTable::Probe(uint64_t key) const {
    const uint32_t home = uint32_t(key) & uint32_t(IndexMask);
    // A home entry in a block not written since the last clearing is empty, and so is the run:
    // the bit map, far smaller and mostly cached, says so without loading the entry.
    if (!IsWritten(home))
        return nullptr;
    const uint32_t lock = LockOf(key);
    // The 7 entries beyond the last home index keep every run of 8 inside the array: nothing wraps.
    for (uint32_t k = 0; k < uint32_t(RUN_LENGTH); ++k) {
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
    const uint32_t home   = uint32_t(key) & uint32_t(IndexMask);
    const uint32_t lock   = LockOf(key);
    TTEntry*       target = &Entries[home];  // replaced when the whole run is taken
    for (uint32_t k = 0; k < uint32_t(RUN_LENGTH); ++k) {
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
