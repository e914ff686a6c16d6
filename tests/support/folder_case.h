#pragma once
// Whether a folder keeps names apart that differ only in case: Linux folders do; Windows folders,
// and Linux folders seen through Wine, do not, and there tah.dat and TAH.DAT are one file.

#include <filesystem>
#include <fstream>

namespace pentad::test {

inline bool FolderTellsCaseApart(const std::filesystem::path& dir) {
    const std::filesystem::path probe = dir / "case-probe";
    std::ofstream(probe) << "";
    std::error_code ec;
    const bool      apart = !std::filesystem::exists(dir / "CASE-PROBE", ec);
    std::filesystem::remove(probe, ec);
    return apart;
}

}  // namespace pentad::test
