// What the search tests share.

#include "search/search_setup.h"

#include <cstdlib>

namespace pentad::test {

TranspositionTable& ClearedTable() {
    static TranspositionTable* table = TranspositionTable::Create();
    if (!table)
        std::abort();  // no test of the search can run without it
    table->Clear();
    return *table;
}

}  // namespace pentad::test
