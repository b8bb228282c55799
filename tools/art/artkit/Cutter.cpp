#include "artkit/Cutter.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <sstream>
#include <stdexcept>

#include "artkit/Svg.h"

namespace artkit {

namespace {

constexpr int kUnassigned = -1;

// Which pixel centres a closed path covers, without antialiasing, so that coverage is a yes
// or no per pixel.
Raster pathMask(const std::string& pathData, int width, int height, const std::string& transform) {
    std::ostringstream svg;
    svg << "<svg xmlns='http://www.w3.org/2000/svg' width='" << width << "' height='" << height
        << "' viewBox='0 0 " << width << ' ' << height << "'><path transform='" << transform
        << "' shape-rendering='crispEdges' fill='#fff' d='" << pathData << "'/></svg>";
    return renderSvg(svg.str(), width, height);
}

// Gives every unassigned pixel the label of its nearest assigned pixel (breadth first, so
// the gaps between paths are shared out evenly between the pieces on either side).
void fillGaps(std::vector<int>& labels, int width, int height) {
    std::deque<std::size_t> queue;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (labels[i] != kUnassigned) queue.push_back(i);
    }
    while (!queue.empty()) {
        const std::size_t i = queue.front();
        queue.pop_front();
        const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
        const auto visit = [&](int nx, int ny) {
            if (nx < 0 || ny < 0 || nx >= width || ny >= height) return;
            const std::size_t n = static_cast<std::size_t>(ny) * width + nx;
            if (labels[n] != kUnassigned) return;
            labels[n] = labels[i];
            queue.push_back(n);
        };
        visit(x - 1, y);
        visit(x + 1, y);
        visit(x, y - 1);
        visit(x, y + 1);
    }
}

struct Vec {
    double x;
    double y;
};

// One edge of a grid cell from `from` to `to`; `tab` is +1 or -1 for a knob on the left or
// right of the direction of travel, 0 for a straight edge. Appends the path commands after
// the edge's start point.
void appendEdge(std::ostringstream& path, Vec from, Vec to, int tab) {
    const Vec along{to.x - from.x, to.y - from.y};
    if (tab == 0) {
        path << " L " << to.x << ' ' << to.y;
        return;
    }
    // Local (t, h) coordinates: t along the edge, h across it, both in edge lengths.
    const Vec across{-along.y * tab, along.x * tab};
    const auto point = [&](double t, double h) {
        path << ' ' << from.x + along.x * t + across.x * h << ' '
             << from.y + along.y * t + across.y * h;
    };
    path << " L";
    point(0.37, 0);
    path << " C";
    point(0.44, 0);
    point(0.42, 0.08);
    point(0.38, 0.14);
    path << " C";
    point(0.32, 0.25);
    point(0.41, 0.32);
    point(0.50, 0.32);
    path << " C";
    point(0.59, 0.32);
    point(0.68, 0.25);
    point(0.62, 0.14);
    path << " C";
    point(0.58, 0.08);
    point(0.56, 0);
    point(0.63, 0);
    path << " L " << to.x << ' ' << to.y;
}

}  // namespace

std::vector<std::string> jigsawGrid(double width, double height, int columns, int rows,
                                    unsigned seed) {
    uint32_t state = seed * 2654435761u + 1u;
    const auto nextSide = [&] {
        state = state * 1664525u + 1013904223u;
        return (state >> 16) & 1u ? 1 : -1;
    };
    // The side of each inner vertical edge (right of cell c) and horizontal edge (below row r).
    std::vector<int> vertical(static_cast<std::size_t>(std::max(columns - 1, 0)) * rows);
    std::vector<int> horizontal(static_cast<std::size_t>(columns) * std::max(rows - 1, 0));
    for (int& side : vertical)
        side = nextSide();
    for (int& side : horizontal)
        side = nextSide();
    const double cw = width / columns, ch = height / rows;
    std::vector<std::string> paths;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const Vec topLeft{c * cw, r * ch}, topRight{(c + 1) * cw, r * ch};
            const Vec bottomRight{(c + 1) * cw, (r + 1) * ch}, bottomLeft{c * cw, (r + 1) * ch};
            const int top = r > 0 ? horizontal[static_cast<std::size_t>(r - 1) * columns + c] : 0;
            const int right =
                c < columns - 1 ? vertical[static_cast<std::size_t>(r) * (columns - 1) + c] : 0;
            const int bottom =
                r < rows - 1 ? horizontal[static_cast<std::size_t>(r) * columns + c] : 0;
            const int left =
                c > 0 ? vertical[static_cast<std::size_t>(r) * (columns - 1) + c - 1] : 0;
            // Clockwise round the cell. A shared edge runs the other way in the neighbour,
            // so the neighbour's knob sign is flipped to keep it on the same side.
            std::ostringstream path;
            path << "M " << topLeft.x << ' ' << topLeft.y;
            appendEdge(path, topLeft, topRight, top);
            appendEdge(path, topRight, bottomRight, right);
            appendEdge(path, bottomRight, bottomLeft, -bottom);
            appendEdge(path, bottomLeft, topLeft, -left);
            path << " Z";
            paths.push_back(path.str());
        }
    }
    return paths;
}

std::vector<Piece> cutPicture(const Raster& picture, const std::vector<std::string>& paths,
                              const std::string& transform) {
    const int w = picture.width(), h = picture.height();
    std::vector<int> labels(static_cast<std::size_t>(w) * h, kUnassigned);
    for (std::size_t piece = 0; piece < paths.size(); ++piece) {
        const Raster mask = pathMask(paths[piece], w, h, transform);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int& label = labels[static_cast<std::size_t>(y) * w + x];
                if (label == kUnassigned && mask.alpha(x, y) >= 128)
                    label = static_cast<int>(piece);
            }
        }
    }
    fillGaps(labels, w, h);

    std::vector<PixelRect> bounds(paths.size(), PixelRect{w, h, -1, -1});
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int label = labels[static_cast<std::size_t>(y) * w + x];
            if (label == kUnassigned || picture.alpha(x, y) == 0) continue;
            PixelRect& b = bounds[static_cast<std::size_t>(label)];
            // While collecting, width and height hold the right and bottom pixel.
            b.x = std::min(b.x, x);
            b.y = std::min(b.y, y);
            b.width = std::max(b.width, x);
            b.height = std::max(b.height, y);
        }
    }
    std::vector<Piece> pieces;
    for (std::size_t piece = 0; piece < paths.size(); ++piece) {
        const PixelRect& b = bounds[piece];
        if (b.width < 0) {
            throw std::runtime_error("cut path " + std::to_string(piece + 1) +
                                     " covers no visible part of the picture");
        }
        Piece result{Raster(b.width - b.x + 1, b.height - b.y + 1), b.x, b.y};
        for (int y = b.y; y <= b.height; ++y) {
            for (int x = b.x; x <= b.width; ++x) {
                if (labels[static_cast<std::size_t>(y) * w + x] == static_cast<int>(piece)) {
                    result.image.setPixel(x - b.x, y - b.y, picture.pixel(x, y));
                }
            }
        }
        pieces.push_back(std::move(result));
    }
    return pieces;
}

}  // namespace artkit
