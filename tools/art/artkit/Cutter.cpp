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

// A semi-transparent pixel (an antialiased edge) with no opaque pixel of its own piece within
// two pixels goes with the nearest opaque pixel instead, so that a cut running along an
// outline leaves no faint fringe on the piece across the cut.
void attachFaintPixels(std::vector<int>& labels, const Raster& picture) {
    const int width = picture.width(), height = picture.height();
    const auto index = [&](int x, int y) { return static_cast<std::size_t>(y) * width + x; };
    const auto stranded = [&](int x, int y) {
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (dx * dx + dy * dy > 4 || nx < 0 || ny < 0 || nx >= width || ny >= height)
                    continue;
                if (picture.alpha(nx, ny) >= 128 && labels[index(nx, ny)] == labels[index(x, y)])
                    return false;
            }
        }
        return true;
    };
    // The label of the nearest opaque pixel, spread over the visible pixels.
    std::vector<int> nearest(labels.size(), kUnassigned);
    std::deque<std::size_t> queue;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (picture.alpha(x, y) < 128) continue;
            nearest[index(x, y)] = labels[index(x, y)];
            queue.push_back(index(x, y));
        }
    }
    while (!queue.empty()) {
        const std::size_t i = queue.front();
        queue.pop_front();
        const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                const std::size_t n = index(nx, ny);
                if (nearest[n] != kUnassigned || picture.alpha(nx, ny) == 0) continue;
                nearest[n] = nearest[i];
                queue.push_back(n);
            }
        }
    }
    std::vector<std::size_t> moves;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int alpha = picture.alpha(x, y);
            if (alpha == 0 || alpha >= 128 || nearest[index(x, y)] == kUnassigned) continue;
            if (stranded(x, y)) moves.push_back(index(x, y));
        }
    }
    for (const std::size_t i : moves)
        labels[i] = nearest[i];
}

// A part of a piece cut off from the rest of it (the tip of an outline a cut path clips, a
// speck between two paths) joins the piece it touches most, so each piece is one shape.
// Returns whether anything moved.
bool mergeStrayParts(std::vector<int>& labels, const Raster& picture, int pieceCount) {
    const int width = picture.width(), height = picture.height();
    const auto visible = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height && picture.alpha(x, y) != 0;
    };
    std::vector<int> component(labels.size(), -1);
    std::vector<std::vector<std::size_t>> parts;
    std::vector<int> partLabel;
    for (std::size_t start = 0; start < labels.size(); ++start) {
        const int sx = static_cast<int>(start % width), sy = static_cast<int>(start / width);
        if (component[start] >= 0 || !visible(sx, sy)) continue;
        const int id = static_cast<int>(parts.size());
        parts.emplace_back();
        partLabel.push_back(labels[start]);
        std::vector<std::size_t> stack{start};
        component[start] = id;
        while (!stack.empty()) {
            const std::size_t i = stack.back();
            stack.pop_back();
            parts.back().push_back(i);
            const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (!visible(x + dx, y + dy)) continue;
                    const std::size_t n = static_cast<std::size_t>(y + dy) * width + x + dx;
                    if (component[n] >= 0 || labels[n] != labels[start]) continue;
                    component[n] = id;
                    stack.push_back(n);
                }
            }
        }
    }
    std::vector<std::size_t> largest(static_cast<std::size_t>(pieceCount), 0);
    std::vector<int> largestPart(static_cast<std::size_t>(pieceCount), -1);
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const auto label = static_cast<std::size_t>(partLabel[p]);
        if (parts[p].size() > largest[label]) {
            largest[label] = parts[p].size();
            largestPart[label] = static_cast<int>(p);
        }
    }
    bool moved = false;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        if (largestPart[static_cast<std::size_t>(partLabel[p])] == static_cast<int>(p)) continue;
        std::vector<int> contact(static_cast<std::size_t>(pieceCount), 0);
        for (const std::size_t i : parts[p]) {
            const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (!visible(x + dx, y + dy)) continue;
                    const int other = labels[static_cast<std::size_t>(y + dy) * width + x + dx];
                    if (other != partLabel[p]) ++contact[static_cast<std::size_t>(other)];
                }
            }
        }
        const auto best = std::max_element(contact.begin(), contact.end());
        if (*best == 0) continue;  // a part of the drawing on its own: nothing to join
        const int target = static_cast<int>(best - contact.begin());
        for (const std::size_t i : parts[p])
            labels[i] = target;
        moved = true;
    }
    return moved;
}

