#pragma once

#include <vector>

// Shape measures of a binary mask (a picture's opaque pixels), for the art check.
namespace art_check {

struct Mask {
    int width = 0;
    int height = 0;
    std::vector<bool> on;  // row by row
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height &&
               on[static_cast<std::size_t>(y * width + x)];
    }
    int count() const;
};

// Squared Euclidean distance of every pixel to the nearest pixel outside the mask (0 outside).
std::vector<double> squaredDistanceInside(const Mask& mask);

// Radius in pixels of the largest disc the mask holds.
double largestDiscRadius(const Mask& mask);

// Pixels of the mask that no disc of `radius` pixels inside the mask covers (the mask less its
// opening): strips narrower than twice the radius, and the tips of sharp corners.
Mask narrowParts(const Mask& mask, double radius);

// Sizes in pixels of the mask's 8-connected components, largest first.
std::vector<int> componentSizes(const Mask& mask);

// How much of two shapes agree after each is scaled into the same square grid (intersection
// over union, 0 to 1).
double shapeAgreement(const Mask& a, const Mask& b);

}  // namespace art_check
