#pragma once
// A C stream that reads given bytes, for tests of the readers: a memory stream where the C library
// has one, a temporary file on Windows, whose C library has none.

#include <cstdio>
#include <string_view>

namespace pentad::test {

inline std::FILE* OpenReadStream(std::string_view bytes) {
#if defined(_WIN32)
    std::FILE* stream = std::tmpfile();
    if (stream) {
        std::fwrite(bytes.data(), 1, bytes.size(), stream);
        std::rewind(stream);
    }
    return stream;
#else
    return fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "r");
#endif
}

}  // namespace pentad::test
