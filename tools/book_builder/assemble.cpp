// The assemble step: the admitted positions as the book text.

#include "book_builder/assemble.h"

#include <algorithm>

#include "book_builder/candidates.h"

namespace pentad::book_builder {

// Chooses which solved positions go into the book and renders them as text. AssembleBook takes
// positions in the caller's order, looks each up in the solutions by its FormatStones text, and
// counts block bytes as it goes, so the order decides who gets the space; sorting comes only
// afterwards. BookText relies on that sorting to write one heading per stone count, below a header
// such as LeadingComments cuts from an existing text.
Assembly AssembleBook(
    const std::vector<FrameStones>& positions, const Solutions& solved, size_t sizeLimit) {
    Assembly     assembly;
    CandidateSet once;   // a positions file merged by hand may repeat a position
    assembly.bytes = 1;  // the terminator
    for (const auto& stones : positions) {
        const auto it = solved.find(FormatStones(stones));
        // Add comes last so that only admitted positions are marked as seen; a refused one does
        // not block an admitted mirrored copy later in the list.
        if (it == solved.end() || !it->second.admitted || !once.Add(stones))
            continue;
        ++assembly.admitted;
        // Two bytes beyond the stones: a length byte and the reply, so 2 stones take 4 bytes.
        const size_t recordBytes = stones.size() + 2;
        if (assembly.bytes + recordBytes >= sizeLimit) {
            ++assembly.leftOut;
            // Goes on rather than stopping, as a later position with fewer stones may still fit.
            continue;
        }
        BookTextRecord record;
        record.stones = stones;
        record.reply  = it->second.searched;
        assembly.records.push_back(std::move(record));
        assembly.bytes += recordBytes;
    }
    SortBookRecords(assembly.records);
    return assembly;
}

std::string LeadingComments(std::string_view text) {
    std::string header;
    while (!text.empty() && text.front() == '#') {
        const size_t end = std::min(text.find('\n'), text.size());
        header += std::string(text.substr(0, end)) + "\n";
        // A last line without a newline has end == size, and removing size + 1 characters would be
        // undefined.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return header;
}

std::string BookText(std::string_view header, const Assembly& assembly) {
    std::string text(header);
    size_t      count = 0;
    for (const auto& record : assembly.records) {
        if (record.stones.size() != count) {
            count = record.stones.size();
            const int positions =
                int(std::count_if(assembly.records.begin(), assembly.records.end(),
                    [&](const BookTextRecord& r) { return r.stones.size() == count; }));
            text += "\n# " + std::to_string(count) + " stones: " + std::to_string(positions)
                  + (positions == 1 ? " position\n" : " positions\n");
        }
        text += FormatStones(record.stones) + " -> " + FormatBookPoint(record.reply) + "\n";
    }
    return text;
}

}  // namespace pentad::book_builder
