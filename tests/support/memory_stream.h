#pragma once
// A C stream that reads given bytes, for tests of the readers: a memory stream where the C library
// has one, a temporary file on Windows, whose C library has none.

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

namespace pentad::test {

// A temporary file, read and written in binary, gone when closed. The Windows C library's tmpfile
// names its files after a count of its own, in the root folder, so that test processes running side
// by side shared one file; a random name in the temporary folder keeps them apart.
inline std::FILE* OpenTempFile() {
#if defined(_WIN32)
    static std::mt19937_64      names{std::random_device{}()};
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("pentad-" + std::to_string(names()) + ".tmp");
    return _wfopen(path.c_str(), L"w+bD");
#else
    return std::tmpfile();
#endif
}

inline std::FILE* OpenReadStream(std::string_view bytes) {
#if defined(_WIN32)
    std::FILE* stream = OpenTempFile();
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
