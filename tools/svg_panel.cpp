// The panel beside the board in the analysis picture: the legends and the iteration table.

#include <cstdio>
#include <string>

#include "svg_drawing.h"

namespace pentad {

namespace {

// Writes the column right of the board as three stacked sections: the score scale, the threat
// symbols and the table of iterations. Each section takes the y of its heading, appends its
// elements to the shared text and returns the y where the next one may start, so a section that
// grows pushes the later ones down. The line pointer must point into p.iterations or be null,
// because the table finds its number and its bold row by address.
void Heading(SvgText& out, int y, const char* text) {
    out("<text x=\"%d\" y=\"%d\" font-size=\"15\" font-weight=\"bold\" fill=\"#222\">%s</text>\n",
        PANEL_LEFT, y, text);
}

void Note(SvgText& out, int x, int y, const char* text) {
    out("<text x=\"%d\" y=\"%d\" font-size=\"12\" fill=\"#444\">%s</text>\n", x, y, text);
}

int ScaleLegend(SvgText& out, const RunPicture& p, int y) {
    Heading(out, y, "Root candidates");
    // ScoreRange dereferences the lowest and highest element, so it may run only when there is at
    // least one candidate.
    const bool range = p.scored && !p.candidates.empty();
    y += 10;
    // The fill refers by id to the gradient that Header defines in the same document, so the two
    // ids must stay equal.
    out("<rect x=\"%d\" y=\"%d\" width=\"220\" height=\"14\" fill=\"url(#scale)\" stroke=\"#999\" "
        "stroke-width=\"0.5\"/>\n",
        PANEL_LEFT, y);
    if (range) {
        const auto [low, high] = ScoreRange(p);
        out("<text x=\"%d\" y=\"%d\" font-size=\"12\" fill=\"#444\">%u</text>", PANEL_LEFT, y + 28,
            low);
        out("<text x=\"%d\" y=\"%d\" font-size=\"12\" fill=\"#444\" "
            "text-anchor=\"end\">%u</text>\n",
            PANEL_LEFT + 220, y + 28, high);
    }
    // From here y is a text baseline again: 28 below the bar's top is the row of the two numbers,
    // and one more row clears it. Started at 92, this section puts its first note at 149 and
    // returns 199.
    y += 28 + ROW;
    Note(out, PANEL_LEFT, y, range ? "shade: ordering score, low to high" : "no ordering scores");
    char text[96];
    std::snprintf(
        text, sizeof text, "number: rank, %zu candidates, 1 searched first", p.candidates.size());
    Note(out, PANEL_LEFT, y + ROW, text);
    return y + 2 * ROW + 12;
}

int ThreatLegend(SvgText& out, const RunPicture& p, int y) {
    Heading(out, y, "Threat lists");
    if (!p.threatsKnown) {
        Note(out, PANEL_LEFT, y + ROW, "not kept by the search: run without --search");
        return y + 2 * ROW + 12;
    }

    constexpr struct {
        ThreatKind  kind;
        const char* text;
    } ROWS[] = {{ThreatKind::FIVE, "five point"},
        {ThreatKind::FOUR, "four: open, double, four-three, plain"},
        {ThreatKind::THREE, "three: open, double, with an open two"}};

    for (const auto& row : ROWS) {
        // Stepping before drawing leaves y on the last row after the loop, which the note below
        // and the returned value count from. The symbols are centred 4 above the baseline, level
        // with the middle of the text.
        y += ROW;
        ThreatSymbol(out, "", row.kind, BLACK, PANEL_LEFT + 6, y - 4);
        ThreatSymbol(out, "", row.kind, WHITE, PANEL_LEFT + 20, y - 4);
        Note(out, PANEL_LEFT + 34, y, row.text);
    }
    Note(out, PANEL_LEFT, y + ROW, "Black's in a cell's left corner, White's in the right");
    return y + 2 * ROW + 12;
}

int IterationTable(SvgText& out, const RunPicture& p, const PictureIteration* line, int y) {
    Heading(out, y, "Search");
    if (!line) {
        Note(out, PANEL_LEFT, y + ROW, "none: run with --search for the best line");
        return y + 2 * ROW;
    }
    char text[96];
    // The distance from the start of the vector is the index, so a pointer to the second element
    // prints 2. A pointer to a copy of the iteration would make this subtraction undefined.
    std::snprintf(text, sizeof text, "numbered stones: best line of iteration %zu%s",
        size_t(line - p.iterations.data()) + 1, line->complete ? "" : " (cut short)");
    Note(out, PANEL_LEFT, y + ROW, text);
    y += 2 * ROW + 8;
    // Numbers right-aligned at the column's right edge.
    constexpr int         RIGHT[] = {14, 84, 138, 192, 264, 318};
    // Paired by index with RIGHT; a new column needs an entry in both, a larger loop bound and its
    // own cell in the rows below.
    constexpr const char* NAMES[] = {"#", "budget", "depth", "score", "analysed", "ms"};
    out("<g font-size=\"12\" text-anchor=\"end\" fill=\"#222\">\n<g font-weight=\"bold\">");
    for (int c = 0; c < 6; ++c)
        out("<text x=\"%d\" y=\"%d\">%s</text>", PANEL_LEFT + RIGHT[c], y, NAMES[c]);
    out("</g><line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"#999\"/>\n", PANEL_LEFT, y + 5,
        PANEL_LEFT + RIGHT[5], y + 5);
    for (size_t i = 0; i < p.iterations.size(); ++i) {
        const PictureIteration& it = p.iterations[i];
        y += ROW;
        out("<g class=\"iteration\"%s>", &it == line ? " font-weight=\"bold\"" : "");
        out("<text x=\"%d\" y=\"%d\">%zu</text><text x=\"%d\" y=\"%d\">%lld</text>",
            PANEL_LEFT + RIGHT[0], y, i + 1, PANEL_LEFT + RIGHT[1], y, (long long)it.budget);
        const std::string score = it.score ? std::to_string(*it.score) : "none";
        out("<text x=\"%d\" y=\"%d\">%d</text><text x=\"%d\" y=\"%d\">%s</text>",
            PANEL_LEFT + RIGHT[2], y, it.depth, PANEL_LEFT + RIGHT[3], y, score.c_str());
        out("<text x=\"%d\" y=\"%d\">%llu</text><text x=\"%d\" y=\"%d\">%d</text></g>\n",
            PANEL_LEFT + RIGHT[4], y, (unsigned long long)it.analysed, PANEL_LEFT + RIGHT[5], y,
            it.elapsedMs);
    }
    out("</g>\n");
    return y + ROW;
}

}  // namespace

void Panel(SvgText& out, const RunPicture& p, const PictureIteration* line) {
    // The first baseline is 92. With threat lists known the sections start at 92, 199 and 306;
    // without them the table moves up to 249.
    int y = BOARD_TOP + 6;
    y     = ScaleLegend(out, p, y);
    y     = ThreatLegend(out, p, y);
    IterationTable(out, p, line, y);
}

}  // namespace pentad
