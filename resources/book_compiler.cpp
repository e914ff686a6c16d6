// Build-time compiler of the opening book: resources/book.txt into the embedded block.
//
//     pentad_book_compiler BOOK.txt OUT.cpp OUT.bin
//
// Reads the text form, sorts and canonicalises the records, validates the block with the book
// checker and writes it as C++ source (linked into the core library) and as raw bytes (for the
// pentad-book tool). Any fault in the text or the block fails the build with the line it is on.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "book/book_check.h"
#include "book/book_text.h"

namespace {

using namespace pentad;

bool ReadText(const char* path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return true;
}

// Writes through a temporary file, so that a failed build never leaves a partial output behind.
bool WriteFile(const std::filesystem::path& path, const std::string& content) {
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out.write(content.data(), std::streamsize(content.size())))
            return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    return !ec;
}

std::string Source(const std::vector<uint8_t>& block, int records) {
    std::ostringstream out;
    out << "// Generated from resources/book.txt by the book compiler; do not edit.\n"
        << "// " << records << " records, " << block.size() << " bytes.\n\n"
        << "#include <cstddef>\n#include <cstdint>\n\nnamespace pentad {\n\n"
        << "extern const uint8_t JAPANESE[] = {";
    for (size_t i = 0; i < block.size(); ++i)
        out << (i % 16 ? " " : "\n    ") << int(block[i]) << ",";
    out << "\n};\n\nextern const size_t JAPANESE_SIZE = " << block.size()
        << ";\n\n}  // namespace pentad\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s BOOK.txt OUT.cpp OUT.bin\n", argv[0]);
        return 2;
    }
    const char* bookPath = argv[1];
    std::string text;
    if (!ReadText(bookPath, text)) {
        std::fprintf(stderr, "%s: cannot read the book\n", bookPath);
        return 1;
    }

    std::vector<BookTextError> errors;
    auto                       records = ParseBookText(text, errors);
    for (const auto& error : errors)
        std::fprintf(stderr, "%s:%d: %s\n", bookPath, error.line, error.what.c_str());
    if (!errors.empty())
        return 1;

    SortBookRecords(records);
    const auto block = EncodeBook(records);
    const auto check = CheckBook(block.data(), block.size());
    for (const auto& problem : check.problems) {
        if (problem.record > 0)
            std::fprintf(stderr, "%s:%d: %s\n", bookPath, records[problem.record - 1].line,
                problem.what.c_str());
        else
            std::fprintf(stderr, "%s: %s\n", bookPath, DescribeProblem(problem).c_str());
    }
    if (!check.Ok())
        return 1;

    const std::string bytes(block.begin(), block.end());
    if (!WriteFile(argv[2], Source(block, int(records.size()))) || !WriteFile(argv[3], bytes)) {
        std::fprintf(stderr, "%s: cannot write the outputs\n", bookPath);
        return 1;
    }
    return 0;
}