// Which pixels are visible and within `reach` pixels (8-connected steps through opaque
// pixels) of `piece`: where a piece reaches under its smaller neighbours, so that placed pieces
// drawn scaled and at fractions of a pixel meet without a light seam. One side of each cut is
// enough, whichever piece lies on top; the larger one reaches, so the small pieces keep their
// shape and the band is carried by a big body.
// With a fixed corner, the piece reaches under every neighbour, but not past its corner.
std::vector<bool> grownPiece(const std::vector<int>& labels, const Raster& picture, int piece,
                             int reach, const std::vector<long>& areas, const Corner* corner) {
    const auto mayTake = [&](int other, int x, int y) {
        if (corner) return x >= corner->x && y >= corner->y;
        const auto a = areas[static_cast<std::size_t>(other)];
        const auto mine = areas[static_cast<std::size_t>(piece)];
        return a < mine || (a == mine && other > piece);
    };
    const int width = picture.width(), height = picture.height();
    std::vector<int> steps(labels.size(), -1);
    std::deque<std::size_t> queue;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (labels[i] != piece) continue;
        const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
        if (picture.alpha(x, y) == 0) continue;
        steps[i] = 0;
        queue.push_back(i);
    }
    while (!queue.empty()) {
        const std::size_t i = queue.front();
        queue.pop_front();
        if (steps[i] >= reach) continue;
        const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                const std::size_t n = static_cast<std::size_t>(ny) * width + nx;
                // Only under fully opaque pixels, where drawing the same pixel twice changes
                // nothing.
                if (steps[n] >= 0 || picture.alpha(nx, ny) != 255 || !mayTake(labels[n], nx, ny))
                    continue;
                steps[n] = steps[i] + 1;
                queue.push_back(n);
            }
        }
    }
    std::vector<bool> grown(labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i)
        grown[i] = steps[i] >= 0;
    return grown;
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
                              const std::string& transform, int overlap,
                              const std::vector<Corner>& corners) {
    if (!corners.empty() && corners.size() != paths.size())
        throw std::invalid_argument("one fixed corner per cut path");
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
    if (!labels.empty() && labels.front() != kUnassigned) {
        attachFaintPixels(labels, picture);
        for (int pass = 0; pass < 4; ++pass) {
            if (!mergeStrayParts(labels, picture, static_cast<int>(paths.size()))) break;
        }
    }

    std::vector<long> areas(paths.size(), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int label = labels[static_cast<std::size_t>(y) * w + x];
            if (label != kUnassigned && picture.alpha(x, y) != 0)
                ++areas[static_cast<std::size_t>(label)];
        }
    }
    std::vector<Piece> pieces;
    for (std::size_t piece = 0; piece < paths.size(); ++piece) {
        const std::vector<bool> mine =
            grownPiece(labels, picture, static_cast<int>(piece), std::max(overlap, 0), areas,
                       corners.empty() ? nullptr : &corners[piece]);
        PixelRect b{w, h, -1, -1};  // while collecting, width and height hold the far pixel
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (!mine[static_cast<std::size_t>(y) * w + x]) continue;
                b.x = std::min(b.x, x);
                b.y = std::min(b.y, y);
                b.width = std::max(b.width, x);
                b.height = std::max(b.height, y);
            }
        }
        if (b.width < 0) {
            throw std::runtime_error("cut path " + std::to_string(piece + 1) +
                                     " covers no visible part of the picture");
        }
        Piece result{Raster(b.width - b.x + 1, b.height - b.y + 1), b.x, b.y};
        for (int y = b.y; y <= b.height; ++y) {
            for (int x = b.x; x <= b.width; ++x) {
                if (mine[static_cast<std::size_t>(y) * w + x])
                    result.image.setPixel(x - b.x, y - b.y, picture.pixel(x, y));
            }
        }
        pieces.push_back(std::move(result));
    }
    return pieces;
}

}  // namespace artkit
