// pentad-analyse --svg end to end: the picture shows what the run printed, and renders.

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/exchange_dir.h"
#include "support/run_command.h"
#include "tools/xml_check.h"

namespace pentad {
namespace {

using test::BoardFile;
using test::ElementsOfClass;
using test::ExchangeDir;
using test::ParseXml;
using test::RunCommand;
using test::XmlDocument;
using test::XmlElement;

// PENTAD_SOURCE_DIR has to be a string literal, because the compiler joins it to the path. The
// tests only read this folder; their pictures go to scratch folders.
const std::string MIDGAME = PENTAD_SOURCE_DIR "/examples/midgame";

// Binary mode keeps PNG bytes unchanged on every platform. A file that cannot be opened gives an
// empty string, which ParseXml reports as an error and PngSize rejects by its length.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs pentad-analyse on `dir` with `args`; the picture, when asked for, goes to `svg`.
std::string Analyse(const std::string& dir, const std::string& args, const std::string& svg = "") {
    std::string output;
    // Single quotes keep a path with spaces in one piece, so the paths themselves must hold no
    // single quote. `args` stays unquoted for the shell to split into separate options.
    const int   status = RunCommand("'" PENTAD_ANALYSE_BINARY "' '" + dir + "' " + args
                                        + (svg.empty() ? "" : " --svg '" + svg + "'"),
          output);
    // ASSERT macros need a function that returns void, so a failed run is recorded here and the
    // caller goes on with whatever was printed. The output includes standard error and so carries
    // the reason.
    EXPECT_EQ(status, 0) << output;
    return output;
}

XmlDocument ReadPicture(const std::string& path) {
    XmlDocument doc = ParseXml(ReadFile(path));
    EXPECT_EQ(doc.error, "");
    EXPECT_FALSE(doc.elements.empty());
    // A failed EXPECT does not stop the function, so this guard keeps elements[0] from being read
    // in an empty document.
    if (!doc.elements.empty()) {
        EXPECT_EQ(doc.elements[0].name, "svg");
    }
    return doc;
}

// A missing attribute reads the same as an empty one. Through atoi it becomes 0, which the rank
// and ply checks, both starting at 1, then report.
std::string Attribute(const XmlElement* element, const char* name) {
    const auto it = element->attributes.find(name);
    return it == element->attributes.end() ? "" : it->second;
}

std::string CellText(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// Numbers cells row by row, always 20 to a row whatever the board size: "4,10" gives 10 * 20 + 4 =
// 204. The order of the numbers is therefore top row first, then left to right.
int CellNumber(const std::string& text) {
    int x = -1, y = -1;
    std::sscanf(text.c_str(), "%d,%d", &x, &y);
    return y * 20 + x;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream       in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The words of `line` after the first `skip` ones.
std::vector<std::string> WordsAfter(const std::string& line, size_t skip) {
    std::istringstream       in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    // The min keeps the start inside the vector: skipping 5 words of a line of 3 gives an empty
    // result instead of an iterator past the end.
    return std::vector<std::string>(words.begin() + std::min(skip, words.size()), words.end());
}

// One stone element per stone of plocha.dat, on its cell; x moved first in these positions, so
// x is Black.
void ExpectStones(const XmlDocument& doc, const std::string& board) {
    // Compares cells as text such as "4,10". Letters of either case count as stones, any other
    // character as an empty cell, and short or missing rows as empty.
    std::set<std::string> black, white, drawnBlack, drawnWhite;
    const auto            rows = Lines(board);
    for (int y = 0; y < 20 && y < int(rows.size()); ++y)
        for (int x = 0; x < 20 && x < int(rows[y].size()); ++x)
            if (std::tolower(rows[y][x]) == 'x')
                black.insert(CellText(x, y));
            else if (std::tolower(rows[y][x]) == 'o')
                white.insert(CellText(x, y));
    const auto stones = ElementsOfClass(doc, "stone");
    // Whatever is not exactly "stone black" lands among the white cells, so a misspelt class shows
    // up as a difference in both sets.
    for (const XmlElement* stone : stones)
        (Attribute(stone, "class") == "stone black" ? drawnBlack : drawnWhite)
            .insert(Attribute(stone, "data-cell"));
    // A set hides a stone drawn twice on one cell, so the elements are counted as well: 9 elements
    // for 8 stones fail here even when both sets agree.
    EXPECT_EQ(stones.size(), black.size() + white.size());
    EXPECT_EQ(drawnBlack, black);
    EXPECT_EQ(drawnWhite, white);
}

// Cell by rank, after checking that the ranks are 1 to n, each once, and labelled so.
std::vector<std::string> CandidatesByRank(const XmlDocument& doc) {
    const auto               candidates = ElementsOfClass(doc, "candidate");
    std::vector<std::string> byRank(candidates.size());
    for (const XmlElement* candidate : candidates) {
        const int rank = std::atoi(Attribute(candidate, "data-rank").c_str());
        // The range is tested before byRank is indexed, and a filled place means the rank was seen
        // before. With n candidates, n different ranks within 1 to n leave no gap.
        EXPECT_TRUE(rank >= 1 && rank <= int(byRank.size()) && byRank[rank - 1].empty()) << rank;
        if (rank >= 1 && rank <= int(byRank.size()))
            byRank[rank - 1] = Attribute(candidate, "data-cell");
        // The pointers from ElementsOfClass point into doc.elements, so the distance from its
        // start is the element's index, the same number that its children hold in `parent`.
        const int index    = int(candidate - doc.elements.data());
        bool      labelled = false;
        for (const XmlElement& child : doc.elements)
            labelled |= child.parent == index && Attribute(&child, "class") == "rank"
                     && child.text == std::to_string(rank);
        EXPECT_TRUE(labelled) << "rank " << rank;
    }
    return byRank;
}

// The numbered stones in the order of their numbers.
std::vector<std::string> DrawnLine(const XmlDocument& doc) {
    // Only the range of a ply is checked here. Two stones both numbered 1 would leave the second
    // place empty, and the caller's comparison with the printed line then fails.
    const auto               stones = ElementsOfClass(doc, "line-stone");
    std::vector<std::string> line(stones.size());
    for (const XmlElement* stone : stones) {
        const size_t ply = size_t(std::atoi(Attribute(stone, "data-ply").c_str()));
        EXPECT_TRUE(ply >= 1 && ply <= line.size()) << ply;
        if (ply >= 1 && ply <= line.size())
            line[ply - 1] = Attribute(stone, "data-cell");
    }
    return line;
}

TEST(XmlCheck, TellsWellFormedFromBroken) {
    // The broken texts each break one rule: crossed tags, a repeated attribute, an unquoted value,
    // a bare "<" in text, an entity XML does not predefine, a second root, an unclosed root, no
    // space between attributes, and no root at all.
    const struct {
        const char* text;
        bool        wellFormed;
    } CASES[] = {
        {"<?xml version=\"1.0\"?>\n<a x='1' y=\"&lt;2&gt;\"><b/><!-- c --><c>t &amp; "
         "&#183;</c></a>\n",
            true},
        {"<a><b></a></b>", false},
        {"<a x=\"1\" x=\"2\"/>", false},
        {"<a x=1/>", false},
        {"<a>5 < 6</a>", false},
        {"<a>&nbsp;</a>", false},
        {"<a/><b/>", false},
        {"<a>", false},
        {"<a x=\"1\"y=\"2\"/>", false},
        {"", false},
    };

    for (const auto& c : CASES)
        EXPECT_EQ(ParseXml(c.text).error.empty(), c.wellFormed) << c.text;
    // Elements are stored in document order, a, b, c, so c is number 2. Its parent is still 0,
    // which shows that the closed b before it was left again.
    const XmlDocument doc = ParseXml(CASES[0].text);
    ASSERT_EQ(doc.elements.size(), 3u);
    EXPECT_EQ(doc.elements[0].attributes.at("y"), "<2>");
    EXPECT_EQ(doc.elements[2].parent, 0);
    // The reference &amp; becomes its character, while &#183;, which lies outside ASCII, is
    // expected as a question mark.
    EXPECT_EQ(doc.elements[2].text, "t & ?");
}

// Without --search: the stones, the printed candidates ranked by their printed scores, and the
// cells of the marked threat lists; the text is the same as without the picture.
TEST(AnalyseSvg, RootAnalysisPictureShowsWhatWasPrinted) {
    ExchangeDir       scratch;
    const std::string svg  = (scratch.path() / "analysis.svg").string();
    const std::string text = Analyse(MIDGAME, "--seed 1", svg);
    // The second run has the same seed and no picture, so any difference in the text would come
    // from --svg.
    EXPECT_EQ(text, Analyse(MIDGAME, "--seed 1"));
    const XmlDocument doc = ReadPicture(svg);
    ExpectStones(doc, ReadFile(MIDGAME + "/plocha.dat"));

    // "  n  x,y  score s" lines follow "candidates (n):"; threat lists are "  k name cells".
    std::vector<std::pair<int, std::string>> printed;  // score, cell
    std::set<std::string>                    marked;
    // List numbers whose cells the picture marks, split by the side that owns the list. Lists 14,
    // 16 and 17 are in neither set, so their cells are not expected among the marks.
    const std::set<int>                      OWN_MARKED = {0, 2, 3, 4, 8, 9, 12, 15},
                        OPP_MARKED                      = {1, 5, 6, 7, 10, 11, 13, 18};
    bool inCandidates = false, inLists = false;
    for (const std::string& line : Lines(text)) {
        // inCandidates is updated first and stays set to the end of the output, so the candidates
        // heading itself already closes the threat lists.
        inCandidates     = inCandidates || line.rfind("candidates (", 0) == 0;
        inLists          = (inLists || line == "threat lists:") && !inCandidates;
        const auto words = WordsAfter(line, 0);
        // A line such as "  3  4,10  score 57" splits into four words, with the cell in words[1]
        // and the score in words[3]. The heading and other lines fail this test.
        if (inCandidates && words.size() == 4 && words[2] == "score")
            printed.push_back({std::stoi(words[3]), words[1]});
        // The list number is right-aligned in columns 2 and 3, so a digit in column 3 marks a list
        // line, and stoi skips the blank in " 7".
        if (inLists && line.size() > 4 && std::isdigit(static_cast<unsigned char>(line[3]))) {
            const int list = std::stoi(line.substr(2, 2));
            // The cells start at column 39; cutting there keeps the words of the list's name from
            // being taken for cells.
            for (const std::string& cell : WordsAfter(line.substr(39), 0))
                if (OWN_MARKED.count(list) || OPP_MARKED.count(list))
                    marked.insert((OWN_MARKED.count(list) ? "white " : "black ") + cell);
        }
    }
    // Without these two checks, a change in the printed format could leave both sides empty, and
    // the comparisons below would pass without comparing anything.
    ASSERT_FALSE(printed.empty()) << text;
    ASSERT_FALSE(marked.empty()) << text;  // White is to move: own lists are White's
    // Rank 1 is the highest score, and equal scores go by cell number: 5,3 (65) comes before 4,10
    // (204). The printed order has no influence unless both score and cell are equal.
    std::stable_sort(printed.begin(), printed.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : CellNumber(a.second) < CellNumber(b.second);
    });
    const auto byRank = CandidatesByRank(doc);
    ASSERT_EQ(byRank.size(), printed.size());
    for (size_t i = 0; i < printed.size(); ++i)
        EXPECT_EQ(byRank[i], printed[i].second) << "rank " << i + 1;

    // The class reads "threat white" or "threat black", and substr(7) drops "threat " with its
    // space. A cell in several lists of one side is expected once, a cell marked for both sides
    // twice.
    std::set<std::string> drawnMarks;
    for (const XmlElement* mark : ElementsOfClass(doc, "threat"))
        drawnMarks.insert(Attribute(mark, "class").substr(7) + " " + Attribute(mark, "data-cell"));
    EXPECT_EQ(drawnMarks, marked);
    // Nothing was searched, so there is no line to number.
    EXPECT_TRUE(DrawnLine(doc).empty());
}

// With --search: one table row per printed iteration and, as numbered stones, the printed line
// of the last iteration that ended before the deadline.
TEST(AnalyseSvg, SearchPictureShowsTheLineAndTheIterations) {
    ExchangeDir       scratch;
    const std::string svg  = (scratch.path() / "search.svg").string();
    const std::string text = Analyse(MIDGAME, "--seed 1 --search --ms 5000", svg);
    const XmlDocument doc  = ReadPicture(svg);
    ExpectStones(doc, ReadFile(MIDGAME + "/plocha.dat"));

    // sscanf leaves `deadline` alone on lines that do not match, so -1 at the end means that the
    // deadline was never printed.
    int                      deadline = -1, iterations = 0;
    std::vector<std::string> lastLine, lastCompleteLine;
    for (const std::string& line : Lines(text)) {
        std::sscanf(line.c_str(), "deadline %d ms", &deadline);
        if (line.rfind("depth ", 0) != 0)
            continue;
        ++iterations;
        const auto words = WordsAfter(line, 0);
        // The word after "tm" is the time of the iteration in milliseconds. The check that "tm"
        // was found must come before `at` is dereferenced.
        const auto at    = std::find(words.begin(), words.end(), "tm");
        ASSERT_NE(at, words.end()) << line;
        // The moves start after " pv ", which is four characters long. Each move holds a comma, so
        // everything from the first word without one is cut off.
        lastLine = WordsAfter(line.substr(line.find(" pv ") + 4), 0);
        // A note in brackets after the moves is no move.
        lastLine.erase(std::find_if(lastLine.begin(), lastLine.end(),
                           [](const std::string& w) { return w.find(',') == std::string::npos; }),
            lastLine.end());
        // With times 1200, 4100 and 5003, the line of the 4100 iteration is kept, because the last
        // one ended after the deadline.
        if (std::stoi(*(at + 1)) < 5000)
            lastCompleteLine = lastLine;
    }
    ASSERT_EQ(deadline, 5000) << text;
    ASSERT_GT(iterations, 0) << text;
    // When no iteration ended in time, the last printed line is expected instead. The table still
    // has a row for every iteration, including one that ran over.
    EXPECT_EQ(DrawnLine(doc), lastCompleteLine.empty() ? lastLine : lastCompleteLine);
    EXPECT_EQ(int(ElementsOfClass(doc, "iteration").size()), iterations);
    EXPECT_FALSE(CandidatesByRank(doc).empty());
}

// --threads N searches on N threads within the same time; 0 threads is no count.
TEST(AnalyseSvg, SearchOnSeveralThreads) {
    const std::string text     = Analyse(MIDGAME, "--seed 1 --search --ms 300 --threads 2");
    int               deadline = -1, iterations = 0;
    for (const std::string& line : Lines(text)) {
        std::sscanf(line.c_str(), "deadline %d ms", &deadline);
        // The comparison adds 1 for a line that starts with "depth " and 0 for any other.
        iterations += line.rfind("depth ", 0) == 0;
    }
    EXPECT_EQ(deadline, 300) << text;
    EXPECT_GT(iterations, 0) << text;
    std::string output;
    // Calls RunCommand directly, since Analyse expects status 0. Status 2 is what a refused option
    // value gives, here and for --size 14 below.
    EXPECT_EQ(
        RunCommand("'" PENTAD_ANALYSE_BINARY "' '" + MIDGAME + "' --search --threads 0", output), 2)
        << output;
}

// Black (x, to move with as many stones as White) has a four on row 10 blocked at 9,10: 4,10 is
// the only five.
TEST(AnalyseSvg, WinningMoveIsRankOneAndFirstOfTheLine) {
    ExchangeDir position;
    position.Write("tah.dat", "x");
    position.Write("plocha.dat", BoardFile({{5, 10, 'x'}, {6, 10, 'x'}, {7, 10, 'x'}, {8, 10, 'x'},
                                     {9, 10, 'o'}, {5, 12, 'o'}, {12, 3, 'o'}, {15, 15, 'o'}}));
    // Both rounds write to the same win.svg. A picture left from the first round would fail the
    // second, which expects a numbered stone where the first has none.
    for (const char* args : {"--seed 2", "--seed 2 --search --ms 2000"}) {
        SCOPED_TRACE(args);
        const std::string svg = (position.path() / "win.svg").string();
        Analyse(position.path().string(), args, svg);
        const XmlDocument doc = ReadPicture(svg);
        ExpectStones(doc, position.Read("plocha.dat"));
        const auto byRank = CandidatesByRank(doc);
        ASSERT_FALSE(byRank.empty());
        EXPECT_EQ(byRank[0], "4,10");
        const auto line = DrawnLine(doc);
        // The five ends the game, so the searched line holds this single move and no reply.
        if (std::string(args).find("--search") != std::string::npos)
            EXPECT_EQ(line, std::vector<std::string>{"4,10"});
        else
            EXPECT_TRUE(line.empty());
    }
}

// --size 15: the position on the 15 x 15 board. Black's four on row 3 is blocked at 10,3; its five
// point 15,3 exists on 20 x 20 only. The board printed and drawn is 15 x 15; a stone beyond it,
// or a size Pentad does not play, is refused.
TEST(AnalyseSvg, SmallerBoardWithSize) {
    ExchangeDir position;
    position.Write("tah.dat", "x");
    position.Write("plocha.dat", BoardFile({{11, 3, 'x'}, {12, 3, 'x'}, {13, 3, 'x'}, {14, 3, 'x'},
                                     {10, 3, 'o'}, {5, 12, 'o'}, {2, 9, 'o'}, {7, 7, 'o'}}));
    const std::string dir  = position.path().string();
    const std::string full = Analyse(dir, "--seed 3");
    // Proves that the position does hold a win on the full board; otherwise its absence on the
    // small one below would say nothing.
    EXPECT_NE(full.find("winning move: 15,3"), std::string::npos) << full;
    const std::string svg   = (position.path() / "small.svg").string();
    const std::string small = Analyse(dir, "--seed 3 --size 15", svg);
    EXPECT_EQ(small.find("winning move"), std::string::npos) << small;
    EXPECT_EQ(small.find("15,"), std::string::npos) << small;  // nothing beyond the edge
    // Each column number is two characters wide, so 9 and 10 run together as "910". The newline
    // directly after 14 shows that no column 15 follows.
    EXPECT_NE(
        small.find("    " + std::string(" 0 1 2 3 4 5 6 7 8 91011121314\n")), std::string::npos)
        << small;
    const XmlDocument doc = ReadPicture(svg);
    ExpectStones(doc, position.Read("plocha.dat"));
    bool boardDrawn = false;
    // The board's background is recognised by its fill colour together with its size, so another
    // rectangle of the same size does not count.
    for (const XmlElement& element : doc.elements)
        boardDrawn |= element.name == "rect" && Attribute(&element, "fill") == "#f1e4c3"
                   && Attribute(&element, "width") == "450"
                   && Attribute(&element, "height") == "450";
    EXPECT_TRUE(boardDrawn);
    for (const XmlElement* candidate : ElementsOfClass(doc, "candidate")) {
        // CellNumber counts 20 to a row on the small board too, so column and row come back by 20:
        // 15,3 is 75, which gives column 15 and fails.
        const int cell = CellNumber(Attribute(candidate, "data-cell"));
        EXPECT_TRUE(cell % 20 < 15 && cell / 20 < 15) << Attribute(candidate, "data-cell");
    }

    std::string output;
    EXPECT_EQ(RunCommand("'" PENTAD_ANALYSE_BINARY "' '" + dir + "' --size 14", output), 2)
        << output;
    // Here the option is valid and the position is at fault, which is told apart by status 1
    // instead of 2. The message must name the stone and the board size.
    position.Write("plocha.dat", BoardFile({{16, 2, 'x'}, {7, 7, 'o'}}));
    EXPECT_EQ(RunCommand("'" PENTAD_ANALYSE_BINARY "' '" + dir + "' --size 15", output), 1)
        << output;
    EXPECT_NE(
        output.find("error: the stone on 16,2 lies outside the 15x15 board"), std::string::npos)
        << output;
}

// Width and height as the four bytes after "IHDR" each.
bool PngSize(const std::string& png, unsigned& width, unsigned& height) {
    // The height ends at byte 24, so a shorter file is refused before anything is read, and this
    // covers the empty string from a failed rendering.
    if (png.size() < 24 || png.compare(1, 3, "PNG") != 0 || png.compare(12, 4, "IHDR") != 0)
        return false;
    auto big = [&](size_t at) {
        unsigned value = 0;
        // The most significant byte comes first: 0, 0, 1, 194 gives 1 * 256 + 194 = 450. The cast
        // matters where char is signed, since 194 would otherwise be added as a negative number.
        for (size_t i = at; i < at + 4; ++i)
            value = value << 8 | static_cast<unsigned char>(png[i]);
        return value;
    };
    width  = big(16);
    height = big(20);
    return true;
}

std::string Render(const std::string& svg, const std::string& png) {
    std::string output;
    EXPECT_EQ(RunCommand("rsvg-convert '" + svg + "' -o '" + png + "'", output), 0) << output;
    return ReadFile(png);
}

// The picture renders at its declared size, and to far more than a blank canvas of that size
// compresses to.
TEST(AnalyseSvg, RendersToAPngOfItsSize) {
    std::string output;
    // A missing renderer fails the test instead of skipping it, so the check cannot drop out
    // unnoticed.
    if (RunCommand("command -v rsvg-convert", output) != 0)
        FAIL() << "rsvg-convert is missing: install librsvg2-bin as the README's apt-get line does";
    ExchangeDir       scratch;
    const std::string svg = (scratch.path() / "picture.svg").string();
    Analyse(MIDGAME, "--seed 1 --search --ms 5000", svg);
    const XmlDocument doc = ReadPicture(svg);
    ASSERT_FALSE(doc.elements.empty());
    // Kept as text to be copied into the blank picture and compared with std::to_string below, so
    // the picture has to declare plain whole numbers without a unit.
    const std::string width  = doc.elements[0].attributes.at("width");
    const std::string height = doc.elements[0].attributes.at("height");

    const std::string blank = (scratch.path() / "blank.svg").string();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the renderer opens it.
    std::ofstream(blank) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width
                         << "\" height=\"" << height << "\"><rect width=\"" << width
                         << "\" height=\"" << height << "\" fill=\"#fff\"/></svg>\n";
    const std::string picturePng = Render(svg, (scratch.path() / "picture.png").string());
    const std::string blankPng   = Render(blank, (scratch.path() / "blank.png").string());
    unsigned          w = 0, h = 0;
    ASSERT_TRUE(PngSize(picturePng, w, h));
    EXPECT_EQ(std::to_string(w), width);
    EXPECT_EQ(std::to_string(h), height);
    // An empty canvas of equal size sets the scale: if it takes 2,000 bytes, the picture needs
    // more than 20,000. A picture that parses but draws next to nothing would stay near the blank
    // one.
    EXPECT_GT(picturePng.size(), 10 * blankPng.size())
        << picturePng.size() << " bytes against " << blankPng.size() << " for a blank canvas";
}

}  // namespace
}  // namespace pentad
