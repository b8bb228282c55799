/*
 * Gives each promotion test a clean process-wide state and records what happens in it. SetUp
 * points folders, device and promotion settings at test values and then attaches two observers;
 * the query methods only search the lines and events these collect. TearDown undoes this in an
 * order that lets pending work finish first. The static helpers build pictures and records that
 * can be compared exactly.
 */
#include "PromotionFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "LocalServer.h"
#include "game/promotion/PromoGlobals.h"
#include "game/promotion/PromoSetup.h"
#include "game/promotion/PromotionLoader.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/media/ImageLoading.h"
#include "platform/net/HttpClient.h"
#include "platform/store/Folders.h"
#include "platform/ui/Device.h"

namespace promo_test {

void PromotionTest::SetUp() {
    // mkdtemp writes the final name over the X's, so this must be a writable array and is copied
    // to home_ only afterwards.
    char pattern[] = "/tmp/jigsy-promotion-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    home_ = pattern;
    // A test may run SetUp again on the same object, as a loop over cases does, so earlier records
    // have to go.
    lines_.clear();
    events_.clear();
    platform::Folders::setHomeFolder(home_);
    platform::Folders::setResourceFolder(JIGSY_RESOURCE_DIR);
    useMainLoopWithRealTime();
    setLanguages("en", "en");
    jigsy::PromoGlobals::resetForTesting();
    jigsy::PromoGlobals::setPromotionHost("");
    jigsy::PromoGlobals::setStoreHost("apps.example.com");
    platform::Log::setEchoToStderr(false);
    logObserver_ =
        platform::Log::addObserver([this](const std::string& line) { lines_.push_back(line); });
    // Log lines are already kept by the observer above, so their events are left out here.
    eventObserver_ = platform::EventLog::addObserver([this](const platform::Event& event) {
        if (event.type != "log") events_.push_back(event);
    });
}

void PromotionTest::TearDown() {
    // Work still posted is run after the client's shutdown, while the observers and the home
    // folder are in place. The observers capture `this` and must be removed before the fixture
    // goes. The request timeout is shared by the whole process, so a value set by one test would
    // otherwise reach the next.
    jigsy::PromoSetup::resetSharedInstanceForTesting();
    platform::HttpClient::shared().shutdown();
    platform::RunLoop::main().runDue();
    platform::Log::removeObserver(logObserver_);
    platform::EventLog::removeObserver(eventObserver_);
    platform::Log::setEchoToStderr(true);
    jigsy::PromotionLoader::setRequestTimeoutForTesting(jigsy::PromotionLoader::kRequestTimeout);
    platform::Folders::setHomeFolder("");
    std::filesystem::remove_all(home_);
}

// Running out of time is not reported; the caller's own expectations have to show it.
void PromotionTest::settle(double seconds) {
    runMainLoopUntil([] { return platform::HttpClient::shared().runningCount() == 0; }, seconds);
    // Work the last answers posted (the loader's release among it).
    platform::RunLoop::main().runDue();
}

bool PromotionTest::logged(const std::string& line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

int PromotionTest::loggedStartingWith(const std::string& prefix) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const auto& line) {
        // Searching backwards from position 0 can only match at the start of the line.
        return line.rfind(prefix, 0) == 0;
    }));
}

// Counts file writes to whatever path since SetUp. Pictures stored by writePng go through a plain
// stream and don't add to it.
int PromotionTest::archiveWrites() const {
    return static_cast<int>(std::count_if(events_.begin(), events_.end(),
                                          [](const auto& e) { return e.type == "file.write"; }));
}

std::vector<std::string> PromotionTest::httpGets() const {
    std::vector<std::string> urls;
    for (const auto& event : events_)
        if (event.type == "http.get")
            if (const auto* url = event.field("url")) urls.push_back(std::get<std::string>(*url));
    return urls;
}

// Starts from the iPhone profile on each call, so other device settings made earlier don't carry
// over.
void PromotionTest::setLanguages(const std::string& preferred, const std::string& locale) {
    platform::DeviceProfile profile =
        platform::DeviceProfile::forClass(platform::DeviceClass::iPhone);
    profile.preferredLanguages = {preferred};
    profile.localeLanguage = locale;
    platform::Device::configure(profile);
}

// Byte i is (7i + 31 * seed) mod 251. Seed 1 begins 31, 38, 45, 52 and wraps at byte 32, where 255
// becomes 4. Seeds that differ by a multiple of 251 would give the same picture.
platform::ImagePtr PromotionTest::testImage(int width, int height, int seed) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<uint8_t>((i * 7 + static_cast<size_t>(seed) * 31) % 251);
    return platform::Image::fromPixels(width, height, std::move(rgba));
}

void PromotionTest::writePng(const std::string& path, const platform::ImagePtr& image) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::vector<uint8_t> png = platform::encodePNG(*image);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

// Two absent pictures do not count as the same, so a true result also proves that both exist.
// Sizes are compared because 2x8 and 4x4 pictures hold equally many bytes.
bool PromotionTest::samePixels(const platform::ImagePtr& a, const platform::ImagePtr& b) {
    return a && b && a->width() == b->width() && a->height() == b->height() &&
           std::ranges::equal(a->pixels(), b->pixels());
}

jigsy::AppInfoPtr PromotionTest::record(int appId, const std::string& icon,
                                        const std::string& popup, const std::string& splash,
                                        const std::string& store) {
    auto app = std::make_shared<jigsy::AppInfo>();
    // Only the empty string becomes an absent address; "default" is stored as an ordinary value.
    auto optional = [](const std::string& value) {
        return value.empty() ? std::nullopt : std::optional<std::string>(value);
    };
    app->setAppId(appId);
    app->setAppIconURL(optional(icon));
    app->setAppIconInPopupURL(optional(popup));
    app->setSplashPromotionURL(optional(splash));
    app->setAppstoreURL(optional(store));
    return app;
}

}  // namespace promo_test
