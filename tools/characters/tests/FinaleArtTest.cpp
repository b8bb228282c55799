/*
 * Checks the loading of frames sheets and the pictures drawn for them. The sheet tests write a
 * small JSON text to a temporary file and load it: one expects a rejection, the other applies the
 * loaded edits to a tiny SVG. The remaining tests read PNG files from the resource folder,
 * comparing a puzzle's frames with its full-colour picture and full-screen props with fixed screen
 * sizes. Nothing here draws those PNG files, so they must exist before the tests run.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>

#include "FinaleArt.h"
#include "artkit/Png.h"
#include "artkit/Svg.h"
#include "game/character/CharacterCatalogue.h"

namespace {

namespace fs = std::filesystem;
using namespace characters;

// Both folders come from macros that the build has to define.
const fs::path kResources = JIGSY_RESOURCE_DIR;
const fs::path kSources = JIGSY_CHARACTER_SOURCES;

// Every call in a process writes the same file, so a sheet must be loaded before the next one is
// written.
fs::path writeSheet(const std::string& text) {
    // One name per process: test runs of other builds may share the temporary folder.
    const fs::path path =
        fs::path(testing::TempDir()) / ("finale-" + std::to_string(::getpid()) + ".frames.json");
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // loader finds the whole text.
    std::ofstream(path) << text;
    return path;
}

TEST(FinaleSheet, RejectsMisspeltFieldsAndPoses) {
    // A misspelt key has to throw; if it were ignored, the frame would silently lose its edit.
    EXPECT_THROW(FinaleSheet::load(writeSheet(R"({"frames": [{"frame": 2, "hied": ["a"]}]})")),
                 std::runtime_error);
    // This sheet has no "poses" section, so "blink" refers to nothing. The next test uses the same
    // name with a definition.
    EXPECT_THROW(FinaleSheet::load(writeSheet(R"({"frames": [{"frame": 2, "poses": ["blink"]}]})")),
                 std::runtime_error);
}

TEST(FinaleSheet, PosesApplyInOrderBeforeTheFramesOwnEdit) {
    const FinaleSheet sheet = FinaleSheet::load(writeSheet(R"json({
      "poses": {"up": {"transform": {"g": "translate(0 -10)"}},
                "blink": {"hide": ["open"], "show": ["shut"]}},
      "frames": [{"frame": 2, "poses": ["blink", "up"], "transform": {"g": "rotate(5 50 50)"}}]
    })json"));
    artkit::SvgDocument document = artkit::SvgDocument::parse(
        "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 100'><g id='g'>"
        "<g id='open'/><g id='shut' display='none'/></g></svg>");
    ASSERT_EQ(sheet.frames.size(), 1u);
    // The edits are applied in list order, poses first and the frame's own transform last.
    for (const SvgEdit& edit : sheet.frames[0].edits)
        edit.applyTo(document);
    EXPECT_EQ(document.element("open").attribute("display").value(), std::string("none"));
    EXPECT_NE(document.element("shut").attribute("display").value(), std::string("none"));
    const std::string transform = document.element("g").attribute("transform").value();
    // The later edit ends up in front. SVG applies the rightmost transform first, so the drawing
    // is moved up by 10 and then rotated about (50, 50).
    EXPECT_LT(transform.find("rotate"), transform.find("translate")) << transform;
}

// Every drawn frame keeps the picture's size (the sprite must not jump) and shows something
// the picture does not (a frame equal to the picture is a pose that moved nothing).
class FinaleFramesTest : public testing::TestWithParam<int> {};

TEST_P(FinaleFramesTest, FramesHaveThePictureSizeAndDifferFromIt) {
    const auto& puzzle = jigsy::character::characterPuzzle(GetParam());
    const fs::path sheetPath = finaleSheetPath(kSources, puzzle.number);
    ASSERT_FALSE(sheetPath.empty()) << "no frames file for puzzle " << puzzle.number;
    const FinaleSheet sheet = FinaleSheet::load(sheetPath);
    const artkit::Raster picture =
        artkit::readPng(kResources / jigsy::character::fullColourImage(puzzle));
    std::set<int> numbers;
    for (const EditedFrame& frame : sheet.frames) {
        SCOPED_TRACE(finaleFrameImage(puzzle, frame.number));
        EXPECT_NE(frame.number, 1) << "frame 1 is the full-colour picture itself";
        // The second member of the insert result is false when the number is already in the set.
        EXPECT_TRUE(numbers.insert(frame.number).second) << "drawn twice";
        const artkit::Raster drawn =
            artkit::readPng(kResources / finaleFrameImage(puzzle, frame.number));
        EXPECT_EQ(drawn.width(), picture.width());
        EXPECT_EQ(drawn.height(), picture.height());
        EXPECT_FALSE(drawn == picture);
    }
}

// The end of the range is exclusive, hence the + 1 to include the last puzzle.
INSTANTIATE_TEST_SUITE_P(AllPuzzles, FinaleFramesTest,
                         testing::Range(1, jigsy::character::kPuzzleCount + 1));

TEST(FinaleProps, FullScreenPropsHaveEachScreensSizeAndLeaveTheMiddleClear) {
    const struct {
        const char* prefix;
        int width;
        int height;
    } screens[] = {{"ipad", 1024, 768}, {"iphone5", 1136, 640}, {"iphone", 960, 640}};
    for (const char* overlay : {"2_puzzle4_cutout.png", "2_puzzle12_cutout.png"}) {
        for (const auto& screen : screens) {
            SCOPED_TRACE(std::string(screen.prefix) + "_" + overlay);
            const artkit::Raster picture =
                artkit::readPng(kResources / (std::string(screen.prefix) + "_" + overlay));
            EXPECT_EQ(picture.width(), screen.width);
            EXPECT_EQ(picture.height(), screen.height);
            // A foreground overlay: the character in the middle must stay visible.
            EXPECT_EQ(picture.alpha(screen.width / 2, screen.height / 2), 0);
        }
    }
    for (const auto& screen : screens) {
        const artkit::Raster dark =
            artkit::readPng(kResources / (std::string(screen.prefix) + "_2_puzzle13_dark.png"));
        EXPECT_EQ(dark.width(), screen.width);
        EXPECT_EQ(dark.height(), screen.height);
        // Unlike the cut-outs, this picture must be fully opaque at its middle pixel, for example
        // (512, 384) on the 1024 by 768 screen.
        EXPECT_EQ(dark.alpha(screen.width / 2, screen.height / 2), 255);
    }
}

}  // namespace
