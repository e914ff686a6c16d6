// The picture of one pentad-analyse run: the document, the board and what stands on it.

#include "svg_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "svg_drawing.h"

namespace pentad {

namespace {

// The candidate shade runs through these colours from the lowest ordering score to the highest.
struct Rgb {
    // Channels from 0 to 255, kept as doubles so that ScaleColour rounds only after mixing.
    double r, g, b;
};

// The colours are evenly spaced, at t = 0, 1/3, 2/3 and 1. Header builds the legend's gradient
// from the same table, so a change here reaches both the cells and the legend.
constexpr Rgb SCALE[] = {{255, 247, 188}, {254, 176, 70}, {222, 45, 38}, {140, 10, 40}};

// Must stay at least 2: Header divides by one less, and ScaleColour mixes an entry with its
// successor.
constexpr int SCALE_STOPS = sizeof SCALE / sizeof SCALE[0];

// Pixel x of the cell's left edge: column 3 gives 40 + 3 * 30 = 130, and CentreX then gives 145.
int Left(int cell) { return BOARD_LEFT + XOf(cell) * CELL; }

int Top(int cell) { return BOARD_TOP + YOf(cell) * CELL; }

double CentreX(int cell) { return Left(cell) + CELL / 2.0; }

double CentreY(int cell) { return Top(cell) + CELL / 2.0; }

const char* ColourName(Colour c) { return c == BLACK ? "Black (X)" : "White (O)"; }

// Dark text stays readable on the light half of the scale, white text on the dark half.
const char* LabelColour(double t) { return t > 0.5 ? "#ffffff" : "#222222"; }

// Leaves the svg element open; SvgPicture closes it after everything else is appended.
void Header(SvgText& out) {
    out("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    out("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
        "viewBox=\"0 0 %d %d\" font-family=\"DejaVu Sans, Verdana, Arial, sans-serif\">\n",
        WIDTH, HEIGHT, WIDTH, HEIGHT);
    out("<defs><linearGradient id=\"scale\">");
    // At these offsets ScaleColour returns the table's own colours, and the gradient blends
    // linearly between them just as ScaleColour does, so a shade on the board matches its place on
    // the legend.
    for (int i = 0; i < SCALE_STOPS; ++i)
        out("<stop offset=\"%g\" stop-color=\"%s\"/>", double(i) / (SCALE_STOPS - 1),
            ScaleColour(double(i) / (SCALE_STOPS - 1)).c_str());
    out("</linearGradient></defs>\n");
    out("<rect width=\"%d\" height=\"%d\" fill=\"#ffffff\"/>\n", WIDTH, HEIGHT);
}

void Title(SvgText& out, const RunPicture& p) {
    // The two escaped bytes are the UTF-8 middle dot, matching the encoding declared in the
    // header.
    out("<text x=\"%d\" y=\"30\" font-size=\"20\" font-weight=\"bold\" fill=\"#222\">%s to move"
        " \xc2\xb7 move %d</text>\n",
        BOARD_LEFT, ColourName(p.side), p.moveNumber);
    // The default text for the move stands when chosenMove is -1; the deadline text is filled by
    // one of the two branches.
    char deadline[48], chosen[48] = "no move";
    if (p.searched)
        std::snprintf(deadline, sizeof deadline, "search, deadline %d ms", p.deadlineMs);
    else
        std::snprintf(deadline, sizeof deadline, "root analysis, budget %lld, no deadline",
            (long long)p.analysisBudget);
    if (p.chosenMove >= 0)
        std::snprintf(chosen, sizeof chosen, "%s %d,%d",
            p.win        ? "winning move"
            : p.searched ? "chosen move"
                         : "first candidate",
            XOf(p.chosenMove), YOf(p.chosenMove));
    out("<text x=\"%d\" y=\"56\" font-size=\"15\" fill=\"#444\">%s \xc2\xb7 %s</text>\n",
        BOARD_LEFT, deadline, chosen);
}

// A smaller board takes its part of the 20 x 20 area, from the top left; the panel stays put.
void Board(SvgText& out, const RunPicture& p) {
    const int size = p.boardSize, px = CELL * size;
    out("<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"#f1e4c3\" stroke=\"#7a6440\" "
        "stroke-width=\"1.5\"/>\n<g stroke=\"#b9a57d\" stroke-width=\"0.8\">",
        BOARD_LEFT, BOARD_TOP, px, px);
    // Inner lines only, from 1 to size - 1; the rectangle's stroke already forms the outer edge.
    for (int i = 1; i < size; ++i)
        out("<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\"/><line x1=\"%d\" y1=\"%d\" x2=\"%d\" "
            "y2=\"%d\"/>",
            BOARD_LEFT + i * CELL, BOARD_TOP, BOARD_LEFT + i * CELL, BOARD_TOP + px, BOARD_LEFT,
            BOARD_TOP + i * CELL, BOARD_LEFT + px, BOARD_TOP + i * CELL);
    out("</g>\n<g font-size=\"12\" fill=\"#555\" text-anchor=\"middle\">");
    // Coordinates count from 0, like the data-cell attributes and the move in the title.
    for (int i = 0; i < size; ++i)
        out("<text x=\"%d\" y=\"%d\">%d</text><text x=\"%d\" y=\"%d\">%d</text>",
            BOARD_LEFT + i * CELL + CELL / 2, BOARD_TOP - 8, i, BOARD_LEFT - 15,
            BOARD_TOP + i * CELL + CELL / 2 + 4, i);
    out("</g>\n");
}

void Stones(SvgText& out, const RunPicture& p) {
    // Cells holding neither colour are skipped, whatever value they have.
    for (int cell = 0; cell < CELL_NB; ++cell)
        if (p.stones[cell] == BLACK || p.stones[cell] == WHITE)
            out("<circle class=\"stone %s\" data-cell=\"%d,%d\" cx=\"%g\" cy=\"%g\" r=\"%g\" "
                "fill=\"%s\" stroke=\"%s\" stroke-width=\"1.2\"/>\n",
                p.stones[cell] == BLACK ? "black" : "white", XOf(cell), YOf(cell), CentreX(cell),
                CentreY(cell), STONE_RADIUS, p.stones[cell] == BLACK ? "#161616" : "#fbfbfb",
                p.stones[cell] == BLACK ? "#000" : "#333");
}

// The shade of a candidate's score: its place between the lowest and the highest score.
double ScalePosition(const RunPicture& p, const PictureCandidate& c) {
    // Without scores there is no range to place the candidate in, so each one gets the strongest
    // shade.
    if (!p.scored)
        return 1.0;
    const auto [low, high] = ScoreRange(p);
    // Equal scores would divide zero by zero, so they too take the top of the scale. Otherwise,
    // with scores from 100 to 300, a score of 150 lands at 0.25. The unsigned subtraction cannot
    // wrap, since low is the minimum of the same list.
    return high == low ? 1.0 : double(c.score - low) / (high - low);
}

bool OnLine(const PictureIteration* line, int cell) {
    return line && std::find(line->line.begin(), line->line.end(), cell) != line->line.end();
}

void Candidates(SvgText& out, const RunPicture& p, const PictureIteration* line) {
    for (size_t i = 0; i < p.candidates.size(); ++i) {
        const PictureCandidate& c    = p.candidates[i];
        const double            t    = ScalePosition(p, c);
        // The rank is just the position in the vector, so the candidates must already be in their
        // final order, as AddCandidates leaves them.
        const int               rank = int(i) + 1;
        out("<g class=\"candidate\" data-cell=\"%d,%d\" data-rank=\"%d\"><title>%d,%d: rank %d",
            XOf(c.cell), YOf(c.cell), rank, XOf(c.cell), YOf(c.cell), rank);
        if (p.scored)
            out(", ordering score %u", unsigned(c.score));
        // The inset of one pixel on each side keeps the grid lines visible between neighbouring
        // shades.
        out("</title><rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\"/>",
            Left(c.cell) + 1, Top(c.cell) + 1, CELL - 2, CELL - 2, ScaleColour(t).c_str());
        // Under a stone of the line the rank moves to the corner.
        if (OnLine(line, c.cell))
            out("<text class=\"rank\" x=\"%d\" y=\"%d\" font-size=\"9\" text-anchor=\"end\" "
                "fill=\"%s\">%d</text>",
                Left(c.cell) + CELL - 1, Top(c.cell) + CELL - 2, LabelColour(t), rank);
        else
            out("<text class=\"rank\" x=\"%g\" y=\"%g\" font-size=\"%d\" text-anchor=\"middle\" "
                "fill=\"%s\">%d</text>",
                CentreX(c.cell), CentreY(c.cell) + 4.5, rank < 100 ? 13 : 10, LabelColour(t), rank);
        out("</g>\n");
    }
}

// Lighter stones than the real ones, numbered by ply, the side to move first.
void Line(SvgText& out, const RunPicture& p, const PictureIteration* line) {
    if (!line)
        return;
    Colour colour = p.side;
    // The colour flips with each ply, so the line must hold consecutive moves: entries 0, 2 and 4
    // belong to the side to move.
    for (size_t k = 0; k < line->line.size(); ++k, colour = Opponent(colour)) {
        const int cell = line->line[k];
        out("<g class=\"line-stone\" data-cell=\"%d,%d\" data-ply=\"%zu\"><circle cx=\"%g\" "
            "cy=\"%g\" r=\"%g\" fill=\"%s\" stroke=\"#222\" stroke-width=\"1.2\" "
            "stroke-dasharray=\"3 2\"/><text x=\"%g\" y=\"%g\" font-size=\"%d\" "
            "font-weight=\"bold\" text-anchor=\"middle\" fill=\"%s\">%zu</text></g>\n",
            XOf(cell), YOf(cell), k + 1, CentreX(cell), CentreY(cell), LINE_RADIUS,
            colour == BLACK ? "#6e6e6e" : "#ffffff", CentreX(cell), CentreY(cell) + 4,
            k < 9 ? 12 : 10, colour == BLACK ? "#ffffff" : "#111111", k + 1);
    }
}

// Black's marks in the top-left corner of a cell, White's in the top-right.
void ThreatMarks(SvgText& out, const RunPicture& p) {
    if (!p.threatsKnown)
        return;
    for (int cell = 0; cell < CELL_NB; ++cell)
        for (Colour colour : {BLACK, WHITE})
            if (p.threats[colour][cell] != ThreatKind::NONE) {
                // The leading space is needed because ThreatSymbol puts the tag directly after the
                // element's name.
                char tag[64];
                std::snprintf(tag, sizeof tag, " class=\"threat %s\" data-cell=\"%d,%d\"",
                    colour == BLACK ? "black" : "white", XOf(cell), YOf(cell));
                // For a cell whose left edge is 130 the centres are 137 and 153, so both colours'
                // marks fit side by side in one cell.
                ThreatSymbol(out, tag, p.threats[colour][cell], colour,
                    colour == BLACK ? Left(cell) + MARK_OFFSET : Left(cell) + CELL - MARK_OFFSET,
                    Top(cell) + MARK_OFFSET);
            }
    out("\n");
}

}  // namespace

std::string ScaleColour(double t) {
    // At t = 0.5 this is 1.5: entry 1 mixed half and half with entry 2, giving 238, 111, 54 or
    // "#ee6f36".
    const double scaled = std::clamp(t, 0.0, 1.0) * (SCALE_STOPS - 1);
    // At t = 1 the plain index would be the last entry, and its successor lies outside the table.
    // Held one lower, the fraction becomes 1 and yields the last colour exactly.
    const int    i      = std::min(int(scaled), SCALE_STOPS - 2);
    const double f      = scaled - i;
    auto         mix    = [&](double a, double b) { return int(std::lround(a + (b - a) * f)); };
    // Exactly the hash, six digits and the terminator; a channel above 255 would need a third
    // digit and be cut off.
    char         hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", mix(SCALE[i].r, SCALE[i + 1].r),
        mix(SCALE[i].g, SCALE[i + 1].g), mix(SCALE[i].b, SCALE[i + 1].b));
    return hex;
}

