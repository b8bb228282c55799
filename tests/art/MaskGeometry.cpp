/*
 * Measures a binary mask by exact squared distances, found in one pass down the columns and one
 * along the rows. The distances to the nearest outside pixel give the largest disc directly, and
 * the narrow parts after a second transform from the possible disc centres. Component sizes and
 * shape agreement read the mask itself.
 */
#include "MaskGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace art_check {

namespace {

// Finite on purpose: two far values subtract to 0, where two infinities would give NaN in
// distanceRow.
constexpr double kFar = 1e20;

// One row of the exact squared distance transform (Felzenszwalb and Huttenlocher): `f` holds
// 0 at target pixels and kFar elsewhere, and is replaced by the squared distances.
void distanceRow(std::vector<double>& f) {
    // Builds the lower envelope of one parabola per position p, raised by f[p]: v[k] owns the
    // stretch from z[k] to z[k + 1]. The row must not be empty, since v[0] and z[1] are written
    // unconditionally.
    const int n = static_cast<int>(f.size());
    std::vector<double> d(f.size());
    std::vector<int> v(f.size());
    std::vector<double> z(f.size() + 1);
    int k = 0;
    v[0] = 0;
    z[0] = -kFar;
    z[1] = kFar;
    for (int q = 1; q < n; ++q) {
        double s = 0;
        while (true) {
            const int p = v[static_cast<std::size_t>(k)];
            s = ((f[static_cast<std::size_t>(q)] + q * q) -
                 (f[static_cast<std::size_t>(p)] + p * p)) /
                (2.0 * q - 2.0 * p);
            // A crossing at or before the start of p's stretch means q hides p there, so p is
            // dropped and q is tried against the one before.
            if (s > z[static_cast<std::size_t>(k)] || k == 0) break;
            --k;
        }
        if (s <= z[static_cast<std::size_t>(k)]) {
            v[0] = q;
            z[0] = -kFar;
            z[1] = kFar;
            k = 0;
            continue;
        }
        ++k;
        v[static_cast<std::size_t>(k)] = q;
        z[static_cast<std::size_t>(k)] = s;
        z[static_cast<std::size_t>(k) + 1] = kFar;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[static_cast<std::size_t>(k) + 1] < q)
            ++k;
        const int p = v[static_cast<std::size_t>(k)];
        d[static_cast<std::size_t>(q)] = (q - p) * (q - p) + f[static_cast<std::size_t>(p)];
    }
    f = d;
}

// Squared distance of every pixel of a w x h grid to the nearest target pixel.
std::vector<double> squaredDistanceTo(const std::vector<bool>& target, int w, int h) {
    std::vector<double> grid(target.size());
    for (std::size_t i = 0; i < target.size(); ++i)
        grid[i] = target[i] ? 0 : kFar;
    std::vector<double> line;
    // Columns first, then rows over their results. For a target at (0, 0) and the pixel (3, 4),
    // the columns leave 16 at (0, 4) and the row adds 9, giving 25.
    for (int x = 0; x < w; ++x) {
        line.assign(static_cast<std::size_t>(h), 0);
        for (int y = 0; y < h; ++y)
            line[static_cast<std::size_t>(y)] = grid[static_cast<std::size_t>(y * w + x)];
        distanceRow(line);
        for (int y = 0; y < h; ++y)
            grid[static_cast<std::size_t>(y * w + x)] = line[static_cast<std::size_t>(y)];
    }
    for (int y = 0; y < h; ++y) {
        line.assign(grid.begin() + y * w, grid.begin() + (y + 1) * w);
        distanceRow(line);
        std::copy(line.begin(), line.end(), grid.begin() + y * w);
    }
    return grid;
}

}  // namespace

int Mask::count() const {
    return static_cast<int>(std::count(on.begin(), on.end(), true));
}

