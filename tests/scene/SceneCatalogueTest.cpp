/*
 * Pins the scene catalogue to literal values, so a changed number, colour or file name shows up as
 * a failing row. The tests look scenes up by number through findScene, or walk scenes(), and read
 * each piece's sound, divisors, factors and origins, most of them per screen. Tables hold the
 * expected values. Sweeps over the whole catalogue then check what must hold for pieces that no
 * table lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scene/SceneCatalogue.h"
#include "game/scene/SceneResources.h"

namespace jigsy::scene {
namespace {

// The sweeps below index per-screen values with these, so a screen left out here goes unchecked by
// them.
constexpr Screen kScreens[] = {Screen::Phone, Screen::Phone4Inch, Screen::Tablet};

// Piece ids count from 1 while the vector counts from 0, so id 4 reads index 3. The scene must
// exist, as the result of findScene is used without a null check; an id past the end makes at()
// throw, which fails the test.
const ScenePiece& piece(int scene, int id) {
    return findScene(scene)->pieces.at(static_cast<std::size_t>(id - 1));
}

TEST(SceneCatalogue, SceneNumbersOutsideOneToNineteenHaveNoScene) {
    // 0 and 20 are the nearest numbers on either side of the valid range, where an off-by-one in
    // the lookup would show.
    EXPECT_EQ(findScene(0), nullptr);
    EXPECT_EQ(findScene(20), nullptr);
    for (int n = 1; n <= kSceneCount; ++n)
        EXPECT_EQ(findScene(n)->number, n);
}

TEST(SceneCatalogue, PieceCountsAndBackColours) {
    struct Row {
        int pieces;
        const char* colour;
    };
    // Rows carry no scene number: the position is the number, so scene 7 reads rows[6], six pieces
    // on red. Keep them in scene order, with one row for each scene up to kSceneCount, or the loop
    // below reads past the end.
    const Row rows[] = {{4, "red"},       {4, "lightblue"}, {5, "red"},       {4, "lightred"},
                        {4, "green"},     {3, "lightpink"}, {6, "red"},       {3, "darkgrey"},
                        {5, "purple"},    {3, "lightpink"}, {3, "lightblue"}, {5, "green"},
                        {4, "darkblue"},  {3, "darkblue"},  {4, "lightpink"}, {4, "grey"},
                        {3, "lightblue"}, {4, "darkblue"},  {5, "turqouise"}};
    for (int n = 1; n <= kSceneCount; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(findScene(n)->nrOfPieces(), rows[n - 1].pieces);
        EXPECT_EQ(findScene(n)->backColour, rows[n - 1].colour);
    }
}

TEST(SceneCatalogue, SoundsInPieceOrder) {
    struct Row {
        int scene;
        int piece;
        const char* sound;
    };
    // The number in a file name is not always the scene's: scene 5 plays a puzzle18 sound and
    // scene 12 a puzzle11 one. The names therefore have to be spelled out and can't be built from
    // the scene number.
    const Row rows[] = {{1, 1, "puzzle1_flying.mp3"},
                        {1, 4, "puzzle1_birdish2.mp3"},
                        {2, 4, "puzzle2_spaceship1.mp3"},
                        {3, 5, "puzzle3_ooo.mp3"},
                        {5, 1, "puzzle18_monster2.mp3"},
                        {6, 2, "eat_big1.mp3"},
                        {7, 6, "puzzle7_propeller_airplane.mp3"},
                        {8, 2, "puzzle8_digger.mp3"},
                        {10, 1, "puzzle10_cow2.mp3"},
                        {12, 2, "puzzle11_yoho.mp3"},
                        {13, 1, "zorbi_oops1.mp3"},
                        {14, 3, "knockmonster_oh2.mp3"},
                        {15, 2, "puzzle12_snake.mp3"},
                        {16, 1, "puzzle16_robot_voice.mp3"},
                        {17, 3, "puzzle17_tractor.mp3"},
                        {18, 4, "puzzle18_monster_sad.mp3"},
                        {19, 5, "puzzle19_cat.mp3"}};
    for (const Row& row : rows)
        EXPECT_EQ(piece(row.scene, row.piece).sound, row.sound);
}

TEST(SceneCatalogue, LooseDivisorsAndHoleSizeFactors) {
    struct Row {
        int scene;
        int piece;
        double phone, phone4Inch, tablet, s;
    };
    // Where s is 1.15 the divisors are multiples of it: 1.38 is 1.2 x 1.15, 1.4835 is 1.29 x 1.15
    // and 1.495 is 1.3 x 1.15. A change to such a factor probably concerns its divisors too.
    const Row rows[] = {{1, 3, 1.1, 1.1, 1.11, 1},         {2, 1, 1.02, 1.02, 1.1, 1},
                        {4, 1, 1.82, 1.75, 1.75, 1},       {4, 2, 1.55, 1.45, 1.45, 1},
                        {5, 2, 1.15, 1.07, 1.13, 1},       {6, 1, 1.32, 1.32, 1.32, 1},
                        {6, 3, 1.1, 1.05, 1.1, 1},         {7, 5, 1.17, 1.17, 1.28, 1},
                        {10, 2, 1.05, 1.05, 1.05, 1},      {12, 5, 1.28, 1.28, 1.28, 1},
                        {12, 1, 1.04, 1.04, 1.08, 1},      {13, 4, 1.08, 1.04, 1.09, 1},
                        {14, 2, 1.38, 1.38, 1.4835, 1.15}, {15, 3, 1.4375, 1.4375, 1.495, 1.15},
                        {16, 1, 1.34, 1.34, 1.34, 1},      {19, 4, 1.24, 1.15, 1.24, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.scene) + "/" + std::to_string(row.piece));
        const ScenePiece& p = piece(row.scene, row.piece);
        // The comparison allows a few units in the last place, so a divisor calculated as a
        // product still matches its decimal literal.
        EXPECT_DOUBLE_EQ(p.looseDivisor.phone, row.phone);
        EXPECT_DOUBLE_EQ(p.looseDivisor.phone4Inch, row.phone4Inch);
        EXPECT_DOUBLE_EQ(p.looseDivisor.tablet, row.tablet);
        // One s stands for all three screens, which is why a piece whose factor differs by screen
        // can't be a row and is checked after the loop.
        for (Screen screen : kScreens)
            EXPECT_DOUBLE_EQ(p.holeSizeFactor[screen], row.s);
    }
    // The space scene's second piece is drawn larger than its picture on phones only.
    EXPECT_DOUBLE_EQ(piece(2, 2).holeSizeFactor.phone, 0.96);
    EXPECT_DOUBLE_EQ(piece(2, 2).holeSizeFactor.phone4Inch, 0.94);
    EXPECT_DOUBLE_EQ(piece(2, 2).holeSizeFactor.tablet, 1);
}

TEST(SceneCatalogue, BigBackButtonCentresAndDivisors) {
    for (int n = 1; n <= kSceneCount; ++n) {
        SCOPED_TRACE(n);
        const Scene& s = *findScene(n);
        // Scenes 5 and 6 are the exceptions, and not on the same screens: scene 6 has its own x on
        // the narrower phone (66) but shares 88 with the rest on the wider one.
        const double x480 = n == 5 ? 70 : n == 6 ? 66 : 81;
        const double x568 = n == 5 ? 100 : 88;
        EXPECT_EQ(s.bigBackButtonCentre.phone.x, x480);
        EXPECT_EQ(s.bigBackButtonCentre.phone4Inch.x, x568);
        EXPECT_EQ(s.bigBackButtonCentre.phone.y, 160);
        // The exceptions differ per screen here as well. Scene 6 expects 1.1, 1.0 and 1.09, scene
        // 5 expects 1.1, 1.05 and 1.1, so the three conditions can't be merged.
        EXPECT_DOUBLE_EQ(s.bigBackButtonDivisor.phone, n == 5 || n == 6 ? 1.1 : 1.09);
        EXPECT_DOUBLE_EQ(s.bigBackButtonDivisor.phone4Inch, n == 5 ? 1.05 : n == 6 ? 1.0 : 1.04);
        EXPECT_DOUBLE_EQ(s.bigBackButtonDivisor.tablet, n == 5 ? 1.1 : 1.09);
    }
}

TEST(SceneCatalogue, GivenOriginsAreExact) {
    struct Row {
        int scene, piece;
        Screen screen;
        ScenePoint start, hole;
    };
    // Each coordinate is a whole or a half number, which binary floating point holds exactly, so
    // the checks below can use plain equality without a tolerance.
    const Row rows[] = {
        {1, 1, Screen::Phone, {20.5, 232}, {190, 59}},
        {1, 1, Screen::Phone4Inch, {24.5, 231}, {236.5, 58}},
        {1, 1, Screen::Tablet, {41, 577}, {390, 149}},
        {1, 2, Screen::Phone, {9, 78}, {177, 173.5}},
        {1, 2, Screen::Phone4Inch, {13, 81}, {208.5, 173.5}},
        {1, 2, Screen::Tablet, {63, 216}, {330, 411}},
        {1, 3, Screen::Phone, {64, 8.5}, {267, 171.5}},
        {1, 3, Screen::Phone4Inch, {73.5, 10}, {316.5, 170}},
        {1, 3, Screen::Tablet, {54, 28}, {536, 405}},
        {1, 4, Screen::Phone, {66.5, 158}, {366.5, 178.5}},
        {1, 4, Screen::Phone4Inch, {79.5, 159.5}, {435.5, 178}},
        {1, 4, Screen::Tablet, {54, 410}, {773, 423}},
        {14, 1, Screen::Phone, {24.5, 121}, {251, 29}},
        {14, 1, Screen::Tablet, {37.5, 315}, {511, 124}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.scene) + "/" + std::to_string(row.piece));
        const ScenePiece& p = piece(row.scene, row.piece);
        EXPECT_EQ(p.start[row.screen].x, row.start.x);
        EXPECT_EQ(p.start[row.screen].y, row.start.y);
        EXPECT_EQ(p.hole[row.screen].x, row.hole.x);
        EXPECT_EQ(p.hole[row.screen].y, row.hole.y);
    }
    // These starts lie left of zero, so the phones' start ranges have to admit negative x values.
    EXPECT_EQ(piece(8, 2).start.phone.x, -3.5);
    EXPECT_EQ(piece(8, 2).start.phone.y, 67.5);
    EXPECT_EQ(piece(8, 2).start.phone4Inch.x, -9);
    EXPECT_EQ(piece(8, 2).start.phone4Inch.y, 59.5);
}

// Covers the pieces that the exact table leaves out: a slipped digit there is caught once it takes
// the origin out of its range. Starts and holes have separate ranges.
TEST(SceneCatalogue, EveryOriginLiesInItsScreensRange) {
    for (const Scene& scene : scenes())
        for (const ScenePiece& p : scene.pieces)
            for (Screen screen : kScreens) {
                // The loop has no piece id at hand, so the sound tells the pieces of a scene
                // apart; the screen appears as its enum number.
                SCOPED_TRACE(std::to_string(scene.number) + " " + std::string(p.sound) + " " +
                             std::to_string(static_cast<int>(screen)));
                EXPECT_TRUE(startRange(screen).contains(p.start[screen]));
                EXPECT_TRUE(holeRange(screen).contains(p.hole[screen]));
            }
}

// The wider phone spreads the holes to the right: no hole shares its place with the
// narrower phone's.
TEST(SceneCatalogue, PhoneHoleSetsDiffer) {
    for (const Scene& scene : scenes())
        for (const ScenePiece& p : scene.pieces) {
            SCOPED_TRACE(scene.number);
            // Strictly greater, so a hole copied unchanged from one phone to the other fails. For
            // scene 1, piece 1 this compares 236.5 with 190.
            EXPECT_GT(p.hole.phone4Inch.x, p.hole.phone.x);
        }
}

TEST(SceneCatalogue, ResourceNames) {
    EXPECT_EQ(backgroundImage(1), "1_puzzle1_background.png");
    // Ids count from 1 but file names from 0, so piece 1 ends in 0. The additional 0 in front
    // marks the loose picture: piece_00 is loose, piece_0 is placed.
    EXPECT_EQ(loosePieceImage(3, 1), "1_puzzle3_piece_00.png");
    EXPECT_EQ(placedPieceImage(3, 1), "1_puzzle3_piece_0.png");
    EXPECT_EQ(holeImage(3, 1), "1_puzzle3_hole_0.png");
    EXPECT_EQ(menuIconImage(19), "1_menuicon_puzzle19.png");
    const std::vector<std::string> names = sceneResources();
    // A sample of names that must be present; order and further entries don't matter. Backgrounds
    // are listed with a device prefix such as ipad_ or iphone5_, which backgroundImage leaves out.
    for (const char* name : {"ipad_1_puzzle19_background.png", "iphone5_1_puzzle7_background.png",
                             "1_puzzle7_piece_05.png", "puzzle7_helicopter.mp3", "bounce1.mp3",
                             "ui/GamePlayLocationViewController_iphone5.json"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

}  // namespace
}  // namespace jigsy::scene
