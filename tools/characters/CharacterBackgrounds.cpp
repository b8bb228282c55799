/*
 * Composes the scenes behind the characters as SVG text for an area given in pixels. A theme's
 * name selects a palette, a night flag and a painter; backgroundElements lays down sky, sun and
 * clouds, two bands of ground and then the painter's decorations, and backgroundSvg wraps the
 * result in a document. backgroundLandmarks reports boxes around chosen features from its own copy
 * of the painters' numbers, so a feature moved in one place must be moved in the other. Nothing is
 * random: the same name and size give the same text.
 */
#include "CharacterBackgrounds.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace characters {

namespace {

// The themes fill this by position, so the order of the fields is the order of the four colours in
// the table.
struct Palette {
    const char* skyTop;
    const char* skyBottom;
    const char* farGround;
    const char* nearGround;
};

// Decorations draw into the stream over the grounds; w, h is the area, g the y of the
// near ground's top edge.
using Decorate = std::function<void(std::ostringstream&, double w, double h, double g)>;

// The night flag leaves out the sun and the clouds; cave and space set it as well, since neither
// has a daytime sky.
struct Theme {
    Palette palette;
    bool night;
    Decorate decorate;
};

// Ready-made attributes to put inside a tag. The width is a fixed 4 pixels and does not grow with
// the area.
const char* kOutline = "stroke='#3b3a4a' stroke-opacity='0.35' stroke-width='4'";

// The three circles and the bar all end at y + r, which gives the cloud its flat base: the right
// circle, for one, reaches 0.2 r + 0.8 r. The opacity is on the group, so the overlaps do not show
// as brighter patches.
void cloud(std::ostringstream& s, double x, double y, double r) {
    s << "<g fill='#ffffff' opacity='0.9'>"
      << "<circle cx='" << x << "' cy='" << y << "' r='" << r << "'/>"
      << "<circle cx='" << x + r * 1.1 << "' cy='" << y + r * 0.2 << "' r='" << r * 0.8 << "'/>"
      << "<circle cx='" << x - r * 1.1 << "' cy='" << y + r * 0.25 << "' r='" << r * 0.75
      << "'/><rect x='" << x - r * 1.8 << "' y='" << y + r * 0.2 << "' width='" << r * 3.6
      << "' height='" << r * 0.8 << "' rx='" << r * 0.4 << "'/></g>";
}

// The glow comes first so that the disc lies on it. Its 1.5 r is the extent backgroundLandmarks
// uses for the sun.
void sun(std::ostringstream& s, double x, double y, double r) {
    s << "<circle cx='" << x << "' cy='" << y << "' r='" << r * 1.5
      << "' fill='#fff6b0' opacity='0.5'/><circle cx='" << x << "' cy='" << y << "' r='" << r
      << "' fill='#ffe066'/>";
}

// The point given is the middle of the blossom, and the stem hangs 2.2 r below it. The stem is
// drawn first so the petals cover its top.
void flower(std::ostringstream& s, double x, double y, double r, const char* colour) {
    s << "<g><path d='M" << x << ' ' << y << " v" << r * 2.2 << "' stroke='#4f9a3a' stroke-width='"
      << r * 0.35 << "'/>";
    for (int i = 0; i < 5; ++i) {
        // Five petals, 72 degrees apart.
        const double a = i * 2 * std::numbers::pi / 5;
        s << "<circle cx='" << x + std::cos(a) * r * 0.7 << "' cy='" << y + std::sin(a) * r * 0.7
          << "' r='" << r * 0.55 << "' fill='" << colour << "'/>";
    }
    s << "<circle cx='" << x << "' cy='" << y << "' r='" << r * 0.45 << "' fill='#ffd23a'/></g>";
}

void tree(std::ostringstream& s, double x, double base, double size) {
    s << "<rect x='" << x - size * 0.12 << "' y='" << base - size * 0.9 << "' width='"
      << size * 0.24 << "' height='" << size * 0.9 << "' rx='" << size * 0.05 << "' fill='#9a6a3a' "
      << kOutline << "/>"
      << "<circle cx='" << x << "' cy='" << base - size * 1.2 << "' r='" << size * 0.6
      << "' fill='#5cb85c' " << kOutline << "/><circle cx='" << x - size * 0.35 << "' cy='"
      << base - size * 0.95 << "' r='" << size * 0.4 << "' fill='#6cc86a'/>";
}

void star(std::ostringstream& s, double x, double y, double r, const char* colour) {
    s << "<path fill='" << colour << "' d='";
    for (int i = 0; i < 10; ++i) {
        // Starting at minus a quarter turn puts the first point at the top, because y grows
        // downwards. Ten steps of 36 degrees alternate between a tip at r and a notch at 0.45 r.
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double radius = i % 2 ? r * 0.45 : r;
        s << (i ? 'L' : 'M') << x + std::cos(a) * radius << ' ' << y + std::sin(a) * radius << ' ';
    }
    s << "Z'/>";
}

// Positions spread evenly but not in a rigid row: the same theme always looks the same.
double jitter(int i, double amount) {
    // The result stays within plus or minus amount. The large step in i makes neighbours look
    // unrelated, and callers shift i, as in i + 3 or i + 7, so that a second value does not move
    // in step with the first.
    return std::sin(i * 12.9898 + 4.1414) * amount;
}

// Built on the first call and never changed, so references into it stay good for the rest of the
// program. The painters capture nothing and work only from their arguments; an unnamed parameter
// is one that the painter has no need of.
const std::map<std::string, Theme>& themes() {
    static const std::map<std::string, Theme> all{
        {"forest",
         {{"#9ed8ff", "#e4f6ff", "#9bd77a", "#7cc35a"},
          false,
          [](std::ostringstream& s, double w, double, double g) {
              // The trees stand about 22 % of the width apart, and their feet are 10 pixels below
              // the ground's edge so that the trunks look planted.
              for (int i = 0; i < 5; ++i)
                  tree(s, w * (0.06 + i * 0.22) + jitter(i, w * 0.03), g + 10,
                       w * 0.07 + jitter(i + 3, w * 0.015));
              // Two staggered rows. The 60 and 110 pixels are meant for a width of 1024 and scale
              // with it: at 960, the 60 becomes 56.25.
              for (int i = 0; i < 8; ++i)
                  flower(s, w * (0.05 + i * 0.125), g + (i % 2 ? 60 : 110) * w / 1024, w * 0.012,
                         i % 2 ? "#ff8ac0" : "#ffffff");
          }}},
        {"river",
         {{"#a6dcff", "#e8f8ff", "#a9dd7e", "#6fc6e8"},
          false,
          [](std::ostringstream& s, double w, double h, double g) {
              // A wave is one hump up and one down, 12 % of the width in all, and the next starts
              // after 18 %, which leaves gaps of 6 %.
              for (int i = 0; i < 6; ++i)
                  s << "<path d='M" << w * (i * 0.18 + 0.02) << ' ' << g + (h - g) * 0.35 << " q"
                    << w * 0.03 << " -14 " << w * 0.06 << " 0 q" << w * 0.03 << " 14 " << w * 0.06
                    << " 0' fill='none' stroke='#ffffff' stroke-width='" << w * 0.006
                    << "' stroke-linecap='round' opacity='0.8'/>";
              // The stalks start 6 pixels below the edge of the near ground and bend over to the
              // right at the tip.
              for (int i = 0; i < 7; ++i)
                  s << "<path d='M" << w * (0.03 + i * 0.15) << ' ' << g + 6 << " q-6 " << -w * 0.05
                    << ' ' << w * 0.01 << ' ' << -w * 0.08 << "' stroke='#4f9a3a' stroke-width='"
                    << w * 0.006 << "' fill='none' stroke-linecap='round'/>";
          }}},
        {"village",
         {{"#9ed8ff", "#e4f6ff", "#a6dc86", "#86cc62"},
          false,
          [](std::ostringstream& s, double w, double, double g) {
              for (int i = 0; i < 12; ++i)
                  s << "<rect x='" << w * (0.02 + i * 0.083) << "' y='" << g - w * 0.04
                    << "' width='" << w * 0.018 << "' height='" << w * 0.05 << "' rx='3' "
                    << "fill='#fff4dc' " << kOutline << "/>";
              // The rail comes after the posts so that it runs across them.
              s << "<rect x='0' y='" << g - w * 0.03 << "' width='" << w << "' height='"
                << w * 0.012 << "' fill='#fff4dc'/>";
              for (int i = 0; i < 6; ++i)
                  flower(s, w * (0.08 + i * 0.17), g + w * 0.08, w * 0.013,
                         i % 2 ? "#ff8ac0" : "#b48cff");
          }}},
        {"farm",
         {{"#a6dcff", "#fff4d8", "#b9df7e", "#e8c872"},
          false,
          [](std::ostringstream& s, double w, double, double g) {
              // The barn's ridge is 0.12 w + 0.35 * 0.16 w = 0.176 w above the ground line. Its
              // box in backgroundLandmarks allows 0.18 w, so a taller barn needs a taller box.
              const double bx = w * 0.04, bw = w * 0.16, bh = w * 0.12;
              s << "<path d='M" << bx << ' ' << g << " v" << -bh << " l" << bw / 2 << ' '
                << -bw * 0.35 << " l" << bw / 2 << ' ' << bw * 0.35 << " v" << bh
                << " Z' fill='#e0554a' " << kOutline << "/><rect x='" << bx + bw * 0.35 << "' y='"
                << g - bh * 0.6 << "' width='" << bw * 0.3 << "' height='" << bh * 0.6
                << "' fill='#fff4dc'/>";
              // These start at 30 % of the width, clear of the barn that ends at 20 %, and i % 3
              // spreads them over three rows.
              for (int i = 0; i < 9; ++i)
                  s << "<ellipse cx='" << w * (0.3 + i * 0.08) << "' cy='"
                    << g + w * (0.05 + 0.03 * (i % 3)) << "' rx='" << w * 0.02 << "' ry='"
                    << w * 0.006 << "' fill='#d2a850'/>";
          }}},
        {"savanna",
         {{"#ffd9a0", "#fff3d6", "#f0d27a", "#e2bf5e"},
          false,
          [](std::ostringstream& s, double w, double, double g) {
              // The crown is centred over the trunk's tip at 0.13 w and reaches 0.11 w to both
              // sides, so it spans 0.02 w to 0.24 w, the same span as its box in
              // backgroundLandmarks.
              const double x = w * 0.12, size = w * 0.1;
              s << "<path d='M" << x << ' ' << g + 8 << " l" << size * 0.1 << ' ' << -size * 1.2
                << " l" << size * 0.1 << ' ' << size * 1.2 << " Z' fill='#9a6a3a'/><ellipse cx='"
                << x + size * 0.1 << "' cy='" << g - size * 1.25 << "' rx='" << size * 1.1
                << "' ry='" << size * 0.28 << "' fill='#7cab48' " << kOutline << "/>";
              for (int i = 0; i < 14; ++i)
                  s << "<path d='M" << w * (0.02 + i * 0.072) << ' ' << g + w * 0.06 << " l4 "
                    << -w * 0.03 << " l4 " << w * 0.03
                    << "' fill='none' stroke='#c9a040' stroke-width='3'/>";
          }}},
        {"street",
         {{"#b4e0ff", "#eef8ff", "#d8d2e8", "#9aa2ae"},
          false,
          [](std::ostringstream& s, double w, double h, double g) {
              // The houses take their colours by index, so this list needs at least as many
              // entries as the loop has houses.
              const char* colours[] = {"#ffd6a0", "#c8e6ff", "#ffc8d8", "#d8f0c0", "#fff0a8"};
              for (int i = 0; i < 5; ++i) {
                  // The heights go 0.14, 0.19, 0.24, 0.14 and 0.19 of the width, so no two
                  // neighbours are equally tall.
                  const double bw = w * 0.16, bh = w * (0.14 + 0.05 * (i % 3));
                  const double x = w * (0.02 + i * 0.2);
                  s << "<rect x='" << x << "' y='" << g - bh << "' width='" << bw << "' height='"
                    << bh << "' rx='6' fill='" << colours[i] << "' " << kOutline << "/>";
                  for (int k = 0; k < 2; ++k)
                      s << "<rect x='" << x + bw * (0.18 + k * 0.42) << "' y='" << g - bh * 0.8
                        << "' width='" << bw * 0.22 << "' height='" << bh * 0.22
                        << "' rx='4' fill='#ffffff' opacity='0.85'/>";
              }
              // The road markings lie 45 % of the way down the near ground, which is the road in
              // this theme.
              const double road = g + (h - g) * 0.45;
              for (int i = 0; i < 8; ++i)
                  s << "<rect x='" << w * (0.02 + i * 0.13) << "' y='" << road << "' width='"
                    << w * 0.07 << "' height='" << w * 0.01 << "' rx='3' fill='#ffffff'/>";
          }}},
        {"night",
         {{"#2a2a6a", "#5a4a9a", "#3e5a8a", "#35507a"},
          true,
          [](std::ostringstream& s, double w, double h, double) {
              // The second circle covers part of the moon and leaves a crescent. Its fill is
              // practically the sky gradient's colour at that height, so new sky colours for this
              // theme need a new fill here too.
              s << "<circle cx='" << w * 0.1 << "' cy='" << h * 0.14 << "' r='" << w * 0.045
                << "' fill='#fff3b0'/><circle cx='" << w * 0.115 << "' cy='" << h * 0.12 << "' r='"
                << w * 0.04 << "' fill='#2f2f70'/>";
              // Five rows between 8 % and 28 % of the height; the jitter breaks up the pattern.
              for (int i = 0; i < 18; ++i)
                  star(s, w * (0.03 + i * 0.055) + jitter(i, w * 0.02),
                       h * (0.08 + 0.05 * (i % 5)) + jitter(i + 7, h * 0.02),
                       w * (0.006 + 0.003 * (i % 3)), "#fff3b0");
          }}},
        {"racetrack",
         {{"#a6dcff", "#e8f6ff", "#9ad47a", "#8e949e"},
          false,
          [](std::ostringstream& s, double w, double h, double g) {
              // A square is a fortieth of the width, and the loop below adds columns until the
              // strip has crossed the area. The parity of i + row flips the colour between
              // neighbours in both directions.
              const double square = w * 0.025;
              for (int i = 0; i * square < w; ++i)
                  for (int row = 0; row < 2; ++row)
                      s << "<rect x='" << i * square << "' y='" << g + row * square << "' width='"
                        << square << "' height='" << square << "' fill='"
                        << ((i + row) % 2 ? "#ffffff" : "#3b3a4a") << "'/>";
              for (int i = 0; i < 6; ++i)
                  s << "<rect x='" << w * (0.04 + i * 0.17) << "' y='" << g + (h - g) * 0.6
                    << "' width='" << w * 0.09 << "' height='" << w * 0.012
                    << "' rx='3' fill='#ffffff' opacity='0.8'/>";
              // Pennants near the top, pointing right, in two alternating colours.
              for (int i = 0; i < 5; ++i)
                  s << "<path d='M" << w * (0.1 + i * 0.2) << ' ' << h * 0.12 << " l" << w * 0.05
                    << ' ' << h * 0.02 << " l" << -w * 0.05 << ' ' << h * 0.02 << " Z' fill='"
                    << (i % 2 ? "#f2474b" : "#ffd23a") << "'/>";
          }}},
        {"garden",
         {{"#a6dcff", "#eaf8ff", "#a6dc86", "#7cc35a"},
          false,
          [](std::ostringstream& s, double w, double, double g) {
              // A picket is 0.04 w wide and the next starts after 0.065 w; the last one begins at
              // 0.975 w and runs over the right edge, so the fence does not stop short.
              for (int i = 0; i < 16; ++i)
                  s << "<path d='M" << w * (i * 0.065) << ' ' << g + 4 << " v" << -w * 0.07 << " l"
                    << w * 0.02 << ' ' << -w * 0.02 << " l" << w * 0.02 << ' ' << w * 0.02 << " v"
                    << w * 0.07 << " Z' fill='#ffffff' " << kOutline << "/>";
              const char* colours[] = {"#ff8ac0", "#ffd23a", "#b48cff", "#ff7b73"};
              for (int i = 0; i < 9; ++i)
                  flower(s, w * (0.04 + i * 0.115), g + w * (0.06 + 0.03 * (i % 2)), w * 0.014,
                         colours[i % 4]);
          }}},
        {"cave",
         {{"#5a4a3e", "#8a7460", "#6e5a48", "#8a7a66"},
          true,
          [](std::ostringstream& s, double w, double h, double) {
              // The roof runs along the top, down the right side and back to the left in a zigzag.
              // That is why the loop counts down: counting up would first jump to the left edge
              // and cross the outline. Odd corners hang to about 16 % of the height, even ones to
              // 8 %.
              s << "<path d='M0 0 H" << w << " V" << h * 0.2;
              for (int i = 10; i >= 0; --i)
                  s << " L" << w * i / 10.0 << ' '
                    << h * (i % 2 ? 0.16 : 0.08) + jitter(i, h * 0.02);
              s << " Z' fill='#4a3a30'/>";
              const char* crystals[] = {"#7fe8ff", "#ff9ae0", "#b8ff8a"};
              // The crystals sit at three heights, and the same i % 3 gives those at one height
              // the same colour.
              for (int i = 0; i < 6; ++i) {
                  const double x = w * (0.06 + i * 0.18), y = h * (0.3 + 0.12 * (i % 3));
                  s << "<path d='M" << x << ' ' << y << " l" << w * 0.012 << ' ' << -w * 0.03
                    << " l" << w * 0.012 << ' ' << w * 0.03 << " Z' fill='" << crystals[i % 3]
                    << "' opacity='0.9'/>";
              }
          }}},
        {"yard",
         {{"#a6dcff", "#eef8ff", "#e8b890", "#86cc62"},
          false,
          [](std::ostringstream& s, double w, double, double g) {
              // The courses are stacked upwards from the ground line. Odd ones are shifted by
              // 0.045 w, half the spacing of 0.09 w, which makes the brick bond; starting 0.04 w
              // left of the area keeps the wall from ending inside the picture.
              for (int row = 0; row < 4; ++row)
                  for (int i = 0; i < 12; ++i)
                      s << "<rect x='" << w * (i * 0.09 + (row % 2) * 0.045 - 0.04) << "' y='"
                        << g - w * (0.03 * (row + 1)) << "' width='" << w * 0.085 << "' height='"
                        << w * 0.026 << "' rx='3' fill='#d99a70'/>";
              for (int i = 0; i < 6; ++i)
                  flower(s, w * (0.06 + i * 0.18), g + w * 0.07, w * 0.013,
                         i % 2 ? "#ffffff" : "#ffd23a");
          }}},
        {"golf",
         {{"#a6dcff", "#eef8ff", "#9ad47a", "#6cc04a"},
          false,
          [](std::ostringstream& s, double w, double h, double g) {
              // The cup lies where the struck ball drops back in, just behind the top edge
              // of the grass the finale lays in front of it (its top is 197.5 pixels above
              // the bottom on the tablet, 135 on the phones).
              const bool tablet = h == 768;
              // Only a height of exactly 768 counts as the tablet: there y is 768 - 201 = 567,
              // while a phone's 640 gives 640 - 139 = 501. backgroundLandmarks repeats this choice
              // and must follow any change.
              const double x = w * 0.42, y = h - (tablet ? 201 : 139);
              const double rx = w * 0.05, ry = w * 0.014, pole = x + rx * 0.55;
              // The cup is drawn before the pole so that the pole stands in it. The pole is drawn
              // twice, a wide dark line and then a narrow white one, which leaves a dark rim on
              // both sides.
              s << "<ellipse cx='" << x << "' cy='" << y << "' rx='" << rx << "' ry='" << ry
                << "' fill='#2f4a2a' stroke='#3a2544' stroke-width='4'/><path d='M" << pole << ' '
                << y << " V" << y - w * 0.16 << "' stroke='#3a2544' stroke-width='" << w * 0.009
                << "' stroke-linecap='round'/><path d='M" << pole << ' ' << y << " V"
                << y - w * 0.16 << "' stroke='#ffffff' stroke-width='" << w * 0.004
                << "'/><path d='M" << pole << ' ' << y - w * 0.16 << " l" << w * 0.065 << ' '
                << w * 0.022 << " l" << -w * 0.065 << ' ' << w * 0.022
                << " Z' fill='#f2474b' stroke='#3a2544' stroke-width='4' stroke-linejoin='round'/>";
              for (int i = 0; i < 3; ++i)
                  s << "<ellipse cx='" << w * (0.62 + i * 0.14) << "' cy='"
                    << g + (h - g) * (0.2 + 0.25 * (i % 2)) << "' rx='" << w * 0.07 << "' ry='"
                    << w * 0.015 << "' fill='#7cd05a'/>";
          }}},
        {"space",
         {{"#1e1a4a", "#4a2a7a", "#6a4aa0", "#5a3e8e"},
          true,
          [](std::ostringstream& s, double w, double h, double) {
              // The planet and its ring share one centre, which backgroundLandmarks repeats.
              s << "<circle cx='" << w * 0.12 << "' cy='" << h * 0.2 << "' r='" << w * 0.05
                << "' fill='#ff9a6a'/><ellipse cx='" << w * 0.12 << "' cy='" << h * 0.2 << "' rx='"
                << w * 0.08 << "' ry='" << w * 0.015
                << "' fill='none' stroke='#ffd6a0' stroke-width='" << w * 0.006 << "'/>";
              s << "<circle cx='" << w * 0.9 << "' cy='" << h * 0.55 << "' r='" << w * 0.025
                << "' fill='#7fe8ff'/>";
              // Six rows, with every fourth star in yellow; the stars differ in size by i % 3.
              for (int i = 0; i < 22; ++i)
                  star(s, w * (0.02 + i * 0.045) + jitter(i, w * 0.02),
                       h * (0.06 + 0.08 * (i % 6)) + jitter(i + 5, h * 0.03),
                       w * (0.005 + 0.003 * (i % 3)), i % 4 ? "#ffffff" : "#ffe066");
          }}},
        {"beach",
         {{"#8fd6ff", "#e6f8ff", "#4ab8e8", "#ffe0a0"},
          false,
          [](std::ostringstream& s, double w, double, double g) {
              // The pole's foot is 0.1 w below the ground line. The canopy runs from x - 0.08 w to
              // x + 0.12 w, which is 0 to 0.2 w, and its curve peaks at 0.14 w above the line,
              // halfway between its ends and the control point.
              const double x = w * 0.08;
              s << "<path d='M" << x << ' ' << g + w * 0.1 << " L" << x + w * 0.02 << ' '
                << g - w * 0.12 << "' stroke='#9a6a3a' stroke-width='" << w * 0.008 << "'/>"
                << "<path d='M" << x - w * 0.08 << ' ' << g - w * 0.08 << " Q" << x + w * 0.02
                << ' ' << g - w * 0.2 << ' ' << x + w * 0.12 << ' ' << g - w * 0.08
                << " Z' fill='#ff7b73' " << kOutline << "/>";
              for (int i = 0; i < 5; ++i)
                  s << "<circle cx='" << w * (0.25 + i * 0.16) << "' cy='"
                    << g + w * (0.05 + 0.03 * (i % 2)) << "' r='" << w * 0.008
                    << "' fill='#ffffff' opacity='0.8'/>";
          }}},
        {"party",
         {{"#ffd6ea", "#fff2f8", "#ffc0dc", "#f6b0cf"},
          false,
          [](std::ostringstream& s, double w, double h, double) {
              const char* colours[] = {"#5cc0f2", "#ffd23a", "#66c94a", "#f45da8", "#9b5de5"};
              // The string hangs between two ends at 6 % of the height. A quadratic curve goes
              // only halfway to its control point, so at the middle it is at 11 %, not 16 %.
              s << "<path d='M0 " << h * 0.06 << " Q" << w / 2 << ' ' << h * 0.16 << ' ' << w << ' '
                << h * 0.06 << "' fill='none' stroke='#9b5de5' stroke-width='3'/>";
              for (int i = 0; i < 14; ++i) {
                  const double x = w * (i + 0.5) / 14.0;
                  // This is the string's own curve, so the flags hang exactly on it: t = 0.5 gives
                  // 0.06 h + 0.05 h = 0.11 h. Changing the string above means changing this
                  // formula.
                  const double t = x / w, y = h * 0.06 + 4 * t * (1 - t) * h * 0.05;
                  s << "<path d='M" << x - w * 0.022 << ' ' << y << " h" << w * 0.044 << " l"
                    << -w * 0.022 << ' ' << w * 0.04 << " Z' fill='" << colours[i % 5] << "'/>";
              }
              // The balloons take the first three colours of the list, and their strings start
              // just under them and hang 16 % of the height.
              for (int i = 0; i < 3; ++i) {
                  const double x = w * (0.05 + i * 0.06), y = h * (0.32 + 0.06 * (i % 2));
                  s << "<path d='M" << x << ' ' << y + w * 0.04 << " q8 " << h * 0.08 << " 0 "
                    << h * 0.16 << "' fill='none' stroke='#8a7a90' stroke-width='2'/>"
                    << "<ellipse cx='" << x << "' cy='" << y << "' rx='" << w * 0.03 << "' ry='"
                    << w * 0.038 << "' fill='" << colours[i] << "' " << kOutline << "/>";
              }
          }}},
    };
    return all;
}

// The reference points into the table built once in themes(), so callers may keep it.
const Theme& theme(const std::string& name) {
    const auto found = themes().find(name);
    if (found == themes().end()) throw std::runtime_error("unknown background theme " + name);
    return found->second;
}

}  // namespace

