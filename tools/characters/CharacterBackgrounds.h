#pragma once

#include <array>
#include <string>
#include <vector>

namespace characters {

// The SVG elements (no root) of a character's background, filling a width x height
// area: a soft sky, a far and a near ground and a few things that tell where the character
// lives. Kept calm and light so the silhouette and the loose pieces stand out on it.
std::string backgroundElements(const std::string& theme, int width, int height);

// A whole SVG document of the background.
std::string backgroundSvg(const std::string& theme, int width, int height);

// Boxes (x, y, width, height, in the background's pixels) around the things of a background a
// loose piece should not lie on, because there it would read as part of the picture: the sun
// or the moon, a planet, the golf flag, a beach umbrella, balloons, a barn, a lone tree.
std::vector<std::array<double, 4>> backgroundLandmarks(const std::string& theme, int width,
                                                       int height);

// Throws std::runtime_error for a theme the background painter does not know.
void checkBackgroundTheme(const std::string& theme);

}  // namespace characters
