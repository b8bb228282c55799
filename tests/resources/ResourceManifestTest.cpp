/*
 * Checks the lists of ResourceManifest against the files in the resource directory: listed files
 * must exist and be usable, and names listed as absent must have no file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/manifest/ResourceManifest.h"
#include "platform/core/Clock.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioSystem.h"
#include "platform/media/ImageLoading.h"

namespace {

namespace fs = std::filesystem;

const fs::path kResources = JIGSY_RESOURCE_DIR;

bool endsWith(const std::string& text, const std::string& suffix) {
    // The size test must come first: for "a.js" and ".json" the unsigned subtraction 4 - 5 would
    // wrap, and compare would throw std::out_of_range.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

class ResourceManifestTest : public testing::Test {
protected:
    // Runs once, before the first test of the suite, as the sound checks create AudioPlayers.
    static void SetUpTestSuite() {
        platform::Clock::useVirtualTime();
        platform::AudioSystem::startHeadless();
    }
};

TEST_F(ResourceManifestTest, EveryListedFileExistsAndDecodes) {
    const auto files = jigsy::ResourceManifest::allFiles();
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(files.empty());
    for (const std::string& name : files) {
        const fs::path path = kResources / name;
        if (!fs::exists(path)) {
            ADD_FAILURE() << "missing resource: " << name;
            // ADD_FAILURE does not stop the test, so one run reports all bad files; skipping on
            // matters because file_size throws for a missing one.
            continue;
        }
        if (endsWith(name, ".png")) {
            auto image = platform::imageWithContentsOfFile(path.string());
            EXPECT_TRUE(image && image->width() > 0 && image->height() > 0)
                << "undecodable picture: " << name;
        } else if (endsWith(name, ".mp3") || endsWith(name, ".wav")) {
            auto player = platform::AudioPlayer::create(path.string());
            EXPECT_TRUE(player && player->duration() > 0) << "undecodable sound: " << name;
        } else if (endsWith(name, ".json")) {
            // Interface files are only checked for having content; their JSON is not parsed here.
            EXPECT_GT(fs::file_size(path), 0u) << "empty interface file: " << name;
        } else {
            ADD_FAILURE() << "resource of unknown kind: " << name;
        }
    }
}

TEST_F(ResourceManifestTest, NamesMeantToBeAbsentHaveNoFile) {
    for (const std::string& name : jigsy::ResourceManifest::absentFiles())
        EXPECT_FALSE(fs::exists(kResources / name)) << name;
}

}  // namespace
