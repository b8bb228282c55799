// The character artwork as the build drew it: every piece laid at its origin rebuilds the
// full-colour picture pixel for pixel, the silhouettes match it in size, and the board's
// checked-in coordinate table is the one the art produces.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CharacterArt.h"
#include "CutSheet.h"
#include "artkit/Png.h"
#include "artkit/Raster.h"
#include "game/character/CharacterCatalogue.h"
#include "game/character/CharacterPieceTable.h"

namespace {

namespace fs = std::filesystem;
using namespace jigsy::character;

const fs::path kResources = JIGSY_RESOURCE_DIR;
const fs::path kSources = fs::path(JIGSY_SOURCE_DIR) / "assets/art/characters";

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class CharacterArtTest : public testing::TestWithParam<int> {};

TEST_P(CharacterArtTest, PiecesAtTheirOriginsRebuildThePicture) {
    const CharacterPuzzle& puzzle = characterPuzzle(GetParam());
    const artkit::Raster picture = artkit::readPng(kResources / fullColourImage(puzzle));
    const characters::CutPicture cut = characters::cutCharacter(
        picture, characters::CutSheet::load(characters::cutSheetPath(kSources, puzzle.number)));
    ASSERT_EQ(static_cast<int>(cut.pictures.size()), puzzle.nrOfPieces);

    artkit::Raster rebuilt(picture.width(), picture.height());
    for (int piece = 1; piece <= puzzle.nrOfPieces; ++piece) {
        const artkit::Raster file = artkit::readPng(kResources / pieceImage(puzzle, piece));
        // The shipped piece is the one cut here, so its box is the piece's place.
        ASSERT_EQ(file, cut.pictures[piece - 1]) << pieceImage(puzzle, piece);
        const characters::PieceBox& box = cut.boxes[piece - 1];
        EXPECT_GT(artkit::opaqueBounds(file).width, 0) << "piece " << piece << " is empty";
        artkit::drawOver(rebuilt, file, box.x, box.y);
    }
    // Drawing over clear pixels keeps each piece's pixels exactly, so any overlap of two
    // pieces or any pixel left out would show here.
    EXPECT_TRUE(rebuilt == picture) << fullColourImage(puzzle);
}

TEST_P(CharacterArtTest, SilhouettesHaveThePictureSize) {
    const CharacterPuzzle& puzzle = characterPuzzle(GetParam());
    const artkit::Raster picture = artkit::readPng(kResources / fullColourImage(puzzle));
    for (const bool thin : {true, false}) {
        const artkit::Raster shape = artkit::readPng(kResources / silhouetteImage(puzzle, thin));
        EXPECT_EQ(shape.width(), picture.width());
        EXPECT_EQ(shape.height(), picture.height());
        EXPECT_EQ(artkit::opaqueBounds(shape), artkit::opaqueBounds(picture));
    }
}

INSTANTIATE_TEST_SUITE_P(AllPuzzles, CharacterArtTest, testing::Range(1, kPuzzleCount + 1));

TEST(CharacterArtTable, CheckedInTableIsTheOneTheArtGives) {
    const std::string generated = readText(JIGSY_CHARACTER_TABLE);
    ASSERT_FALSE(generated.empty());
    EXPECT_EQ(readText(fs::path(JIGSY_SOURCE_DIR) /
                       "src/game/character/generated/CharacterPieceTable.inc"),
              generated)
        << "run: cmake --build <build> --target characters_update_table";
}

// The deer's coordinates are fixed by hand; its pieces are cut so that each picture starts
// where those coordinates put it on the tablet, within the rounding to whole pixels.
TEST(CharacterArtTable, DeerPiecesStartWhereItsCoordinatesPlaceThem) {
    const CharacterPuzzle& deer = characterPuzzle(1);
    const artkit::Raster picture = artkit::readPng(kResources / fullColourImage(deer));
    const double left = deer.silhouetteCentre.tablet.x - picture.width() / 2.0;
    const double top = deer.silhouetteCentre.tablet.y - picture.height() / 2.0;
    const characters::CutPicture cut = characters::cutCharacter(
        picture, characters::CutSheet::load(characters::cutSheetPath(kSources, 1)));
    for (int piece = 1; piece <= deer.nrOfPieces; ++piece) {
        const ScreenPoint place = pieceCoordinates(1, piece).place.tablet;
        EXPECT_NEAR(cut.boxes[piece - 1].x, place.x - left, 0.5) << "piece " << piece;
        EXPECT_NEAR(cut.boxes[piece - 1].y, place.y - top, 0.5) << "piece " << piece;
    }
}

}  // namespace
