#include <gtest/gtest.h>

#include "support/JigsyRun.h"

namespace {

using namespace test_support;
using nlohmann::json;

// Tags of the sprite screen's sprites.
constexpr int kWalker = 1, kRiser = 2, kBlinker = 4;

// The sprite screen on a 480-point phone, ticking its sprites from its own 1/30 s timer:
// checked through the dumps of a headless run after 0 and after 15 ticks.
TEST(SpriteScreenProcessTest, SpritesStepAndMoveTickByTickInTheDump) {
    ScratchFolder folder;
    const std::string script = "dump " + folder.file("start.json") +
                               "\n"
                               "wait 0.51\n"  // ticks 1 to 15 (the 16th is due at 0.533 s)
                               "dump " +
                               folder.file("later.json") + "\n";
    auto run = runHeadless(folder, script, {"--device", "iphone", "--screen", "sprites"});
    ASSERT_EQ(run.process.exitStatus, 0) << run.process.err;

    json start = readJsonFile(folder.file("start.json"));
    json later = readJsonFile(folder.file("later.json"));
    EXPECT_EQ(later["controllers"], json::array({"SpriteShowcaseViewController"}));

    const json* walker0 = findViewWithTag(start["root"], kWalker);
    const json* walker = findViewWithTag(later["root"], kWalker);
    const json* riser0 = findViewWithTag(start["root"], kRiser);
    const json* riser = findViewWithTag(later["root"], kRiser);
    const json* blinker = findViewWithTag(later["root"], kBlinker);
    ASSERT_TRUE(walker0 && walker && riser0 && riser && blinker);

    EXPECT_EQ((*walker)["class"], "SpriteImageView");
    EXPECT_EQ((*walker)["imageTag"], kWalker);
    EXPECT_EQ((*walker)["shouldAnimate"], true);
    // One picture a tick from picture 0: tick 15 shows picture 2; one point right a tick.
    EXPECT_EQ((*walker)["image"], "showcase_walker_2");
    EXPECT_FLOAT_EQ((*walker)["center"][0].get<float>(), (*walker0)["center"][0].get<float>() + 15);
    EXPECT_FLOAT_EQ((*walker)["center"][1].get<float>(), (*walker0)["center"][1].get<float>());
    // A picture every 13 ticks (ticks 1 and 14); two points up a tick.
    EXPECT_EQ((*riser)["image"], "showcase_riser_1");
    EXPECT_FLOAT_EQ((*riser)["center"][1].get<float>(), (*riser0)["center"][1].get<float>() - 30);
    // Plays once, a picture every 5 ticks: ticks 1, 6 and 11 showed pictures 0 to 2.
    EXPECT_EQ((*blinker)["image"], "showcase_blinker_2");
}

}  // namespace