// The lookup is made for its exception alone; a known name passes silently.
void checkBackgroundTheme(const std::string& name) {
    theme(name);
}

std::string backgroundElements(const std::string& name, int width, int height) {
    const Theme& t = theme(name);
    // The ground line g is at 70 % of the height; backgroundLandmarks computes the same value for
    // itself.
    const double w = width, h = height, g = h * 0.7;
    std::ostringstream s;
    // The theme's name is part of the gradient's id, so scenes of different themes can share one
    // document without taking each other's sky.
    s << "<defs><linearGradient id='sky-" << name << "' x1='0' y1='0' x2='0' y2='1'>"
      << "<stop offset='0' stop-color='" << t.palette.skyTop << "'/><stop offset='1' stop-color='"
      << t.palette.skyBottom << "'/></linearGradient></defs>";
    s << "<rect width='" << w << "' height='" << h << "' fill='url(#sky-" << name << ")'/>";
    // The sun's place and size are repeated in backgroundLandmarks; the clouds are not reported
    // there.
    if (!t.night) {
        sun(s, w * 0.88, h * 0.13, w * 0.045);
        cloud(s, w * 0.3, h * 0.12, w * 0.03);
        cloud(s, w * 0.62, h * 0.2, w * 0.025);
    }
    // The T command mirrors the control point of the Q before it, so the far ground rises to a
    // hill on the left and sinks into a dip on the right. The path then runs down to the bottom,
    // where the near ground covers it.
    s << "<path d='M0 " << g - h * 0.08 << " Q" << w * 0.25 << ' ' << g - h * 0.2 << ' ' << w * 0.5
      << ' ' << g - h * 0.08 << " T" << w << ' ' << g - h * 0.1 << " V" << h << " H0 Z' fill='"
      << t.palette.farGround << "'/>";
    // The edge is at g on both sides and bulges up by 2 % of the height in the middle, about 15
    // pixels at 768.
    s << "<path d='M0 " << g << " Q" << w * 0.5 << ' ' << g - h * 0.04 << ' ' << w << ' ' << g
      << " V" << h << " H0 Z' fill='" << t.palette.nearGround << "'/>";
    // The decorations go last, over the finished ground, because the painters let trunks and posts
    // reach below its edge.
    t.decorate(s, w, h, g);
    return s.str();
}

