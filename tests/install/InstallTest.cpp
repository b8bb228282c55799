/*
 * Installs the built program into a scratch folder with CMake and checks the installed tree from
 * outside. The install runs once for the whole suite, and its folder and result are kept in static
 * members that the tests share. One test runs the installed binary headless from a script and
 * examines its screenshot and dump; the other checks the desktop entry, metainfo and icons, using
 * the system's validators where they are present.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/JigsyRun.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;

// The full path of a program on PATH, or "" when there is none.
std::string pathOf(const std::string& program) {
    // "command -v" is built into the shell, so it is run through /bin/sh. It prints the path
    // followed by a newline, and the text is cut at that newline.
    ProcessResult found = runProgram({"/bin/sh", "-c", "command -v " + program});
    std::string path = found.out.substr(0, found.out.find('\n'));
    return found.exitStatus == 0 ? path : std::string();
}

class InstallTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        prefix_ = new ScratchFolder();
        installResult_ = new ProcessResult(runProgram(
            {JIGSY_CMAKE_COMMAND, "--install", JIGSY_BUILD_DIR, "--prefix", prefix_->path()}));
    }
    static void TearDownTestSuite() {
        delete installResult_;
        delete prefix_;
    }
    // A fatal failure here keeps the test body from running, so a failed install shows up with
    // CMake's own error output rather than as a row of missing files.
    void SetUp() override { ASSERT_EQ(installResult_->exitStatus, 0) << installResult_->err; }
    static std::string installed(const std::string& relative) {
        return prefix_->path() + "/" + relative;
    }

    static ScratchFolder* prefix_;
    static ProcessResult* installResult_;
};

ScratchFolder* InstallTest::prefix_ = nullptr;
ProcessResult* InstallTest::installResult_ = nullptr;

TEST_F(InstallTest, TheInstalledBinaryStartsOnItsInstalledResources) {
    ASSERT_TRUE(fs::is_regular_file(installed("bin/jigsy")));
    EXPECT_TRUE(fs::is_directory(installed("share/jigsy/ui")));
    EXPECT_FALSE(fs::exists(installed("resources")));

    ScratchFolder run;
    // The wait lets the program reach its splash screen before the picture and the dump are taken.
    // Both are written into this test's own folder, and quit then ends the run.
    const std::string script =
        run.write("script.txt", "wait 4.5\nscreenshot " + run.file("splash.png") + "\ndump " +
                                    run.file("dump.json") + "\nquit\n");
    ProcessResult result = runProgram({installed("bin/jigsy"), "--headless", "--device", "iphone",
                                       "--home", run.file("home"), "--script", script});
    ASSERT_EQ(result.exitStatus, 0) << result.err;

    EXPECT_EQ(readJsonFile(run.file("dump.json"))["controllers"][0], "SplashViewController_IP");
    auto picture = readPngFile(run.file("splash.png"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 960);
    // The splash background was found: the screen is not one flat colour.
    const auto corner = picture->at(5, 5);
    bool varied = false;
    // A coarse grid is enough to find a second colour, and the search stops at the first one: a
    // 960-pixel row is sampled at 24 places, x = 0 to 943.
    for (int y = 0; y < picture->height && !varied; y += 37)
        for (int x = 0; x < picture->width && !varied; x += 41)
            varied = picture->at(x, y) != corner;
    EXPECT_TRUE(varied);
}

TEST_F(InstallTest, DesktopEntryMetainfoAndIconsAreWhereTheDesktopLooks) {
    const std::string desktop = installed("share/applications/org.jigsy.Jigsy.desktop");
    const std::string metainfo = installed("share/metainfo/org.jigsy.Jigsy.metainfo.xml");
    ASSERT_TRUE(fs::is_regular_file(desktop));
    ASSERT_TRUE(fs::is_regular_file(metainfo));
    // An icon's pixel size must match the folder it lies in: the one in 48x48 has to be 48 by 48.
    for (int size : {48, 128, 256, 512}) {
        SCOPED_TRACE(size);
        const std::string dir = std::to_string(size) + "x" + std::to_string(size);
        auto icon =
            readPngFile(installed("share/icons/hicolor/" + dir + "/apps/org.jigsy.Jigsy.png"));
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->width, size);
        EXPECT_EQ(icon->height, size);
    }
    EXPECT_FALSE(fs::exists(installed("share/jigsy/jigsy_icon_48.png")));

    // An empty path means that the validator is not on this machine; its check is then skipped,
    // not failed.
    if (const std::string validate = pathOf("desktop-file-validate"); !validate.empty()) {
        ProcessResult check = runProgram({validate, desktop});
        EXPECT_EQ(check.exitStatus, 0) << check.out << check.err;
    }
    if (const std::string appstream = pathOf("appstreamcli"); !appstream.empty()) {
        // Without network access, the result depends on the metainfo file alone and not on whether
        // its links can be reached.
        ProcessResult check = runProgram({appstream, "validate", "--no-net", metainfo});
        EXPECT_EQ(check.exitStatus, 0) << check.out << check.err;
    }
}

}  // namespace
