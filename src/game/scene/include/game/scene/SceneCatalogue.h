#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/board/Screen.h"

namespace jigsy::scene {

using board::PerScreen;
using board::Screen;

inline constexpr int kSceneCount = 19;

struct ScenePoint {
    double x = 0;
    double y = 0;
};

// Every scene is drawn once on a canvas of 1136 x 768 pixels; each screen shows a window of
// it at one canvas pixel per image pixel (the iPad x 56-1080, the 568-point phone y 64-704,
// the 480-point phone x 88-1048 and y 64-704). A piece's hole is laid where its object sits
// on that canvas, so the holes follow the artwork on every screen.
inline constexpr int kCanvasWidth = 1136;
inline constexpr int kCanvasHeight = 768;
struct CanvasWindow {
    double x;
    double y;
    int width;
    int height;
};
CanvasWindow canvasWindow(Screen screen);
// Canvas pixels per point: 2 on phones, 1 on the iPad.
double canvasPixelsPerPoint(Screen screen);

// The cream border round a loose piece's picture, in pixels on every side.
inline constexpr int kLooseBorder = 6;

// One piece as it is laid out on each screen.
struct ScenePiece {
    std::string_view sound;  // played when placed and when a placed piece is tapped
    int width = 0;           // placed and hole pictures, pixels
    int height = 0;
    ScenePoint canvasCentre;  // where the object sits in the scene's drawing
    PerScreen<double> looseDivisor;
    PerScreen<double> holeSizeFactor;
    PerScreen<ScenePoint> start;  // top-left of the loose piece, points
    PerScreen<ScenePoint> hole;   // top-left of the hole, points

    int looseWidth() const { return width + 2 * kLooseBorder; }
    int looseHeight() const { return height + 2 * kLooseBorder; }
};

// Everything that tells one scene from another.
struct Scene {
    int number = 0;
    std::string_view name;        // the scene's drawing: "NN-<name>.svg"
    std::string_view backColour;  // names both back button pictures
    // Centre of the big back button on each screen.
    PerScreen<ScenePoint> bigBackButtonCentre;
    // Divisor of the big back button's picture on each screen, besides the scale factor.
    PerScreen<double> bigBackButtonDivisor;
    std::vector<ScenePiece> pieces;

    int nrOfPieces() const { return static_cast<int>(pieces.size()); }
};

// The nineteen scenes, scene 1 first.
const std::vector<Scene>& scenes();
// Scene `number` (1 to 19), or nullptr for any other number.
const Scene* findScene(int number);

// Resource names.
std::string backgroundImage(int scene);                // "1_puzzle%d_background.png"
std::string loosePieceImage(int scene, int pieceId);   // "1_puzzle%d_piece_0%d.png"
std::string placedPieceImage(int scene, int pieceId);  // "1_puzzle%d_piece_%d.png"
std::string holeImage(int scene, int pieceId);         // "1_puzzle%d_hole_%d.png"
std::string menuIconImage(int scene);                  // "1_menuicon_puzzle%d.png"

// The ranges every loose piece's and hole's origin keeps on each screen.
struct OriginRange {
    double minX, maxX, minY, maxY;
    bool contains(ScenePoint p) const {
        return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY;
    }
};
OriginRange startRange(Screen screen);
OriginRange holeRange(Screen screen);

}  // namespace jigsy::scene
