/*
 * Checks the Utils helpers: pictures read from the resource folder, counters and dates kept in the
 * settings store, and sound players kept alive until they finish. The fixture gives each test its
 * own folders and puts the clock on virtual time, so seconds pass only when a test moves them.
 * Tests of stored values call simulateRestart between writing and reading, which drops the copy in
 * memory and makes the next read come from disk. The sound tests step the main run loop to just
 * before and just after the expected end.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "game/shell/Globals.h"
#include "game/shell/Utils.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioSystem.h"
#include "platform/media/ImageLoading.h"
#include "platform/store/FileAccess.h"
#include "platform/store/Folders.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/Device.h"

using namespace jigsy;
namespace fs = std::filesystem;

namespace {

// A fresh resource folder and settings home for each test.
class UtilsTest : public ::testing::Test {
protected:
    // The store is reset last, after the home folder has been set, so that its next use opens the
    // new home and keeps nothing from an earlier one.
    void SetUp() override {
        platform::Clock::useVirtualTime();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep tests running side by side apart; a folder left by an
        // earlier process with the same id is removed first.
        root = fs::temp_directory_path() /
               ("jigsy-utils-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(root);
        fs::create_directories(root / "resources");
        fs::create_directories(root / "home");
        platform::Folders::setResourceFolder((root / "resources").string());
        platform::Folders::setHomeFolder((root / "home").string());
        platform::UserDefaults::resetStandardUserDefaults();
    }

    // Drops the store and clears the home path before deleting the folder, so neither refers to it
    // afterwards.
    void TearDown() override {
        platform::UserDefaults::resetStandardUserDefaults();
        platform::Folders::setHomeFolder("");
        fs::remove_all(root);
    }

    // Every byte is 200, at four bytes a pixel, so a 6 x 4 picture takes 96 bytes and only its
    // size and name tell it from another. ASSERT_TRUE leaves this helper only, not the test that
    // called it.
    void writePicture(const std::string& name, int width, int height) {
        auto image = platform::Image::fromPixels(
            width, height, std::vector<uint8_t>(static_cast<size_t>(width * height * 4), 200));
        ASSERT_TRUE(platform::writeFileAtomically((root / "resources" / name).string(),
                                                  platform::encodePNG(*image)));
    }

    // A silent 16-bit mono WAV of 44.1 kHz lasting `seconds`.
    std::string writeSound(const std::string& name, double seconds) {
        // The cast drops any fraction of a sample: 0.5 s gives 22050 samples and 44100 data bytes.
        const uint32_t samples = static_cast<uint32_t>(seconds * 44100);
        const uint32_t dataBytes = samples * 2;
        std::vector<uint8_t> wav;
        // Copies exactly four characters, the length of a chunk name, which is why "fmt " carries
        // a space.
        auto text = [&wav](const char* s) { wav.insert(wav.end(), s, s + 4); };
        // Writes the lowest byte first, as WAV requires, whatever the byte order of the machine.
        auto u32 = [&wav](uint32_t v) {
            for (int i = 0; i < 4; ++i)
                wav.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        auto u16 = [&wav](uint16_t v) {
            wav.push_back(static_cast<uint8_t>(v));
            wav.push_back(static_cast<uint8_t>(v >> 8));
        };
        text("RIFF");
        // The size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk and
        // 8 for the data chunk's header, then the samples. Half a second gives 44136.
        u32(36 + dataBytes);
        text("WAVE");
        text("fmt ");
        // Length of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
        u32(16);
        u16(1);  // PCM
        u16(1);  // mono
        u32(44100);
        // Bytes per second, followed by the bytes per sample frame and the bits per sample; the
        // three have to agree with each other.
        u32(44100 * 2);
        u16(2);
        u16(16);
        text("data");
        u32(dataBytes);
        // Zero is silence for signed 16-bit samples.
        wav.resize(wav.size() + dataBytes, 0);
        const std::string path = (root / "resources" / name).string();
        // An ASSERT cannot be used here, since it returns without a value and this function
        // returns the path.
        EXPECT_TRUE(platform::writeFileAtomically(path, wav));
        return path;
    }

    // What a later start would read: the store as it is on disk.
    static void simulateRestart() { platform::UserDefaults::resetStandardUserDefaults(); }

    fs::path root;
};

}  // namespace

TEST_F(UtilsTest, LoadReadsTheResourceFileAgainOnEveryCall) {
    writePicture("menu_bg.png", 6, 4);
    auto first = Utils::load("menu_bg.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "menu_bg.png");
    EXPECT_EQ(first->size(), (platform::Size{6, 4}));

    // The same name with another size: a picture kept from the first call would still measure 6 x
    // 4.
    writePicture("menu_bg.png", 3, 5);
    auto second = Utils::load("menu_bg.png");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->size(), (platform::Size{3, 5}));

    EXPECT_EQ(Utils::load("missing.png"), nullptr);
    EXPECT_EQ(Utils::loadDeviceBg("missing.png"), nullptr);
}

// The variant's file name is the device's prefix, an underscore and the name asked for.
TEST_F(UtilsTest, LoadDeviceBgPicksTheDevicesVariant) {
    writePicture("ipad_start_background.png", 4, 3);
    writePicture("iphone_start_background.png", 2, 2);
    writePicture("iphone5_start_background.png", 5, 2);
    struct Case {
        platform::DeviceClass deviceClass;
        bool launchFlag;
        const char* expected;
    };
    const Case cases[] = {
        {platform::DeviceClass::iPad, true, "ipad_start_background.png"},
        {platform::DeviceClass::iPhone, false, "iphone_start_background.png"},
        {platform::DeviceClass::iPhone5, false, "iphone5_start_background.png"},
    };
    for (const Case& c : cases) {
        platform::Device::configure(platform::DeviceProfile::forClass(c.deviceClass));
        // The flag has to go with the profile, because Globals::isIpad answers from the flag.
        Globals::setIsIpad(c.launchFlag);
        auto image = Utils::loadDeviceBg("start_background.png");
        ASSERT_NE(image, nullptr) << c.expected;
        EXPECT_EQ(image->name(), c.expected);
    }
}

// Zero doubles as "never written", for the date as well as for the counts.
TEST_F(UtilsTest, NeverWrittenCountersReadZero) {
    EXPECT_EQ(Utils::nrOfTimesAppStarted(), 0);
    EXPECT_EQ(Utils::nrOfTimesReviewButtonShown(), 0);
    EXPECT_EQ(Utils::nrOfTimesPromotionSelected(), 0);
    EXPECT_FALSE(Utils::userHasLeftReview());
    EXPECT_EQ(Utils::dateOfFirstUse(), 0.0);
}

TEST_F(UtilsTest, FirstLaunchRemembersItsDateAndLaterLaunchesOnlyCount) {
    // The launch sequence: count the start, and on the very first one write the first-use data.
    auto launch = [] {
        // Counting comes before the test, so the very first launch sees 1 and no later launch sees
        // it again.
        Utils::setNrOfTimesAppStarted();
        if (Utils::nrOfTimesAppStarted() == 1) Utils::setReviewButtonDefaultDataInUserDefaults();
    };
    platform::Clock::advanceTo(12.5);
    // The virtual clock stands still during launch(), so the stored date can be compared with this
    // reading.
    const double firstLaunch = platform::Clock::secondsSince1970();
    launch();
    simulateRestart();
    EXPECT_EQ(Utils::nrOfTimesAppStarted(), 1);
    EXPECT_DOUBLE_EQ(Utils::dateOfFirstUse(), firstLaunch);
    EXPECT_FALSE(Utils::userHasLeftReview());
    // A missing key reads as false too, so only hasKey shows that the value was really written.
    EXPECT_TRUE(platform::UserDefaults::standardUserDefaults().hasKey("userHasLeftReview"));

    // A date written again by the second launch would now be 487.5 s later.
    platform::Clock::advanceTo(500);
    launch();
    simulateRestart();
    EXPECT_EQ(Utils::nrOfTimesAppStarted(), 2);
    EXPECT_DOUBLE_EQ(Utils::dateOfFirstUse(), firstLaunch);
}

TEST_F(UtilsTest, EveryUpdateIsOnDiskAtOnce) {
    struct Case {
        const char* name;
        void (*update)();
        int (*read)();
    };
    const Case cases[] = {
        {"starts", Utils::setNrOfTimesAppStarted, Utils::nrOfTimesAppStarted},
        {"review button shown", Utils::increaseNrOfTimesReviewButtonShown,
         Utils::nrOfTimesReviewButtonShown},
        {"promotion selected", Utils::increaseNrOfTimesPromotionSelected,
         Utils::nrOfTimesPromotionSelected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int expected = 1; expected <= 3; ++expected) {
            c.update();
            // Without the restart, a count held only in memory would pass as well.
            simulateRestart();
            EXPECT_EQ(c.read(), expected);
        }
    }
    // Only the counter that was increased moved.
    EXPECT_EQ(Utils::nrOfTimesAppStarted(), 3);
    EXPECT_EQ(Utils::nrOfTimesReviewButtonShown(), 3);

    Utils::setUserHasLeftReview();
    simulateRestart();
    EXPECT_TRUE(Utils::userHasLeftReview());
    EXPECT_EQ(Utils::dateOfFirstUse(), 0.0);  // written by the first launch only
}

// Negative numbers, texts and arrays read as 0, fractions are cut off, and anything above the int
// range reads as its maximum. Counting on from the maximum stays there.
TEST_F(UtilsTest, StoredCountsOutOfRangeOrOfTheWrongKindReadAsTheNearestCountAndNeverOverflow) {
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        const char* stored;  // the JSON text of the stored start count
        int read;
        int afterLaunch;
    };
    // For example, 2147483646 reads as it stands and one launch brings it to the maximum, while -5
    // reads as 0 and is stored as 1 after the launch, not -4.
    const Case cases[] = {
        {"9223372036854775807", kMax, kMax},
        {"18446744073709551615", kMax, kMax},
        {"2147483648", kMax, kMax},
        {"2147483646", kMax - 1, kMax},
        {"-5", 0, 1},
        {"-9223372036854775808", 0, 1},
        {"3.7", 3, 4},
        {"1e300", kMax, kMax},
        {"-1e300", 0, 1},
        {"\"seven\"", 0, 1},
        {"true", 1, 2},
        {"[4]", 0, 1},
    };
    const fs::path file = fs::path(platform::Folders::settingsFolder()) / "defaults.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Nothing has been saved yet in the first round, so the settings folder may not exist.
        fs::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is read, and opening it discards the previous round's contents.
        std::ofstream(file) << "{\"nrOfTimesAppStarted\": " << c.stored << "}";
        simulateRestart();
        EXPECT_EQ(Utils::nrOfTimesAppStarted(), c.read);
        Utils::setNrOfTimesAppStarted();
        simulateRestart();
        EXPECT_EQ(Utils::nrOfTimesAppStarted(), c.afterLaunch);
    }
}

TEST_F(UtilsTest, SharedInstanceIsOneObjectEvenWhenFirstAskedConcurrently) {
    std::vector<Utils*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) {
        // Each thread writes only its own element of a vector that no longer grows, so no lock is
        // needed; the elements are read after the joins.
        threads.emplace_back([&seen, i] { seen[i] = Utils::sharedInstance().get(); });
    }
    for (auto& thread : threads)
        thread.join();
    const std::set<Utils*> distinct(seen.begin(), seen.end());
    ASSERT_EQ(distinct.size(), 1u);
    EXPECT_NE(*distinct.begin(), nullptr);
    EXPECT_EQ(Utils::sharedInstance().get(), *distinct.begin());
}

TEST_F(UtilsTest, OneShotPlayerIsReleasedWhenItHasPlayedToItsEnd) {
    struct Case {
        int loops;
        double releasedAfter;  // seconds: half a second per pass
    };
    // A loop count of n means n + 1 passes: 2 loops of the half-second sound last 3 x 0.5 = 1.5 s.
    const Case cases[] = {{0, 0.5}, {2, 1.5}};
    platform::AudioSystem::startHeadless();
    const std::string path = writeSound("click.wav", 0.5);
    double start = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("loops " + std::to_string(c.loops));
        std::weak_ptr<platform::AudioPlayer> weak;
        {
            // This pointer ends with the inner block, after which the player lives only if
            // something else holds it; the weak pointer watches without keeping it alive.
            auto player = platform::AudioPlayer::create(path);
            ASSERT_NE(player, nullptr);
            player->setNumberOfLoops(c.loops);
            // Called before play(), so that the delegate is in place before the sound can end.
            Utils::sharedInstance()->holdUntilFinished(player);
            EXPECT_EQ(player->delegate(), Utils::sharedInstance());
            ASSERT_TRUE(player->play());
            weak = player;
        }
        platform::RunLoop::main().runUntil(start + c.releasedAfter - 0.01);
        EXPECT_FALSE(weak.expired()) << "released before its end";
        platform::RunLoop::main().runUntil(start + c.releasedAfter + 0.01);
        EXPECT_TRUE(weak.expired()) << "still held after its end";
        // The second round starts where the first stopped, at 0.51 s, so its player ends at 2.01 s
        // and is looked at when the clock shows 2.00 and 2.02.
        start = platform::Clock::now();
    }
}

TEST_F(UtilsTest, OneShotPlayerStartedOnAnotherThreadIsReleasedOnMain) {
    // Has to come before the other thread starts, so that this thread's loop is the main one.
    platform::RunLoop::markCurrentAsMain();
    platform::AudioSystem::startHeadless();
    const std::string path = writeSound("pop.wav", 0.25);
    std::weak_ptr<platform::AudioPlayer> weak;
    std::thread audio([&] {
        auto player = platform::AudioPlayer::create(path);
        ASSERT_NE(player, nullptr);
        Utils::sharedInstance()->holdUntilFinished(player);
        player->play();
        weak = player;
    });
    audio.join();
    // The thread's own pointer is gone and the clock has not moved, so the player is still held
    // for its playback.
    EXPECT_FALSE(weak.expired());
    // Passes the end of the quarter-second sound on this thread, where the release has to happen.
    platform::RunLoop::main().runUntil(0.3);
    EXPECT_TRUE(weak.expired());
}
