#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/JigsyRun.h"

namespace {

using test_support::ScratchFolder;

// Counts the lines of a text.
size_t lineCount(const std::string& text) {
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

}  // namespace

// Without its resources the game would start to a blank screen and exit 0: it stops at once
// with one message naming the folder instead.
TEST(ResourceFolder, AMissingOrEmptyFolderStopsTheGameWithOneMessage) {
    ScratchFolder folder;
    const std::string script = folder.write("script.txt", "wait 1\nquit\n");
    std::filesystem::create_directories(folder.file("empty"));
    struct Case {
        std::string resources;
        std::string expected;
    };
    for (const Case& fault : {Case{folder.file("absent"), "does not exist"},
                              Case{folder.file("empty"), "holds none of the game's files"}}) {
        SCOPED_TRACE(fault.resources);
        auto result = test_support::runJigsy({"--headless", "--home", folder.file("home"),
                                              "--resources", fault.resources, "--script", script});
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_NE(result.err.find(fault.resources), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(fault.expected), std::string::npos) << result.err;
        EXPECT_EQ(lineCount(result.err), 1u) << result.err;
    }
}

namespace {

namespace fs = std::filesystem;

// A copy of the resource folder made of links, in which some files are then damaged or
// removed.
class DamagedResources {
public:
    explicit DamagedResources(const std::string& folder) : folder_(folder) {
        linkTree(JIGSY_RESOURCE_DIR, folder_);
    }
    const std::string& path() const { return folder_; }
    std::string file(const std::string& name) const { return folder_ + "/" + name; }
    void remove(const std::string& name) const { fs::remove(file(name)); }
    // Replaces a file with the first half of its bytes.
    void truncate(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        remove(name);
        std::ofstream(file(name), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    void replace(const std::string& name, const std::string& bytes) const {
        remove(name);
        std::ofstream(file(name), std::ios::binary) << bytes;
    }

private:
    static void linkTree(const fs::path& from, const fs::path& to) {
        fs::create_directories(to);
        for (const auto& entry : fs::directory_iterator(from)) {
            if (entry.is_directory())
                linkTree(entry.path(), to / entry.path().filename());
            else
                fs::create_symlink(entry.path(), to / entry.path().filename());
        }
    }

    std::string folder_;
};

bool logged(const std::vector<nlohmann::json>& events, const std::string& words) {
    for (const auto& e : test_support::eventsOfType(events, "log"))
        if (e["text"].get<std::string>().find(words) != std::string::npos) return true;
    return false;
}

}  // namespace

// Pictures, sounds and interface files damaged or gone from the resource folder: each is
// logged with its file, shows nothing or stays silent, and the game goes on: the menus still
// lead to the puzzles, and a scene missing a piece picture is played without that piece.
TEST(ResourceFolder, DamagedOrMissingFilesAreLoggedAndTheGameGoesOn) {
    ScratchFolder folder;
    DamagedResources resources(folder.file("resources"));
    resources.truncate("ui/CategoryViewController.json");
    resources.replace("startSong.mp3", std::string(3000, '\x5a'));
    resources.remove("buttonclick.wav");
    // The loose pictures of the first two pieces of scene 1.
    resources.remove("1_puzzle1_piece_00.png");
    resources.replace("1_puzzle1_piece_01.png", "\x89PNG\r\n\x1a\n cut short");
    const std::vector<std::string> options{"--device", "ipad", "--resources", resources.path()};

    // Play, then "place": the selection of scenes.
    auto menus = test_support::runHeadless(
        folder, "wait 5\ntap 512 404\nwait 3\ntap 262 384\nwait 3\nquit\n", options);
    ASSERT_EQ(menus.process.exitStatus, 0) << menus.process.err;
    auto events = test_support::readJsonLines(menus.eventsPath);
    EXPECT_TRUE(logged(events, "Interface CategoryViewController: not a JSON object"));
    EXPECT_TRUE(logged(events, "Cannot decode sound file " + resources.file("startSong.mp3")));
    bool selection = false;
    for (const auto& e : test_support::eventsOfType(events, "nav"))
        selection |= e["controller"] == "SelectionViewController";
    EXPECT_TRUE(selection);

    auto scene = test_support::runHeadless(
        folder, "wait 1\nquit\n",
        {"--device", "ipad", "--resources", resources.path(), "--open-puzzle", "2:1"});
    ASSERT_EQ(scene.process.exitStatus, 0) << scene.process.err;
    events = test_support::readJsonLines(scene.eventsPath);
    EXPECT_TRUE(logged(events, "scene 1: piece 1 left out"));
    EXPECT_TRUE(logged(events, "Cannot load picture " + resources.file("1_puzzle1_piece_01.png")));
    EXPECT_TRUE(logged(events, "scene 1: piece 2 left out"));
}
