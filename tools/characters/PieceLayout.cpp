#include "PieceLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>
#include <sstream>

#include "CharacterBackgrounds.h"
#include "game/character/CharacterCatalogue.h"

namespace characters {

namespace {

using jigsy::character::Screen;

constexpr double kScreenMargin = 4;  // points between a loose piece and the screen's edge

double overlap(const Box& a, const Box& b) {
    const double w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const double h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// Distance between the edges of two boxes (0 when they touch or overlap).
double gap(const Box& a, const Box& b) {
    const double dx = std::max({0.0, a.x - (b.x + b.width), b.x - (a.x + a.width)});
    const double dy = std::max({0.0, a.y - (b.y + b.height), b.y - (a.y + a.height)});
    return std::hypot(dx, dy);
}

struct ScreenLayout {
    Screen screen;
    double width;
    double height;
    double scale;  // image pixels per point
    Box backButton;
    Box startArea;  // where a loose piece's top-left corner may lie
    Box placeBounds;
    double step;
};

// Small back button frames (plate 120 x 100 pixels shown at the board's button scale), and
// the bounds the board's tables keep to.
const std::array<ScreenLayout, 3>& screenLayouts() {
    static const std::array<ScreenLayout, 3> layouts{{
        {Screen::Phone,
         480,
         320,
         2.0,
         {422, 6, 120 / 2.3, 100 / 2.3},
         {1.5, -4.5, 422, 272.5},
         {135.5, 21.93, 271.75, 222.68},
         1.0},
        {Screen::Phone4Inch,
         568,
         320,
         2.0,
         {506, 6, 120 / 2.06, 100 / 2.06},
         {4, -1, 502, 261.5},
         {180, 22.05, 311.91, 218.55},
         1.0},
        {Screen::Tablet,
         1024,
         768,
         1.0,
         {890, 18, 120, 100},
         {33.5, 19.5, 869.5, 632.5},
         {306.7, 112.32, 551.94, 493.19},
         2.0},
    }};
    return layouts;
}

double rounded(double value) {
    return std::round(value * 100.0) / 100.0;
}

std::string point(double x, double y) {
    std::ostringstream s;
    s << '{' << rounded(x) << ", " << rounded(y) << '}';
    return s.str();
}

// One greedy pass: the pieces in `order`, each where it overlaps least and keeps clearest of
// what is already there (clearance counts up to `clearanceCap` points).
std::vector<std::array<double, 2>> layOutInOrder(const std::vector<std::array<double, 2>>& sizes,
                                                 const std::vector<std::size_t>& order,
                                                 const std::vector<Box>& obstacles,
                                                 const std::vector<Box>& landmarks, const Box& area,
                                                 const Box& screen, std::array<double, 2> home,
                                                 double step, double clearanceCap) {
    const double homeX = home[0], homeY = home[1];
    std::vector<Box> placed;
    std::vector<std::array<double, 2>> corners(sizes.size());
    for (const std::size_t index : order) {
        const double w = sizes[index][0], h = sizes[index][1];
        // Wholly on the screen where the piece fits, and within the start area.
        const double left = std::max(area.x, screen.x), top = std::max(area.y, screen.y);
        const double right =
            std::max(left, std::min(area.x + area.width, screen.x + screen.width - w));
        const double bottom =
            std::max(top, std::min(area.y + area.height, screen.y + screen.height - h));
        double bestCost = std::numeric_limits<double>::max();
        Box best{left, top, w, h};
        for (double y = top; y <= bottom; y += step) {
            for (double x = left; x <= right; x += step) {
                const Box candidate{x, y, w, h};
                double cost = 0, clearance = clearanceCap;
                for (const Box& obstacle : obstacles) {
                    cost += 50 * overlap(candidate, obstacle);
                    clearance = std::min(clearance, gap(candidate, obstacle));
                }
                // Lying on a landmark costs less than lying on another piece.
                for (const Box& landmark : landmarks)
                    cost += 8 * overlap(candidate, landmark);
                for (const Box& other : placed) {
                    cost += 10 * overlap(candidate, other);
                    clearance = std::min(clearance, gap(candidate, other));
                }
                // Keeping off the screen's edges counts half as much as keeping off things.
                const double edges =
                    std::min({x - screen.x, y - screen.y, screen.x + screen.width - (x + w),
                              screen.y + screen.height - (y + h)});
                clearance = std::min(clearance, 2 * std::max(edges, 0.0));
                cost -= clearance;
                // Among equally clear places, the one nearer the character.
                cost += 0.01 * std::hypot(x + w / 2 - homeX, y + h / 2 - homeY);
                if (cost < bestCost) {
                    bestCost = cost;
                    best = candidate;
                }
            }
        }
        placed.push_back(best);
        corners[index] = {best.x, best.y};
    }
    return corners;
}

// What pieces laid at `corners` overlap: of each other and of the obstacles.
double overlapOf(const std::vector<std::array<double, 2>>& sizes,
                 const std::vector<std::array<double, 2>>& corners,
                 const std::vector<Box>& obstacles) {
    double total = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const Box piece{corners[i][0], corners[i][1], sizes[i][0], sizes[i][1]};
        for (const Box& obstacle : obstacles)
            total += overlap(piece, obstacle);
        for (std::size_t j = i + 1; j < sizes.size(); ++j)
            total += overlap(piece, {corners[j][0], corners[j][1], sizes[j][0], sizes[j][1]});
    }
    return total;
}

}  // namespace

std::vector<std::array<double, 2>> layOutLoosePieces(
    const std::vector<std::array<double, 2>>& sizes, const std::vector<Box>& obstacles,
    const std::vector<Box>& landmarks, const Box& area, const Box& screen,
    std::array<double, 2> home, double step) {
    // Big pieces first: they have the fewest places to go. Where that leaves pieces on top of
    // each other, the tallest or the widest first may pack better, and so may pieces that keep
    // less room between them.
    const auto sortedBy = [&](auto measure) {
        std::vector<std::size_t> order(sizes.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return measure(sizes[a]) > measure(sizes[b]);
        });
        return order;
    };
    const std::vector<std::vector<std::size_t>> orders{
        sortedBy([](const std::array<double, 2>& s) { return s[0] * s[1]; }),
        sortedBy([](const std::array<double, 2>& s) { return s[1]; }),
        sortedBy([](const std::array<double, 2>& s) { return s[0]; }),
    };
    std::vector<std::array<double, 2>> best;
    double bestOverlap = std::numeric_limits<double>::max();
    for (const double clearanceCap : {step * 24, step * 8, step * 3}) {
        for (const std::vector<std::size_t>& order : orders) {
            std::vector<std::array<double, 2>> corners = layOutInOrder(
                sizes, order, obstacles, landmarks, area, screen, home, step, clearanceCap);
            const double shared = overlapOf(sizes, corners, obstacles);
            if (shared < bestOverlap) {
                bestOverlap = shared;
                best = std::move(corners);
            }
            if (bestOverlap == 0) return best;
        }
    }
    return best;
}