// Dereferences both iterators, so an empty list is not allowed. ScaleLegend checks for that, and
// ScalePosition is called only for a candidate from the list.
std::pair<unsigned, unsigned> ScoreRange(const RunPicture& p) {
    const auto [low, high] = std::minmax_element(p.candidates.begin(), p.candidates.end(),
        [](const auto& a, const auto& b) { return a.score < b.score; });
    return {low->score, high->score};
}

void ThreatSymbol(
    SvgText& out, const char* tag, ThreatKind kind, Colour colour, double x, double y) {
    // The outline contrasts with the fill, so a mark stays visible on light and dark shades and on
    // stones of its own colour. For ThreatKind::NONE nothing is drawn.
    const char* paint = colour == BLACK ? "fill=\"#111\" stroke=\"#fff\" stroke-width=\"0.6\""
                                        : "fill=\"#fff\" stroke=\"#111\" stroke-width=\"1\"";
    if (kind == ThreatKind::THREE) {
        out("<circle%s cx=\"%g\" cy=\"%g\" r=\"3.6\" %s/>", tag, x, y, paint);
    } else if (kind == ThreatKind::FOUR) {
        // From the apex 5.5 above the centre the relative steps go to the lower right and then 11
        // left, and z closes the side.
        out("<path%s d=\"M%g %gl5.5 9h-11z\" %s/>", tag, x, y - 5.5, paint);
    } else if (kind == ThreatKind::FIVE) {
        // The path element stays open across the calls: this starts at the top tip, the loop adds
        // the other points and the last call closes it.
        out("<path%s d=\"M%g %g", tag, x, y - 6.5);
        for (int i = 1; i < 10; ++i) {
            // Ten points 36 degrees apart, odd ones on the inner radius and even ones on the
            // outer, make five tips. Point 0 is the start above. The cosine is subtracted because
            // y grows downwards.
            const double angle = i * std::numbers::pi / 5, r = i % 2 ? 2.8 : 6.5;
            out("L%.2f %.2f", x + r * std::sin(angle), y - r * std::cos(angle));
        }
        out("z\" %s/>", paint);
    }
}

// SVG paints later elements over earlier ones, so the order of these calls is the stacking: shades
// lie under the stones, the best line covers the shades, and the threat marks stay on top. One
// line pointer serves Candidates, Line and Panel, so the moved ranks, the numbered stones and the
// bold table row agree.
std::string SvgPicture(const RunPicture& p) {
    const PictureIteration* line = LineIteration(p);
    SvgText                 out;
    Header(out);
    Title(out, p);
    Board(out, p);
    Candidates(out, p, line);
    Stones(out, p);
    Line(out, p, line);
    ThreatMarks(out, p);
    Panel(out, p, line);
    out("</svg>\n");
    return out.text;
}

// Opening truncates an existing file, so a failure later on can leave a partial picture at the
// path.
bool WriteSvgPicture(const RunPicture& picture, const char* path) {
    std::FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    const std::string text    = SvgPicture(picture);
    const bool        written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Closing comes first in the expression so that it happens even after a short write. It also
    // flushes buffered data, so some write errors show up only here.
    return std::fclose(file) == 0 && written;
}

}  // namespace pentad
