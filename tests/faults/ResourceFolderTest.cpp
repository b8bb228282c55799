#include <gtest/gtest.h>

#include <filesystem>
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
