#pragma once
// What the two halves of the analysis picture, board and panel, draw with: the geometry, the
// colour scale, the threat symbols and the text being written.

#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/platform.h"
#include "run_picture.h"

namespace pentad {

// Board on the left with the coordinates above and to the left, the panel of legends and the
// iteration table on the right; every length is in pixels of the declared size.
constexpr int CELL        = 30;
constexpr int BOARD_LEFT  = 40;
constexpr int BOARD_TOP   = 86;
constexpr int BOARD_PX    = CELL * BOARD_SIZE;
constexpr int PANEL_LEFT  = BOARD_LEFT + BOARD_PX + 34;
constexpr int PANEL_WIDTH = 330;
constexpr int WIDTH       = PANEL_LEFT + PANEL_WIDTH;
constexpr int HEIGHT      = BOARD_TOP + BOARD_PX + 24;
constexpr int ROW         = 19;  // line pitch of the panel

constexpr double STONE_RADIUS = CELL * 0.43;
constexpr double LINE_RADIUS  = CELL * 0.36;  // leaves the shade and the rank visible around
constexpr double MARK_OFFSET  = 7;  // threat marks sit in the top corners, clear of the label

// printf-style appending to the document.
class SvgText {
public:
    PENTAD_PRINTF_FORMAT(2, 3) void operator()(const char* format, ...) {
        char    buffer[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        text += buffer;
    }

    std::string text;
};

// The colour of the candidate shade at t, from 0 (lowest score) to 1 (highest), as "#rrggbb".
std::string ScaleColour(double t);

// The lowest and the highest ordering score of the candidates; there is at least one.
std::pair<unsigned, unsigned> ScoreRange(const RunPicture& p);

// One threat symbol centred at (x, y): a star for a five, a triangle for a four, a dot for a
// three; filled in the colour whose threat it is. `tag` goes into the element as it stands.
void ThreatSymbol(
    SvgText& out, const char* tag, ThreatKind kind, Colour colour, double x, double y);

// The legends and the iteration table beside the board.
void Panel(SvgText& out, const RunPicture& p, const PictureIteration* line);

}  // namespace pentad