std::vector<double> squaredDistanceInside(const Mask& mask) {
    // A frame of outside pixels around the picture: its edge is the shape's edge too.
    const int w = mask.width + 2, h = mask.height + 2;
    // The frame also guarantees a target, so a mask that is on everywhere still gets finite
    // distances.
    std::vector<bool> outside(static_cast<std::size_t>(w * h), true);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            outside[static_cast<std::size_t>((y + 1) * w + x + 1)] = !mask.at(x, y);
    const std::vector<double> padded = squaredDistanceTo(outside, w, h);
    std::vector<double> result(mask.on.size());
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            result[static_cast<std::size_t>(y * mask.width + x)] =
                padded[static_cast<std::size_t>((y + 1) * w + x + 1)];
    return result;
}

double largestDiscRadius(const Mask& mask) {
    const std::vector<double> d = squaredDistanceInside(mask);
    // A lone pixel has squared distance 1 and gives radius 0.5; a full 3 x 3 block has 4 at its
    // middle and gives 1.5.
    const double best = d.empty() ? 0 : *std::max_element(d.begin(), d.end());
    // The distance runs to the centre of the first outside pixel: half a pixel beyond the edge.
    return best > 0 ? std::sqrt(best) - 0.5 : 0;
}

Mask narrowParts(const Mask& mask, double radius) {
    const std::vector<double> inside = squaredDistanceInside(mask);
    // For radius 2 this is 6.25. A strip 3 wide peaks at 4, so it holds no centre and is all
    // narrow; a long one 5 wide peaks at 9, and its edges, 4 from the middle line, are covered.
    const double reach = (radius + 0.5) * (radius + 0.5);
    std::vector<bool> centres(mask.on.size());
    for (std::size_t i = 0; i < inside.size(); ++i)
        centres[i] = inside[i] >= reach;
    const std::vector<double> toCentre = squaredDistanceTo(centres, mask.width, mask.height);
    Mask narrow{mask.width, mask.height, std::vector<bool>(mask.on.size())};
    for (std::size_t i = 0; i < mask.on.size(); ++i)
        narrow.on[i] = mask.on[i] && toCentre[i] > reach;
    return narrow;
}

std::vector<int> componentSizes(const Mask& mask) {
    std::vector<bool> seen(mask.on.size());
    std::vector<int> sizes;
    std::vector<std::pair<int, int>> stack;
    for (int y0 = 0; y0 < mask.height; ++y0)
        for (int x0 = 0; x0 < mask.width; ++x0) {
            const auto start = static_cast<std::size_t>(y0 * mask.width + x0);
            if (!mask.on[start] || seen[start]) continue;
            int size = 0;
            // Marked when pushed, not when popped, so a pixel reached from several neighbours is
            // counted once.
            seen[start] = true;
            stack.push_back({x0, y0});
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                ++size;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        // The bounds check in at() must come before the index, as x + dx of -1
                        // would land in the previous row.
                        if (!mask.at(x + dx, y + dy)) continue;
                        const auto i = static_cast<std::size_t>((y + dy) * mask.width + x + dx);
                        if (seen[i]) continue;
                        seen[i] = true;
                        stack.push_back({x + dx, y + dy});
                    }
            }
            sizes.push_back(size);
        }
    std::sort(sizes.rbegin(), sizes.rend());
    return sizes;
}

double shapeAgreement(const Mask& a, const Mask& b) {
    constexpr int kGrid = 64;
    int both = 0, either = 0;
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) {
            // Each axis scales on its own, so full masks of 10 x 20 and 20 x 10 agree at 1.
            const bool inA = a.at(x * a.width / kGrid, y * a.height / kGrid);
            const bool inB = b.at(x * b.width / kGrid, y * b.height / kGrid);
            both += inA && inB;
            either += inA || inB;
        }
    // Two masks with no sampled pixel on count as equal, which also avoids dividing by zero.
    return either == 0 ? 1.0 : static_cast<double>(both) / either;
}

}  // namespace art_check