// A box is left, top, width and height in the scene's pixels. Themes without a special feature
// give just the sun or, at night, possibly an empty list, as the cave does. Trees, flowers, clouds
// and stars are not reported. An unknown name throws.
std::vector<std::array<double, 4>> backgroundLandmarks(const std::string& name, int width,
                                                       int height) {
    const Theme& t = theme(name);
    const double w = width, h = height, g = h * 0.7;
    std::vector<std::array<double, 4>> boxes;
    // Takes a centre and half extents. For the sun on 1024 by 768 the centre is 901.12, 99.84 and
    // the half extent 69.12, so the box starts at 832, 30.72 and is 138.24 wide.
    const auto around = [&](double x, double y, double rx, double ry) {
        boxes.push_back({x - rx, y - ry, 2 * rx, 2 * ry});
    };
    // The same places the painters above draw them at.
    if (!t.night) around(w * 0.88, h * 0.13, w * 0.0675, w * 0.0675);  // the sun and its glow
    if (name == "night") around(w * 0.1, h * 0.14, w * 0.05, w * 0.05);
    if (name == "space") {
        // The half width is a little more than the ring's 0.08 w, which leaves room for its
        // stroke.
        around(w * 0.12, h * 0.2, w * 0.085, w * 0.05);
        around(w * 0.9, h * 0.55, w * 0.025, w * 0.025);
    }
    if (name == "golf") {
        // From the cup's left rim to the flag's tip: 0.05 w to the cup's centre, 0.0275 w on to
        // the pole and 0.07 w for the flag with a small margin. The top is just above the pole's
        // 0.16 w.
        const double x = w * 0.42, y = h - (h == 768 ? 201 : 139);
        boxes.push_back(
            {x - w * 0.05, y - w * 0.165, w * 0.05 + w * 0.0275 + w * 0.07, w * 0.165 + w * 0.016});
    }
    if (name == "beach") boxes.push_back({w * 0.0, g - w * 0.16, w * 0.2, w * 0.26});
    if (name == "party")
        for (int i = 0; i < 3; ++i) {
            // The balloon's place as the party painter has it; the box takes in the ellipse, 0.076
            // w high, and 0.16 h of string below it.
            const double x = w * (0.05 + i * 0.06), y = h * (0.32 + 0.06 * (i % 2));
            boxes.push_back({x - w * 0.03, y - w * 0.038, w * 0.06, w * 0.076 + h * 0.16});
        }
    if (name == "farm") boxes.push_back({w * 0.04, g - w * 0.18, w * 0.16, w * 0.18});
    // The extra 8 pixels are the trunk's foot, which the painter sets that far below the ground
    // line.
    if (name == "savanna") boxes.push_back({w * 0.02, g - w * 0.155, w * 0.22, w * 0.155 + 8});
    return boxes;
}

// The viewBox equals the pixel size, so one unit is one pixel; the painters' fixed numbers, such
// as stroke widths, count on that.
std::string backgroundSvg(const std::string& name, int width, int height) {
    std::ostringstream s;
    s << "<svg xmlns='http://www.w3.org/2000/svg' width='" << width << "' height='" << height
      << "' viewBox='0 0 " << width << ' ' << height << "'>"
      << backgroundElements(name, width, height) << "</svg>";
    return s.str();
}

}  // namespace characters
