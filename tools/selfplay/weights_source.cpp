// The fitted tables as a source file.

#include "selfplay/weights_source.h"

#include <sstream>

namespace pentad::selfplay {

namespace {

// Builds the text of a C++ source file: an opening comment, the weight tables as constexpr arrays,
// then a function that copies those arrays into an EvalWeights and an accessor that keeps the one
// instance. The array names appear both in the calls that write the tables and in the literal text
// that copies them, so the two must change together.
constexpr int NUMBERS_A_LINE = 14;

// Writes `count` consecutive values from `values`; the comma after the last one is legal in a C++
// initializer.
void Table(std::ostringstream& out, const char* name, const int16_t* values, int count) {
    out << "constexpr int16_t " << name << "[" << count << "] = {\n";
    for (int i = 0; i < count; ++i) {
        if (i % NUMBERS_A_LINE == 0)
            out << "   ";
        out << ' ' << values[i] << ',';
        // The last value ends its line even when the row is short: 30 values break after indexes
        // 13, 27 and 29. With 28, index 27 meets both conditions but still gives one newline.
        if (i % NUMBERS_A_LINE == NUMBERS_A_LINE - 1 || i + 1 == count)
            out << '\n';
    }
    out << "};\n";
}

}  // namespace

std::string WeightsSource(const EvalWeights& w, const std::string& provenance) {
    std::ostringstream out;
    out << "// The evaluation's tables fitted to the results of self-play games, and the "
           "move-ordering\n"
           "// scores to the moves the searches chose, by pentad-fit, which wrote this file;\n"
           "// docs/evaluation.md gives the commands that make it again.\n";
    // Each line gets its own comment marker, so text of several lines cannot spill into the code.
    std::istringstream lines(provenance);
    for (std::string line; std::getline(lines, line);)
        out << "//   " << line << '\n';
    out << "\n#include <algorithm>\n#include <memory>\n\n#include \"pvs/eval_weights.h\"\n\n"
           "namespace pentad {\n\nnamespace {\n\n// clang-format off\n";
    Table(out, "FITTED_OWN", w.own, CELL_CODE_NB);
    Table(out, "FITTED_OTHER", w.other, CELL_CODE_NB);
    // The two-dimensional table is written flat, row after row; the generated copy starts from the
    // same first element, which restores the layout.
    Table(out, "FITTED_THREAT_MIX", &w.threatMix[0][0], THREAT_LEVEL_NB * THREAT_LEVEL_NB);
    Table(out, "FITTED_ATTACK", w.attackScore, CELL_CODE_NB);
    Table(out, "FITTED_DEFEND", w.defendScore, CELL_CODE_NB);
    out << "\n// clang-format on\n\n"
           "EvalWeights MakeFitted() {\n"
           "    EvalWeights w{};\n"
           "    std::copy(FITTED_OWN, FITTED_OWN + CELL_CODE_NB, w.own);\n"
           "    std::copy(FITTED_OTHER, FITTED_OTHER + CELL_CODE_NB, w.other);\n"
           "    std::copy(FITTED_THREAT_MIX, FITTED_THREAT_MIX + THREAT_LEVEL_NB * "
           "THREAT_LEVEL_NB,\n"
           "        &w.threatMix[0][0]);\n"
           "    std::copy(FITTED_ATTACK, FITTED_ATTACK + CELL_CODE_NB, w.attackScore);\n"
           "    std::copy(FITTED_DEFEND, FITTED_DEFEND + CELL_CODE_NB, w.defendScore);\n"
           "    return w;\n"
           "}\n\n"
           "}  // namespace\n\n"
           "const EvalWeights& FittedWeights() {\n"
           "    static const std::unique_ptr<EvalWeights> weights = "
           "std::make_unique<EvalWeights>(MakeFitted());\n"
           "    return *weights;\n"
           "}\n\n"
           "}  // namespace pentad\n";
    return out.str();
}

}  // namespace pentad::selfplay
