#pragma once
// Per-cell summaries of the four line classes: cached profiles, combined class, four test.

#include "board/engine.h"

namespace pentad {

constexpr int PROFILE_BATCH = 8;  // profiles recomputed side by side

// Recompute the profiles of colour C of 1 .. PROFILE_BATCH cells from their current codes; the
// valid flags are left alone.
template<Colour C>
void ComputeProfiles(Engine& e, const int32_t* cells, int n);

// Recompute a cell's profile from its current codes; the valid flags are left alone.
void ProfileBlack(Engine& e, int32_t cell);
void ProfileWhite(Engine& e, int32_t cell);

// Recomputes stale profiles and marks them current.
template<Colour C>
inline void RenewProfiles(Engine& e, const int32_t* cells, int n) {
    for (int j = 0; j < n; ++j)
        ProfileValid<C>(e)[cells[j]] = 1;
    ComputeProfiles<C>(e, cells, n);
}

template<Colour C>
inline void RenewProfile(Engine& e, int32_t cell) {
    ProfileValid<C>(e)[cell] = 1;
    if constexpr (C == BLACK)
        ProfileBlack(e, cell);
    else
        ProfileWhite(e, cell);
}

// Cached access: every reader goes through the valid flag.
template<Colour C>
inline const Profile& CurrentProfile(Engine& e, int32_t cell) {
    if (!ProfileValid<C>(e)[cell])
        RenewProfile<C>(e, cell);
    return Profiles<C>(e)[cell];
}

// The class pair (strongest threat, second threat) of a profile, 0..99.
inline int CombinedClass(const Profile& p) {
    const int best = p.Class[0], second = p.Class[1];
    if (Level(second) < SecondaryLevel(best))
        return 10 * Level(best) + Level(second);
    return best;
}

// 1 when a stone of the colour on the cell makes at least a four in some direction.
int HasFourThreat(const Engine& e, CellIndex cell, int32_t colour);

}  // namespace pentad
