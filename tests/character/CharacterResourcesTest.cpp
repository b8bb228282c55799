#include <gtest/gtest.h>

#include <filesystem>

#include "game/character/CharacterResources.h"

namespace {

// What the manifest lists for the character puzzles is what the build put in the resource
// folder.
TEST(CharacterResourcesTest, EveryListedFileIsInTheResourceFolder) {
    const std::filesystem::path folder = JIGSY_RESOURCE_DIR;
    for (const auto& list :
         {jigsy::character::characterPictures(), jigsy::character::characterSounds(),
          jigsy::character::characterInterfaceFiles()}) {
        ASSERT_FALSE(list.empty());
        for (const std::string& name : list)
            EXPECT_TRUE(std::filesystem::is_regular_file(folder / name)) << name;
    }
    // 15 full-colour pictures, 29 silhouettes (one for the alien), 90 pieces, 45
    // backgrounds and 15 icons; 118 finale frames besides the full-colour pictures (132
    // different frames, 14 of them a full-colour picture) and 17 props: 4 shines, 3 cracks,
    // the grass, the two overlays and the dark scene on three screens each.
    EXPECT_EQ(jigsy::character::characterPictures().size(),
              15u + 29u + 90u + 45u + 15u + 118u + 17u);
}

}  // namespace
