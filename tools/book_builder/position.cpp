// Positions of the book builder in the frame, on the board and as text.

#include "book_builder/position.h"

#include <algorithm>

#include "board/types.h"
#include "book/book_format.h"
#include "book/book_text.h"

namespace pentad::book_builder {

// Converts positions between board cells, frame points and text, with one canonical form as the
// meeting point. CentreInFrame shifts the stones so their bounding box sits mid-frame, and both it
// and ParseStones finish through Canonical, so equal positions compare equal however they were
// entered. Blacks must equal whites in number or exceed them by one, since the stones are
// interleaved by index.
bool CentreInFrame(std::vector<int> blacks, std::vector<int> whites, FrameStones& stones) {
    int minX = BOARD_SIZE, minY = BOARD_SIZE, maxX = -1, maxY = -1;
    for (const auto* colour : {&blacks, &whites})
        for (int cell : *colour) {
            minX = std::min(minX, XOf(cell)), maxX = std::max(maxX, XOf(cell));
            minY = std::min(minY, YOf(cell)), maxY = std::max(maxY, YOf(cell));
        }
    const int width = maxX - minX + 1, height = maxY - minY + 1;
    if (width > FRAME_SIZE || height > FRAME_SIZE)
        return false;
    // Centred, so that the frame fits the board wherever the position lies near the centre.
    const int column0 = (FRAME_SIZE - width) / 2 + 1, row0 = (FRAME_SIZE - height) / 2 + 1;
    std::vector<uint8_t> alternating(blacks.size() + whites.size());
    for (size_t k = 0; k < alternating.size(); ++k) {
        const int cell = k % 2 ? whites[k / 2] : blacks[k / 2];
        alternating[k] = FramePoint(XOf(cell) - minX + column0, YOf(cell) - minY + row0);
    }
    stones = Canonical(alternating);
    return true;
}

bool CentreMovesInFrame(const std::vector<int>& moves, int count, FrameStones& stones) {
    std::vector<int> colour[2];
    for (int k = 0; k < count; ++k)
        colour[k % 2].push_back(moves[size_t(k)]);
    return CentreInFrame(colour[0], colour[1], stones);
}

FrameStones Canonical(const std::vector<uint8_t>& alternating) {
    std::vector<uint8_t> colour[2];
    for (size_t k = 0; k < alternating.size(); ++k)
        colour[k % 2].push_back(alternating[k]);
    // Sorting each colour apart drops the order of play but keeps who owns each stone; index k
    // then takes stone k / 2 of its colour.
    for (auto& points : colour)
        std::sort(points.begin(), points.end());
    FrameStones stones(alternating.size());
    for (size_t k = 0; k < stones.size(); ++k)
        stones[k] = colour[k % 2][k / 2];
    return stones;
}

int BoardCellOf(uint8_t point) {
    return CellOf(SOLVE_ORIGIN + FrameColumn(point) - 1, SOLVE_ORIGIN + FrameRow(point) - 1);
}

uint8_t FramePointOf(int cell) {
    // The inverse of BoardCellOf: board column 2 gives frame column 1 and 16 gives 15, while
    // column 1 gives 0 and is off the frame.
    const int column = XOf(cell) - SOLVE_ORIGIN + 1, row = YOf(cell) - SOLVE_ORIGIN + 1;
    if (column < 1 || column > FRAME_SIZE || row < 1 || row > FRAME_SIZE)
        return 0;
    return FramePoint(column, row);
}

void PlaceInBoardText(const FrameStones& stones, char* boardText) {
    std::fill(boardText, boardText + CELL_NB, '-');
    for (size_t k = 0; k < stones.size(); ++k)
        boardText[BoardCellOf(stones[k])] = k % 2 ? 'O' : 'X';
}

std::string FormatStones(const FrameStones& stones) {
    std::string text;
    for (uint8_t point : stones) {
        if (!text.empty())
            text += ' ';
        text += FormatBookPoint(point);
    }
    return text;
}

bool ParseStones(std::string_view text, FrameStones& stones) {
    std::vector<uint8_t> points;
    for (auto token : LineTokens(text)) {
        uint8_t point = 0;
        if (!ParseBookPoint(token, point).empty())
            return false;
        points.push_back(point);
    }
    const int n = int(points.size());
    // An even count means Black is to move.
    if (n % 2 || n < BOOK_MIN_STONES || n > BOOK_MAX_STONES)
        return false;
    stones = Canonical(points);
    // Every pair is compared, because a point used by both colours need not end up adjacent in
    // canonical order. On this failure `stones` has already been overwritten.
    for (size_t k = 1; k < stones.size(); ++k)
        for (size_t j = 0; j < k; ++j)
            if (stones[j] == stones[k])
                return false;
    return true;
}

}  // namespace pentad::book_builder
