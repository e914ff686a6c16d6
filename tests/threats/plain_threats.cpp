// The slow threat search: every question answered by counting stones on the plain board.

#include "threats/plain_threats.h"

namespace pentad::test {

namespace {

constexpr int DX[4] = {1, 1, 0, -1};
constexpr int DY[4] = {0, 1, 1, 1};

bool Inside(const PlainBoard& b, int x, int y) {
    return x >= 0 && y >= 0 && x < b.size && y < b.size;
}

// The run of colour through (x, y) in direction d, the cell itself counted as the colour's.
int Run(
    const PlainBoard& b, int x, int y, int d, int colour, int* low = nullptr, int* high = nullptr) {
    int back = 0, ahead = 0;
    while (Inside(b, x - (back + 1) * DX[d], y - (back + 1) * DY[d])
           && b.cell[y - (back + 1) * DY[d]][x - (back + 1) * DX[d]] == colour)
        ++back;
    while (Inside(b, x + (ahead + 1) * DX[d], y + (ahead + 1) * DY[d])
           && b.cell[y + (ahead + 1) * DY[d]][x + (ahead + 1) * DX[d]] == colour)
        ++ahead;
    if (low)
        *low = -back;
    if (high)
        *high = ahead;
    return back + 1 + ahead;
}

// Own stones on the line through (x, y) in direction d, within four cells of it.
int StonesNear(const PlainBoard& b, int x, int y, int d, int colour) {
    int stones = 0;
    for (int k = -4; k <= 4; ++k) {
        const int cx = x + k * DX[d], cy = y + k * DY[d];
        stones += k != 0 && Inside(b, cx, cy) && b.cell[cy][cx] == colour;
    }
    return stones;
}

// The five points on the lines through (x, y), within four cells of it: where the new five
// points of a stone on (x, y) lie when its colour had none before (a five through the stone
// needs three more of its colour in that line).
int FivePointsNear(PlainBoard& b, int x, int y, int colour) {
    int points = 0;
    for (int d = 0; d < 4; ++d)
        for (int k = -4; k <= 4 && StonesNear(b, x, y, d, colour) >= 3; ++k) {
            const int cx = x + k * DX[d], cy = y + k * DY[d];
            if (k != 0 && Inside(b, cx, cy) && !b.cell[cy][cx] && PlainMakesFive(b, cx, cy, colour))
                ++points;
        }
    return points;
}

// A four: after the stone, colour has a five point (it had none before).
bool MakesFour(PlainBoard& b, int x, int y, int colour) {
    b.cell[y][x]    = int8_t(colour);
    const bool four = FivePointsNear(b, x, y, colour) > 0;
    b.cell[y][x]    = 0;
    return four;
}

// A three: not a four, and in some line one more stone within four cells makes two five points
// in that line whose fives pass through (x, y).
bool MakesThree(PlainBoard& b, int x, int y, int colour) {
    if (MakesFour(b, x, y, colour))
        return false;
    b.cell[y][x] = int8_t(colour);
    bool three   = false;
    // An open four needs the stone, the next one and two more of its colour in the line.
    for (int d = 0; d < 4 && !three; ++d)
        for (int k = -4; k <= 4 && !three && StonesNear(b, x, y, d, colour) >= 2; ++k) {
            const int wx = x + k * DX[d], wy = y + k * DY[d];
            if (k == 0 || !Inside(b, wx, wy) || b.cell[wy][wx])
                continue;
            b.cell[wy][wx] = int8_t(colour);
            int points     = 0;
            for (int j = -4; j <= 4; ++j) {
                const int cx = x + j * DX[d], cy = y + j * DY[d];
                if (!Inside(b, cx, cy) || b.cell[cy][cx])
                    continue;
                int low, high;
                if (Run(b, cx, cy, d, colour, &low, &high) >= 5 && low <= -j && -j <= high)
                    ++points;
            }
            b.cell[wy][wx] = 0;
            three          = points >= 2;
        }
    b.cell[y][x] = 0;
    return three;
}

bool Defends(PlainBoard& b, int attacker, bool threes, int depth);

bool Attacks(PlainBoard& b, int attacker, bool threes, int depth) {
    const int defender = 3 - attacker;
    if (PlainFivePoints(b, attacker) > 0)
        return true;
    int       blocks[400];
    const int defenderFives = PlainFivePoints(b, defender, blocks);
    if (defenderFives >= 2 || depth == 0)
        return false;
    for (int y = 0; y < b.size; ++y)
        for (int x = 0; x < b.size; ++x) {
            if (b.cell[y][x])
                continue;
            const bool move = defenderFives == 1 ? blocks[0] == y * 20 + x
                                                 : MakesFour(b, x, y, attacker)
                                                       || (threes && MakesThree(b, x, y, attacker));
            if (!move)
                continue;
            b.cell[y][x]   = int8_t(attacker);
            const bool win = Defends(b, attacker, threes, depth - 1);
            b.cell[y][x]   = 0;
            if (win)
                return true;
        }
    return false;
}

// Whether the attacker, having just moved and without a five point, threatens two five points
// with its next stone.
bool ThreatensWinningFour(PlainBoard& b, int attacker) {
    for (int y = 0; y < b.size; ++y)
        for (int x = 0; x < b.size; ++x) {
            if (b.cell[y][x])
                continue;
            b.cell[y][x]   = int8_t(attacker);
            const int five = FivePointsNear(b, x, y, attacker);
            b.cell[y][x]   = 0;
            if (five >= 2)
                return true;
        }
    return false;
}

bool Defends(PlainBoard& b, int attacker, bool threes, int depth) {
    const int defender = 3 - attacker;
    if (PlainFivePoints(b, defender) > 0)
        return false;
    const int fives = PlainFivePoints(b, attacker);
    if (fives >= 2)
        return true;
    if (fives == 0 && (!threes || !ThreatensWinningFour(b, attacker)))
        return false;
    for (int y = 0; y < b.size; ++y)
        for (int x = 0; x < b.size; ++x) {
            if (b.cell[y][x])
                continue;
            b.cell[y][x]   = int8_t(defender);
            const bool win = Attacks(b, attacker, threes, depth);
            b.cell[y][x]   = 0;
            if (!win)
                return false;
        }
    return true;
}

}  // namespace

bool PlainMakesFive(PlainBoard& b, int x, int y, int colour) {
    for (int d = 0; d < 4; ++d)
        if (Run(b, x, y, d, colour) >= 5)
            return true;
    return false;
}

int PlainFivePoints(PlainBoard& b, int colour, int* cells) {
    int n = 0;
    for (int y = 0; y < b.size; ++y)
        for (int x = 0; x < b.size; ++x)
            if (!b.cell[y][x] && PlainMakesFive(b, x, y, colour)) {
                if (cells)
                    cells[n] = y * 20 + x;
                ++n;
            }
    return n;
}

bool PlainWins(PlainBoard& b, int attacker, bool threes, int depth) {
    return Attacks(b, attacker, threes, depth);
}

}  // namespace pentad::test
