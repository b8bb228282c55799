/*
 * Reads the scene pictures from the resource folder and checks them against the catalogue's
 * numbers, without opening a board. Backgrounds are compared with each screen's canvas window, a
 * piece's placed, hole and loose pictures with its catalogue sizes, and the placed and hole
 * pictures with each other, pixel by pixel.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "artkit/Png.h"
#include "game/scene/SceneCatalogue.h"

namespace jigsy::scene {
namespace {

namespace fs = std::filesystem;

artkit::Raster picture(const std::string& name) {
    return artkit::readPng(fs::path(JIGSY_RESOURCE_DIR) / name);
}

// Every picture has the size the board lays it out with, and each hole has exactly its
// object's shape, so a placed piece fills its hole on every screen.
TEST(SceneArt, PiecesHolesAndBackgroundsHaveTheirLayoutSizes) {
    for (const Scene& scene : scenes()) {
        SCOPED_TRACE(scene.number);
        for (const char* prefix : {"iphone_", "iphone5_", "ipad_"}) {
            const artkit::Raster bg = picture(prefix + backgroundImage(scene.number));
            const Screen screen = std::string(prefix) == "ipad_"      ? Screen::Tablet
                                  : std::string(prefix) == "iphone5_" ? Screen::Phone4Inch
                                                                      : Screen::Phone;
            EXPECT_EQ(bg.width(), canvasWindow(screen).width);
            EXPECT_EQ(bg.height(), canvasWindow(screen).height);
        }
        for (int id = 1; id <= scene.nrOfPieces(); ++id) {
            // Picture ids count from 1 and the vector from 0, so id 1 reads pieces[0].
            const ScenePiece& p = scene.pieces[static_cast<std::size_t>(id - 1)];
            const artkit::Raster placed = picture(placedPieceImage(scene.number, id));
            const artkit::Raster hole = picture(holeImage(scene.number, id));
            const artkit::Raster loose = picture(loosePieceImage(scene.number, id));
            // These four are ASSERTs because the pixel loop below reads p.width by p.height pixels
            // from both pictures.
            ASSERT_EQ(placed.width(), p.width);
            ASSERT_EQ(placed.height(), p.height);
            ASSERT_EQ(hole.width(), p.width);
            ASSERT_EQ(hole.height(), p.height);
            EXPECT_EQ(loose.width(), p.looseWidth());
            EXPECT_EQ(loose.height(), p.looseHeight());
            int covered = 0, mismatched = 0;
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x) {
                    if (placed.alpha(x, y) > 0) ++covered;
                    // Alpha above 0 counts as covered, however faint, so soft edges must match
                    // too. A pixel set in just one of the two pictures is a mismatch, whichever
                    // one it is.
                    if ((placed.alpha(x, y) > 0) != (hole.alpha(x, y) > 0)) ++mismatched;
                }
            // A real drawing, filling a good part of its box.
            EXPECT_GT(covered, p.width * p.height / 5);
            EXPECT_EQ(mismatched, 0);
        }
        EXPECT_EQ(picture(menuIconImage(scene.number)).width(), 600);
    }
}

}  // namespace
}  // namespace jigsy::scene
