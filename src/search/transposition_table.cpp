// The transposition table: one allocation, probed in runs of eight from the home index; clearing
// resets a bit map, and a block is emptied when a store first writes into it.

#include "search/transposition_table.h"

#include <algorithm>
#include <atomic>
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

constexpr TTEntry EMPTY_ENTRY{0, 0, -1, 0, BOUND_NONE, 0};

// Relaxed atomic access: every word is read and written whole, and nothing orders the words of an
// entry; the lock word's mix tells a torn entry. On the machines we build for these are plain loads
// and stores.
uint32_t LoadWord(const uint32_t& word) {
    return std::atomic_ref<uint32_t>(const_cast<uint32_t&>(word)).load(std::memory_order_relaxed);
}

void StoreWord(uint32_t& word, uint32_t value) {
    std::atomic_ref<uint32_t>(word).store(value, std::memory_order_relaxed);
}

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
    static_assert(sizeof(Packed) == sizeof(TTEntry));
    auto*         entries = static_cast<Packed*>(std::malloc(size_t(count) * sizeof(Packed)));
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

void TranspositionTable::Prefault() { std::memset(Entries, 0, size_t(EntryCount) * sizeof(Packed)); }

TranspositionTable::~TranspositionTable() {
    std::free(Entries);
    std::free(writtenBlocks);
}

void TranspositionTable::Clear() {
    std::fill(writtenBlocks, writtenBlocks + blockWords, uint64_t(0));
}

void TranspositionTable::MarkWritten(uint32_t index) {
    const uint32_t            block = index >> BLOCK_BITS;
    const uint64_t            bit   = uint64_t(1) << (block % 64);
    std::atomic_ref<uint64_t> word(writtenBlocks[block / 64]);
    // Nearly every store lands in a block already written: a load spares the locked write.
    if (!(word.load(std::memory_order_relaxed) & bit))
        word.fetch_or(bit, std::memory_order_relaxed);
}

bool TranspositionTable::IsWritten(uint32_t index) const {
    const uint32_t                  block = index >> BLOCK_BITS;
    const std::atomic_ref<uint64_t> word(writtenBlocks[block / 64]);
    return (word.load(std::memory_order_relaxed) >> (block % 64) & 1) != 0;
}

TTEntry TranspositionTable::Load(uint32_t index) const {
    const Packed&  packed = Entries[index];
    const uint32_t first  = LoadWord(packed.word[1]);
    const uint32_t second = LoadWord(packed.word[2]);
    const uint32_t mixed  = LoadWord(packed.word[0]);
    return TTEntry{mixed ^ first ^ second, uint16_t(first), int16_t(first >> 16), int16_t(second),
        uint8_t(second >> 16), uint8_t(second >> 24)};
}

void TranspositionTable::Save(uint32_t index, const TTEntry& entry) {
    const uint32_t first  = uint32_t(entry.Depth) | uint32_t(uint16_t(entry.Move)) << 16;
    const uint32_t second = uint32_t(uint16_t(entry.Value)) | uint32_t(entry.Bound) << 16
                          | uint32_t(entry.Iteration) << 24;
    Packed& packed = Entries[index];
    StoreWord(packed.word[0], entry.Lock ^ first ^ second);
    StoreWord(packed.word[1], first);
    StoreWord(packed.word[2], second);
}

void TranspositionTable::OpenBlock(uint32_t index) {
    const uint32_t first = index & ~uint32_t(BLOCK - 1);
    const uint32_t last = std::min(first + BLOCK, uint32_t(EntryCount));  // the last block is short
    for (uint32_t i = first; i < last; ++i)
        Save(i, EMPTY_ENTRY);
    MarkWritten(index);
}

TTEntry TranspositionTable::Read(int32_t index) const {
    return IsWritten(uint32_t(index)) ? Load(uint32_t(index)) : EMPTY_ENTRY;
}

void TranspositionTable::Overwrite(int32_t index, const TTEntry& entry) {
    Save(uint32_t(index), entry);
}

int32_t TranspositionTable::Probe(uint64_t key, TTEntry& found) const {
    const uint32_t home = uint32_t(key) & uint32_t(IndexMask);
    // A home entry in a block not written since the last clearing is empty, and so is the run:
    // the bit map, far smaller and mostly cached, says so without loading the entry.
    if (!IsWritten(home))
        return -1;
    const uint32_t lock = LockOf(key);
    // The run may go on into the next block; an unwritten one is empty from its first entry.
    const uint32_t nextBlock = (home | uint32_t(BLOCK - 1)) + 1;
    // The 7 entries beyond the last home index keep every run of 8 inside the array: nothing wraps.
    for (uint32_t k = 0; k < uint32_t(RUN_LENGTH); ++k) {
        if (home + k == nextBlock && !IsWritten(nextBlock))
            return -1;
        const TTEntry entry = Load(home + k);
        if (entry.Depth == 0)
            return -1;
        if (entry.Lock == lock) {
            found = entry;
            return int32_t(home + k);
        }
    }
    return -1;
}

void TranspositionTable::Store(
    uint64_t key, int32_t depth, int32_t move, int32_t value, int32_t bound, int32_t iteration) {
    const uint32_t home      = uint32_t(key) & uint32_t(IndexMask);
    const uint32_t lock      = LockOf(key);
    uint32_t       target    = home;  // replaced when the whole run is taken
    const uint32_t nextBlock = (home | uint32_t(BLOCK - 1)) + 1;
    for (uint32_t k = 0; k < uint32_t(RUN_LENGTH); ++k) {
        // The first entry of an unwritten block is the first empty one: the block is emptied now.
        if ((k == 0 || home + k == nextBlock) && !IsWritten(home + k)) {
            OpenBlock(home + k);
            target = home + k;
            break;
        }
        const TTEntry entry = Load(home + k);
        if (entry.Depth != 0 && entry.Lock == lock && LaterIteration(entry.Iteration, iteration))
            return;
        if (entry.Depth == 0 || entry.Lock == lock) {
            target = home + k;
            break;
        }
    }
    // Deliberate truncation: every field keeps the low bits of its argument.
    Save(target, TTEntry{lock, uint16_t(depth), int16_t(move), int16_t(value), uint8_t(bound),
                     uint8_t(iteration)});
    MarkWritten(target);
}

}  // namespace pentad
