#pragma once
// The picture of one pentad-analyse run as a self-contained SVG document.

#include <string>

#include "run_picture.h"

namespace pentad {

// The whole document: board, candidates, threat marks, the best line and the iterations.
std::string SvgPicture(const RunPicture& picture);

// Writes SvgPicture to `path`; false when the file cannot be written.
bool WriteSvgPicture(const RunPicture& picture, const char* path);

}  // namespace pentad
