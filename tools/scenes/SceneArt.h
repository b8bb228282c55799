#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "artkit/Raster.h"
#include "artkit/Svg.h"
#include "game/scene/SceneCatalogue.h"

namespace scenes {

// The drawing of one scene: `NN-<name>.svg`, root id "scene", a canvas of 1136 x 768 with
// the group
// "backdrop" drawn in canvas pixels and one group "pieceN" per piece, each drawn in its own
// box from (0, 0) to the piece's picture size. The shared symbols of parts.svg are added
// to its definitions, so every scene can <use> them.
class SceneDrawing {
public:
    SceneDrawing(const jigsy::scene::Scene& scene, const std::filesystem::path& sourceFolder);

    static std::filesystem::path svgPath(const jigsy::scene::Scene& scene,
                                         const std::filesystem::path& sourceFolder);

    // The scenery behind the holes as one screen shows it (its window of the canvas).
    artkit::Raster background(jigsy::scene::Screen screen) const;
    // The object of piece `pieceId` as it sits in the scene, at its picture size.
    artkit::Raster placed(int pieceId) const;
    // The whole scene with every piece in place, as the iPad shows it, as an <svg> element
    // filling the box (x, y, width, height) of another picture.
    std::string finishedSceneSvg(double x, double y, double width, double height) const;

    // Transparent pixels kept around every object's drawing inside its picture.
    static constexpr double kPictureMargin = 3;

private:
    // Shrinks (and, if need be, slides) the drawing of piece `id` so that it keeps
    // kPictureMargin pixels inside its picture: no object is cut flat by its picture's edge.
    void fitIntoPicture(int id);
    // A copy showing only the group `id`.
    artkit::SvgDocument only(const std::string& id) const;

    const jigsy::scene::Scene& scene_;
    artkit::SvgDocument document_;
};

// The hole of a piece: its shape darkened, outlined, with an inner shadow (pale on the
// night-sky scenes).
artkit::Raster holeOf(const artkit::Raster& placed, bool onNightSky);
// The scenes drawn on a night sky.
bool isNightScene(const jigsy::scene::Scene& scene);
// The loose piece: the object with a cream border, kLooseBorder pixels on every side.
artkit::Raster looseOf(const artkit::Raster& placed);
// The selection icon: the finished scene in a rounded frame of the scene's back colour.
artkit::Raster menuIcon(const jigsy::scene::Scene& scene, const SceneDrawing& drawing);

}  // namespace scenes
