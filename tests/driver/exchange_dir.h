#pragma once
// A scratch folder with exchange files, removed again at the end of the test.

#include <filesystem>
#include <string>

namespace pentad::test {

class ExchangeDir {
public:
    ExchangeDir();
    ~ExchangeDir();
    ExchangeDir(const ExchangeDir&)            = delete;
    ExchangeDir& operator=(const ExchangeDir&) = delete;

    void        Write(const std::string& name, const std::string& content) const;
    std::string Read(const std::string& name) const;
    bool        Exists(const std::string& name) const;

    const std::filesystem::path& path() const { return dir; }

private:
    std::filesystem::path dir;
};

// 20 rows of 20 '-' with the given stones: {x, y, symbol}.
struct Stone {
    int  x, y;
    char symbol;
};

std::string BoardFile(std::initializer_list<Stone> stones);

}  // namespace pentad::test
