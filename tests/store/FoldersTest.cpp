/*
 * Checks which paths are used for settings, state, documents and resources, and how a folder is
 * joined to a file name. The folder tests point environment variables or the Folders overrides
 * into the fixture's temporary folder, then compare the returned paths with what exists on disk.
 * Environment and overrides belong to the whole process, so the fixture puts them back after each
 * test.
 */
#include <cstdlib>

#include "StoreTestSupport.h"
#include "platform/store/Folders.h"
#include "platform/store/Paths.h"

using namespace platform;

namespace {

// Sets environment variables for one test and puts the old values back afterwards.
class FoldersTest : public storetest::StoreFixture {
protected:
    void setEnv(const char* name, const char* value) {
        // Only the first call for a name records the old value. A second call in the same test
        // would otherwise save the test's own value and restore that.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            // No value means the variable was unset, so TearDown unsets it instead of leaving it
            // empty.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        // These overrides are static, so a folder set by one test would otherwise reach the next.
        Folders::setHomeFolder("");
        Folders::setResourceFolder("");
        StoreFixture::TearDown();
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace

TEST_F(FoldersTest, XdgFoldersAreUsedAndCreatedOnFirstUse) {
    setEnv("XDG_CONFIG_HOME", path("config").c_str());
    setEnv("XDG_DATA_HOME", path("data").c_str());
    setEnv("XDG_STATE_HOME", path("state").c_str());
    EXPECT_EQ(Folders::settingsFolder(), path("config") + "/jigsy");
    EXPECT_EQ(Folders::stateFolder(), path("state") + "/jigsy");
    EXPECT_EQ(Folders::documentsFolder(), path("data") + "/jigsy/Documents");
    EXPECT_TRUE(std::filesystem::is_directory(path("config/jigsy")));
    EXPECT_TRUE(std::filesystem::is_directory(path("data/jigsy/Documents")));
}

TEST_F(FoldersTest, WithoutUsableXdgVariablesTheFoldersAreBelowHome) {
    setEnv("HOME", folder_.c_str());
    setEnv("XDG_CONFIG_HOME", nullptr);
    // A relative value is passed over like an unset one: documents land below HOME, and no
    // "relative" folder appears in the working directory.
    setEnv("XDG_DATA_HOME", "relative/is/ignored");
    setEnv("XDG_STATE_HOME", nullptr);
    EXPECT_EQ(Folders::settingsFolder(), path(".config/jigsy"));
    EXPECT_EQ(Folders::stateFolder(), path(".local/state/jigsy"));
    EXPECT_EQ(Folders::documentsFolder(), path(".local/share/jigsy/Documents"));
    EXPECT_FALSE(std::filesystem::exists("relative"));
}

TEST_F(FoldersTest, HomeFolderHoldsSettingsAndDocuments) {
    setEnv("XDG_CONFIG_HOME", path("config").c_str());
    Folders::setHomeFolder(path("home"));
    EXPECT_EQ(Folders::settingsFolder(), path("home"));
    EXPECT_EQ(Folders::documentsFolder(), path("home") + "/Documents");
    EXPECT_TRUE(std::filesystem::is_directory(path("home/Documents")));
    // An explicit home folder wins over XDG_CONFIG_HOME, whose folder is not even created.
    EXPECT_FALSE(std::filesystem::exists(path("config")));
}

TEST_F(FoldersTest, ResourceFolderIsTheOneSetOrTheBuildsBesideTheBinary) {
    // Test binaries live in <build>/bin, the build's resources in <build>/resources.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    std::filesystem::path besideBinary = exe.parent_path().parent_path() / "resources";
    // True only if the folder was missing, so a resources folder that the build already has is not
    // removed below.
    bool made = std::filesystem::create_directories(besideBinary);
    EXPECT_EQ(Folders::resourceFolder(), besideBinary.string());
    if (made) std::filesystem::remove(besideBinary);
    Folders::setResourceFolder(path("res"));
    EXPECT_EQ(Folders::resourceFolder(), path("res"));
    EXPECT_EQ(Folders::pathForResource("a.png"), path("res") + "/a.png");
}

TEST(Paths, OnlyPlainFileNamesAreJoinedToTheirFolder) {
    EXPECT_EQ(joinFolderAndFileName("/docs", "AppInfoDictionary_eng.dat"),
              "/docs/AppInfoDictionary_eng.dat");
    EXPECT_EQ(joinFolderAndFileName("/docs/", "a.dat"), "/docs/a.dat");
    EXPECT_EQ(joinFolderAndFileName("/docs", "nn-NO.dat"), "/docs/nn-NO.dat");
    // Refused names give no path at all. "x..dat" and "..hidden" show that two dots are refused
    // anywhere in a name, and the explicit length 3 keeps the zero byte inside the last one.
    for (std::string bad :
         std::initializer_list<std::string>{"", ".", "..", "../x.dat", "a/b.dat", "/etc/passwd",
                                            "x..dat", "..hidden", std::string("a\0b", 3)}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(joinFolderAndFileName("/docs", bad));
    }
    EXPECT_EQ(baseName("/res/2_puzzle1_deer3.png"), "2_puzzle1_deer3.png");
    EXPECT_EQ(baseName("plain.mp3"), "plain.mp3");
}
