// A scratch folder with exchange files.

#include "driver/exchange_dir.h"

#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace pentad::test {

ExchangeDir::ExchangeDir() {
    // A new folder of a random name: create_directory fails on one that exists, so tests running
    // side by side never share a folder.
    static std::mt19937_64      names{std::random_device{}()};
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    do
        dir = temp / ("pentad-" + std::to_string(names()));
    while (!std::filesystem::create_directory(dir));
}

ExchangeDir::~ExchangeDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

void ExchangeDir::Write(const std::string& name, const std::string& content) const {
    std::ofstream(dir / name, std::ios::binary) << content;
}

std::string ExchangeDir::Read(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool ExchangeDir::Exists(const std::string& name) const {
    return std::filesystem::exists(dir / name);
}

std::string BoardFile(std::initializer_list<Stone> stones) {
    std::string rows[20];
    for (auto& row : rows)
        row.assign(20, '-');
    for (const Stone& s : stones)
        rows[s.y][size_t(s.x)] = s.symbol;
    std::string text;
    for (const auto& row : rows)
        text += row + "\n";
    return text;
}

}  // namespace pentad::test
