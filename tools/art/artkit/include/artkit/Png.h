#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "artkit/Raster.h"

namespace artkit {

// PNG bytes of a picture: 8-bit straight RGBA, zlib level 1, no row filters and no time or
// text chunks, so the same picture always gives the same bytes (and encodes fast). The clear
// pixels within two pixels of visible ones carry their neighbours' colour, so that drawing the
// picture scaled gives no dark edge.
std::vector<uint8_t> encodePng(const Raster& picture);

// Writes bytes to a file through a temporary beside it, so a half-written file never exists.
void writeFileAtomically(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

void writePng(const Raster& picture, const std::filesystem::path& path);

// Reads a PNG of any colour type; throws std::runtime_error when the file is not a PNG.
Raster readPng(const std::filesystem::path& path);

}  // namespace artkit
