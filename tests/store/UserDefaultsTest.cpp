/*
 * Checks a key-value store kept as one JSON file: what it reads, when it writes, and how it copes
 * with crashes, damaged files, links and folders that cannot be made. Setters change memory and
 * emit an event, and only synchronize() writes the file. Tests therefore often build a second
 * UserDefaults on the same path, which reads the disk and so stands for the next run of the
 * program. The switch that stops writes before their rename is shared by the whole process and has
 * to be turned off again within the test.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "StoreTestSupport.h"
#include "platform/store/FileAccess.h"
#include "platform/store/Folders.h"
#include "platform/store/UserDefaults.h"

using namespace platform;

namespace {

class UserDefaultsTest : public storetest::StoreFixture {
protected:
    std::string storePath() const { return path("defaults.json"); }
};

}  // namespace

TEST_F(UserDefaultsTest, NeverWrittenKeysReadAsZeroFalseAndEmpty) {
    UserDefaults store(storePath());
    EXPECT_EQ(store.integerForKey("nrOfTimesAppStarted"), 0);
    EXPECT_EQ(store.doubleForKey("dateOfFirstUse"), 0.0);
    EXPECT_FALSE(store.boolForKey("userHasLeftReview"));
    EXPECT_EQ(store.stringForKey("language"), "");
    EXPECT_FALSE(store.hasKey("nrOfTimesAppStarted"));
    EXPECT_TRUE(logLines_.empty());
}

TEST_F(UserDefaultsTest, SynchronizedValuesComeBackInTheNextRunAsTheFileFormatSays) {
    {
        UserDefaults store(storePath());
        store.setInteger(3, "nrOfTimesAppStarted");
        store.setDouble(1700000000.25, "dateOfFirstUse");
        store.setBool(true, "userHasLeftReview");
        store.setString("dan", "language");
        store.setDouble(2.0, "wholeDouble");
        ASSERT_TRUE(store.synchronize());
    }
    auto json = nlohmann::json::parse(readText("defaults.json"));
    // Comparing parsed values ignores layout and key order. The JSON library also treats 2 and 2.0
    // as equal, so this does not fix how the whole double is spelled.
    EXPECT_EQ(json, nlohmann::json::parse(R"({"nrOfTimesAppStarted": 3,
        "dateOfFirstUse": 1700000000.25, "userHasLeftReview": true, "language": "dan",
        "wholeDouble": 2.0})"));

    UserDefaults reloaded(storePath());
    EXPECT_EQ(reloaded.integerForKey("nrOfTimesAppStarted"), 3);
    EXPECT_EQ(reloaded.doubleForKey("dateOfFirstUse"), 1700000000.25);
    EXPECT_TRUE(reloaded.boolForKey("userHasLeftReview"));
    EXPECT_EQ(reloaded.stringForKey("language"), "dan");
    EXPECT_EQ(reloaded.doubleForKey("wholeDouble"), 2.0);
    // Numbers read across kinds as the platform's store does.
    EXPECT_EQ(reloaded.doubleForKey("nrOfTimesAppStarted"), 3.0);
    // The fraction is dropped, true counts as 1, and text that is no number reads as 0.
    EXPECT_EQ(reloaded.integerForKey("dateOfFirstUse"), 1700000000);
    EXPECT_EQ(reloaded.integerForKey("userHasLeftReview"), 1);
    EXPECT_EQ(reloaded.integerForKey("language"), 0);
}

TEST_F(UserDefaultsTest, EveryWriteEmitsItsKeyAndValue) {
    UserDefaults store(storePath());
    store.setInteger(1, "nrOfTimesAppStarted");
    store.setDouble(12.5, "dateOfFirstUse");
    store.setBool(false, "userHasLeftReview");
    store.setString("eng", "language");
    // One event for each setter call, emitted at once and without a synchronize().
    ASSERT_EQ(events_.size(), 4u);
    for (const Event& e : events_)
        EXPECT_EQ(e.type, "defaults.write");
    EXPECT_EQ(std::get<std::string>(*events_[0].field("key")), "nrOfTimesAppStarted");
    // std::get throws if the field holds another type, so these lines check the kind of the value
    // as well as the value.
    EXPECT_EQ(std::get<int64_t>(*events_[0].field("value")), 1);
    EXPECT_EQ(std::get<double>(*events_[1].field("value")), 12.5);
    EXPECT_EQ(std::get<bool>(*events_[2].field("value")), false);
    EXPECT_EQ(std::get<std::string>(*events_[3].field("value")), "eng");
    // Writing alone does not touch the file.
    EXPECT_FALSE(fileExists(storePath()));
}

TEST_F(UserDefaultsTest, CrashBeforeTheRenameLeavesThePreviousFileIntact) {
    UserDefaults store(storePath());
    store.setInteger(1, "nrOfTimesAppStarted");
    ASSERT_TRUE(store.synchronize());
    std::string before = readText("defaults.json");

    store.setInteger(2, "nrOfTimesAppStarted");
    // Plays a crash at the worst moment: the new content is in a temporary file, but has not taken
    // the place of the old one.
    setAtomicWritesStopBeforeRenameForTesting(true);
    EXPECT_FALSE(store.synchronize());
    setAtomicWritesStopBeforeRenameForTesting(false);

    EXPECT_EQ(readText("defaults.json"), before);
    // A second store sees the 1 on disk, while the first still holds the unsaved 2 in memory and
    // can write it below.
    EXPECT_EQ(UserDefaults(storePath()).integerForKey("nrOfTimesAppStarted"), 1);
    // The next synchronize succeeds despite the temporary file the "crash" left behind.
    ASSERT_TRUE(store.synchronize());
    EXPECT_EQ(UserDefaults(storePath()).integerForKey("nrOfTimesAppStarted"), 2);
}

TEST_F(UserDefaultsTest, CorruptFileIsMovedAsideLoggedOnceAndTheStoreStartsEmpty) {
    struct Case {
        const char* what;
        // A std::string because the garbage case starts with a zero byte; its length of 4 is given
        // explicitly.
        std::string content;
    };
    const Case cases[] = {
        {"truncated JSON", R"({"nrOfTimesAppStarted": 4, "userHas)"},
        {"not an object", "[1, 2, 3]"},
        {"empty file", ""},
        {"binary garbage", std::string("\x00\xff\x13\x37", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy left by the previous case would push this one to another name such as
        // defaults.json.corrupt.2.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        writeText("defaults.json", c.content);
        logLines_.clear();

        UserDefaults store(storePath());
        EXPECT_EQ(store.integerForKey("nrOfTimesAppStarted"), 0);
        ASSERT_EQ(logLines_.size(), 1u);
        EXPECT_NE(logLines_[0].find("defaults.json"), std::string::npos);
        EXPECT_EQ(readText("defaults.json.corrupt"), c.content);
        // The damaged file was moved, not copied, so its old path is free until the next
        // synchronize().
        EXPECT_FALSE(fileExists(storePath()));

        // The fresh store works and the damaged copy stays.
        store.setInteger(1, "nrOfTimesAppStarted");
        ASSERT_TRUE(store.synchronize());
        EXPECT_EQ(UserDefaults(storePath()).integerForKey("nrOfTimesAppStarted"), 1);
        EXPECT_EQ(readText("defaults.json.corrupt"), c.content);
        // Still the one line from loading: saving and reopening add none.
        EXPECT_EQ(logLines_.size(), 1u);
    }
}

TEST_F(UserDefaultsTest, AnEarlierDamagedCopyIsNotOverwritten) {
    writeText("defaults.json.corrupt", "first");
    writeText("defaults.json", "second");
    // Constructing the store is enough to load the file and move it aside; no value needs to be
    // read.
    UserDefaults store(storePath());
    EXPECT_EQ(readText("defaults.json.corrupt"), "first");
    // The first free name is used, with numbering that starts at 2.
    EXPECT_EQ(readText("defaults.json.corrupt.2"), "second");
}

TEST_F(UserDefaultsTest, StringsThatAreNotUtf8StillLetTheStoreBeWritten) {
    UserDefaults store(storePath());
    // The byte e9 on its own is not valid UTF-8, and the JSON library by default throws when asked
    // to write such text. One bad string must not keep the other keys from being saved, so only
    // "count" is checked.
    store.setString(std::string("caf\xe9", 4), "name");
    store.setInteger(7, "count");
    ASSERT_TRUE(store.synchronize());
    EXPECT_EQ(UserDefaults(storePath()).integerForKey("count"), 7);
}

TEST_F(UserDefaultsTest, StandardStoreLivesInTheHomeFolderAsDefaultsJson) {
    Folders::setHomeFolder(folder_.string());
    // Needed after the home folder is set: a shared store made earlier would still use its old
    // path.
    UserDefaults::resetStandardUserDefaults();
    UserDefaults& standard = UserDefaults::standardUserDefaults();
    EXPECT_EQ(&standard, &UserDefaults::standardUserDefaults());
    EXPECT_EQ(standard.filePath(), storePath());
    standard.setInteger(5, "nrOfTimesReviewButtonShown");
    ASSERT_TRUE(standard.synchronize());
    UserDefaults::resetStandardUserDefaults();
    // After the reset the shared store is built anew, so the 5 must come from the file.
    EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey("nrOfTimesReviewButtonShown"), 5);
    // Later tests must not get a shared store that points into this test's folder, which TearDown
    // deletes.
    UserDefaults::resetStandardUserDefaults();
    Folders::setHomeFolder("");
}

TEST_F(UserDefaultsTest, TemporaryFilesOfInterruptedWritesAreRemovedWhenTheStoreLoads) {
    {
        UserDefaults store(storePath());
        store.setInteger(1, "nrOfTimesAppStarted");
        setAtomicWritesStopBeforeRenameForTesting(true);
        // Each stopped write leaves a temporary file under a name of its own, so three attempts
        // give three files.
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(store.synchronize());
        setAtomicWritesStopBeforeRenameForTesting(false);
    }
    writeText("defaults.json.corrupt", "kept");
    writeText("other.json.tmp-abcdef", "someone else's");
    auto leftovers = [&] {
        int n = 0;
        // rfind with position 0 matches only at the start of the name, and the comparison adds 1
        // or 0 to the count.
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            n += entry.path().filename().string().rfind("defaults.json.tmp-", 0) == 0;
        return n;
    };
    ASSERT_EQ(leftovers(), 3);

    UserDefaults reloaded(storePath());
    // Loading clears the temporary files of this store alone. The damaged copy and the temporary
    // file of another store do not share the prefix and stay.
    EXPECT_EQ(leftovers(), 0);
    EXPECT_EQ(readText("defaults.json.corrupt"), "kept");
    EXPECT_EQ(readText("other.json.tmp-abcdef"), "someone else's");
}

TEST_F(UserDefaultsTest, ASymlinkedStoreStaysALinkAndIsWrittenThrough) {
    std::filesystem::create_directories(folder_ / "real");
    writeText("real/defaults.json", R"({"nrOfTimesAppStarted": 4})");
    // The target is relative, so it is resolved from the folder that holds the link.
    std::filesystem::create_symlink("real/defaults.json", storePath());

    UserDefaults store(storePath());
    EXPECT_EQ(store.integerForKey("nrOfTimesAppStarted"), 4);
    store.setInteger(5, "nrOfTimesAppStarted");
    ASSERT_TRUE(store.synchronize());

    // Renaming a temporary file onto the link's own path would replace the link with a plain file
    // and leave the real one at 4.
    EXPECT_TRUE(std::filesystem::is_symlink(storePath()));
    EXPECT_EQ(nlohmann::json::parse(readText("real/defaults.json"))["nrOfTimesAppStarted"], 5);
}

TEST_F(UserDefaultsTest, ValuesOfOtherKindsSurviveARewriteAndHugeCountsDoNotWrap) {
    writeText("defaults.json", R"({"list": [1, "two", {"three": 3}], "box": {"a": null},
        "nothing": null, "nrOfTimesAppStarted": 18446744073709551615, "replaced": [1]})");
    UserDefaults store(storePath());
    // The stored number is 2^64 - 1, too large for a signed 64-bit integer. A plain cast would
    // give -1; the store returns the largest value instead.
    EXPECT_EQ(store.integerForKey("nrOfTimesAppStarted"), std::numeric_limits<int64_t>::max());
    // Replaces an array with a number, while the neighbouring keys, which are never touched, must
    // come through the rewrite.
    store.setInteger(1, "replaced");
    ASSERT_TRUE(store.synchronize());

    auto json = nlohmann::json::parse(readText("defaults.json"));
    EXPECT_EQ(json["list"], nlohmann::json::parse(R"([1, "two", {"three": 3}])"));
    EXPECT_EQ(json["box"], nlohmann::json::parse(R"({"a": null})"));
    // contains() comes first because operator[] on a missing key would add a null and make the
    // check pass.
    EXPECT_TRUE(json.contains("nothing") && json["nothing"].is_null());
    EXPECT_EQ(json["replaced"], 1);
}

// The log lines of a store write run as an ordinary user: a forked child that gives up root
// first (root may write anywhere).
std::vector<std::string> linesOfAnUnprivilegedWrite(const std::string& storePath) {
    // After the fork the child works on its own copy of memory, so its log lines have to come back
    // through a pipe.
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {"pipe failed"};
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        std::string lines;
        // The fixture's observer also runs in the child, but fills a copy of logLines_ that the
        // parent never sees.
        Log::addObserver([&](const std::string& line) { lines += line + "\n"; });
        // The group is changed first, since a process that has given up root may no longer do so.
        // Exit code 3 means that dropping root failed.
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        UserDefaults store(storePath);
        store.setInteger(1, "nrOfTimesAppStarted");
        // The child's exit code is 0 when the write failed, as the caller expects, and 1 when it
        // succeeded. It leaves through _exit so that it does not run the test program's exit
        // handlers.
        bool written = store.synchronize();
        (void)!::write(pipeEnds[1], lines.data(), lines.size());
        ::_exit(written ? 1 : 0);
    }
    ::close(pipeEnds[1]);
    std::string text;
    char buffer[512];
    // read returns 0 only when no write end is open any more. The parent must have closed its own
    // end before this loop, or it would wait forever.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    ::close(pipeEnds[0]);
    // Waiting comes after reading; a child blocked on a full pipe would otherwise never end.
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write did not fail";
    std::vector<std::string> lines;
    // The child ends each line with a newline, so text after the last newline, which this loop
    // drops, does not occur.
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// A settings folder that cannot be made is reported with its own cause, not as a missing
// file: a folder the user may not write to, and a file standing where a folder should be.
TEST_F(UserDefaultsTest, AFolderThatCannotBeMadeIsReportedWithItsCause) {
    std::filesystem::create_directories(path("locked"));
    // Read and enter, but no write permission. Root would get past this, which is why the write
    // runs in the child.
    std::filesystem::permissions(path("locked"), std::filesystem::perms(0555));
    auto denied = linesOfAnUnprivilegedWrite(path("locked/jigsy/defaults.json"));
    // The single line is about the folder: loading a store whose file does not exist yet logs
    // nothing.
    ASSERT_EQ(denied.size(), 1u);
    EXPECT_NE(
        denied[0].find("cannot create the folder " + path("locked/jigsy") + ": Permission denied"),
        std::string::npos)
        << denied[0];

    // A plain file in the path stops root as well, so this half can run in the test process
    // itself.
    writeText("blocker", "a file where the settings folder should be");
    UserDefaults store(path("blocker/jigsy/defaults.json"));
    store.setInteger(1, "nrOfTimesAppStarted");
    EXPECT_FALSE(store.synchronize());
    ASSERT_EQ(logLines_.size(), 1u);
    EXPECT_NE(logLines_[0].find("cannot create the folder " + path("blocker/jigsy") +
                                ": Not a directory"),
              std::string::npos)
        << logLines_[0];
}
