#pragma once
// The threat solver's own small table of proven and refuted positions, keyed by the position, the
// attacker and the kind of search; a fixed array, cleared between moves by a generation tag.

#include <cstdint>

#include "board/types.h"

namespace pentad {

constexpr uint8_t THREAT_ENTRY_WIN    = 1;  // the attacker wins within `depth` attacking moves
constexpr uint8_t THREAT_ENTRY_NO_WIN = 2;  // no win within `depth` attacking moves

struct ThreatEntry {
    uint64_t key;
    int16_t  move;  // the winning move of a win
    uint16_t plies;
    uint8_t  kind;
    uint8_t  depth;
    uint8_t  generation;
    uint8_t  pad;
};

class ThreatTable {
public:
    static constexpr int ENTRY_NB = 1 << 18;  // 4 MB: make the solver on the heap

    // Forgets every entry (in constant time, by the generation tag).
    void NewSearch() {
        if (++generation == 0) {
            for (auto& entry : entries)
                entry = ThreatEntry{};
            generation = 1;
        }
    }

    const ThreatEntry* Probe(uint64_t key) const {
        const ThreatEntry& entry = entries[key & (ENTRY_NB - 1)];
        return entry.generation == generation && entry.key == key ? &entry : nullptr;
    }

    void Store(uint64_t key, uint8_t kind, uint8_t depth, int16_t move, uint16_t plies) {
        entries[key & (ENTRY_NB - 1)] = ThreatEntry{key, move, plies, kind, depth, generation, 0};
    }

private:
    ThreatEntry entries[ENTRY_NB] = {};
    uint8_t     generation        = 1;
};

}  // namespace pentad
