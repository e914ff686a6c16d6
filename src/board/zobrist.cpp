// The Zobrist keys of the stones, drawn from the engine's random generator.

#include "board/random.h"
#include "board/stones.h"

namespace pentad {

void InitZobristKeys(Engine& e) {
    for (int colour = BLACK; colour <= WHITE; ++colour)
        for (int c = 0; c < CELL_NB; ++c) {
            // Four 16-bit draws, lowest part first.
            uint64_t key = 0;
            for (int part = 0; part < 4; ++part)
                key |= uint64_t(NextRandom(e)) << (16 * part);
            e.ZobristKeys[colour * CELL_NB + c] = key;
        }
}

}  // namespace pentad
