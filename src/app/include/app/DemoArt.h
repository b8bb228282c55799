#pragma once

#include "platform/media/Image.h"

namespace app {

// Pictures of the built-in demo screen, drawn in code so the demo needs no resource files.
// Each image carries its file-like name ("demo_sun.png", ...), as loaded pictures do.
namespace demo_art {

platform::ImagePtr sky();     // "demo_sky.png": a vertical blue gradient
platform::ImagePtr hill();    // "demo_hill.png": a rounded green hill
platform::ImagePtr sun();     // "demo_sun.png": a sun disc with rays
platform::ImagePtr flower();  // "demo_flower.png": six petals round a centre
platform::ImagePtr button();  // "demo_button.png": a green rounded button with a play sign
// "demo_star_1.png" and "demo_star_2.png": a star and its brighter twinkle frame.
platform::ImagePtr star(int frame);
// "demo_tile_N.png", N = 1..kTileCount: coloured tiles with a white shape each.
inline constexpr int kTileCount = 6;
platform::ImagePtr tile(int number);

}  // namespace demo_art

}  // namespace app