std::vector<PieceRow> pieceRows(const std::vector<CharacterGeometry>& geometries,
                                const std::vector<CutSheet>& sheets,
                                std::vector<std::string>& warnings) {
    std::vector<PieceRow> rows;
    for (const auto& puzzle : jigsy::character::kCharacterPuzzles) {
        const CharacterGeometry& geometry = geometries.at(puzzle.number - 1);
        const CutSheet& sheet = sheets.at(puzzle.number - 1);
        const int count = puzzle.nrOfPieces;
        std::vector<PieceRow> puzzleRows(count);
        for (const ScreenLayout& layout : screenLayouts()) {
            const int s = static_cast<int>(layout.screen);
            const double placedScale = layout.scale * puzzle.holeScale[layout.screen];
            const auto centre = puzzle.silhouetteCentre[layout.screen];
            const Box silhouette{centre.x - geometry.width / placedScale / 2,
                                 centre.y - geometry.height / placedScale / 2,
                                 geometry.width / placedScale, geometry.height / placedScale};
            std::vector<std::array<double, 2>> sizes;
            for (int i = 0; i < count; ++i) {
                const PieceBox& piece = geometry.pieces.at(i);
                const double shrink = jigsy::character::pieceShrink(puzzle, i + 1, layout.screen);
                sizes.push_back({piece.width / (layout.scale * shrink),
                                 piece.height / (layout.scale * shrink)});
            }
            std::vector<std::array<double, 2>> corners;
            if (sheet.fixedCoordinates.empty()) {
                const Box margin{silhouette.x - 6, silhouette.y - 6, silhouette.width + 12,
                                 silhouette.height + 12};
                const Box& area = layout.startArea;
                std::vector<Box> obstacles{margin, layout.backButton};
                // Nor, where there is room, on the sun, a planet or a tree of the background,
                // where it would read as part of the picture.
                std::vector<Box> landmarks;
                for (const auto& [x, y, w, h] :
                     backgroundLandmarks(sheet.scene, static_cast<int>(layout.width * layout.scale),
                                         static_cast<int>(layout.height * layout.scale)))
                    landmarks.push_back(
                        {x / layout.scale, y / layout.scale, w / layout.scale, h / layout.scale});
                // A piece keeps a few points from the screen's edge, so a finger can take it.
                const Box screen{kScreenMargin, kScreenMargin, layout.width - 2 * kScreenMargin,
                                 layout.height - 2 * kScreenMargin};
                corners = layOutLoosePieces(sizes, obstacles, landmarks, area, screen,
                                            {centre.x, centre.y}, layout.step);
            }
            for (int i = 0; i < count; ++i) {
                const PieceBox& piece = geometry.pieces.at(i);
                double px = silhouette.x + piece.x / placedScale;
                double py = silhouette.y + piece.y / placedScale;
                double sx = 0, sy = 0;
                if (!sheet.fixedCoordinates.empty()) {
                    const FixedPieceCoordinates& fixed = sheet.fixedCoordinates.at(i);
                    sx = fixed.start[s][0];
                    sy = fixed.start[s][1];
                    px = fixed.place[s][0];
                    py = fixed.place[s][1];
                } else {
                    sx = corners[i][0];
                    sy = corners[i][1];
                }
                const Box& bounds = layout.placeBounds;
                if (px < bounds.x - 0.5 || py < bounds.y - 0.5 ||
                    px > bounds.x + bounds.width + 0.5 || py > bounds.y + bounds.height + 0.5) {
                    char text[160];
                    std::snprintf(text, sizeof text,
                                  "puzzle %d piece %d: place (%.2f, %.2f) outside the bounds "
                                  "on screen %d",
                                  puzzle.number, i + 1, px, py, s);
                    warnings.emplace_back(text);
                }
                puzzleRows[i].puzzle = puzzle.number;
                puzzleRows[i].piece = i + 1;
                puzzleRows[i].start[s] = {rounded(sx), rounded(sy)};
                puzzleRows[i].place[s] = {rounded(px), rounded(py)};
            }
        }
        rows.insert(rows.end(), puzzleRows.begin(), puzzleRows.end());
    }
    return rows;
}

std::string pieceTable(const std::vector<PieceRow>& rows) {
    std::ostringstream table;
    table << "// Generated by tools/characters from assets/art/characters: do not edit.\n"
          << "// {puzzle, piece, start {phone, 4-inch phone, tablet}, place {...}}\n";
    const auto points = [](const std::array<std::array<double, 2>, 3>& list) {
        return '{' + point(list[0][0], list[0][1]) + ", " + point(list[1][0], list[1][1]) + ", " +
               point(list[2][0], list[2][1]) + '}';
    };
    for (const PieceRow& row : rows)
        table << '{' << row.puzzle << ", " << row.piece << ", " << points(row.start) << ", "
              << points(row.place) << "},\n";
    return table.str();
}

}  // namespace characters
