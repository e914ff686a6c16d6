// Placeholder opening rules.

#include "driver/opening_rules.h"

namespace pentad {

void ApplyOpeningRules(Engine& e) {
    for (auto& bias : e.OpeningBias)
        bias = 0;
}

}  // namespace pentad
