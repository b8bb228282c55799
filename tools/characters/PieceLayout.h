#pragma once

#include <array>
#include <string>
#include <vector>

#include "CharacterArt.h"
#include "CutSheet.h"

namespace characters {

struct Box {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// Lays loose pieces (their start sizes, in order) on a screen beside the obstacles (the
// silhouette, the back button): each piece goes where it overlaps nothing if it can, and
// otherwise where it overlaps least, keeping clear of its neighbours so the pieces read as
// separate things; it keeps off the landmarks (the sun, a tree) where there is room, as
// lying on one costs less than lying on another piece. Every top-left corner lies within
// `area`, and every piece wholly on `screen` where it fits; of equally good places the one
// nearest `home` wins. Candidates are tried `step` points apart. Returns the corners.
std::vector<std::array<double, 2>> layOutLoosePieces(
    const std::vector<std::array<double, 2>>& sizes, const std::vector<Box>& obstacles,
    const std::vector<Box>& landmarks, const Box& area, const Box& screen,
    std::array<double, 2> home, double step);

// Board coordinates of one piece: top-left corners in points, loose and placed, per screen
// (phone, 4-inch phone, tablet).
struct PieceRow {
    int puzzle = 0;
    int piece = 0;
    std::array<std::array<double, 2>, 3> start{};
    std::array<std::array<double, 2>, 3> place{};
};

// Coordinates of every piece of every puzzle on every screen. `geometries` and `sheets` are
// indexed by puzzle - 1. Places outside the bounds the board keeps to are reported in
// `warnings`.
std::vector<PieceRow> pieceRows(const std::vector<CharacterGeometry>& geometries,
                                const std::vector<CutSheet>& sheets,
                                std::vector<std::string>& warnings);

// The rows as the C++ table the catalogue compiles in.
std::string pieceTable(const std::vector<PieceRow>& rows);

}  // namespace characters
