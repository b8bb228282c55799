#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/promotion/AppInfoCollection.h"
#include "platform/core/EventLog.h"
#include "platform/media/Image.h"

namespace promo_test {

// Counts the ends of an update that reach the catalogue's delegate.
struct EndRecorder : jigsy::AppInfoCollecionDelegate {
    int ends = 0;
    void saveToDiskDidFinish() override { ++ends; }
};

// A scratch home folder with the build's resources, the main loop on the real clock, and
// every log line and event of the test recorded.
class PromotionTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the main loop until no request is in flight any more (at most `seconds`).
    void settle(double seconds = 10.0);

    bool logged(const std::string& line) const;
    int loggedStartingWith(const std::string& prefix) const;
    const std::vector<std::string>& logLines() const { return lines_; }
    int archiveWrites() const;
    std::vector<std::string> httpGets() const;

    // Languages of the device: the first preferred one and the locale's.
    static void setLanguages(const std::string& preferred, const std::string& locale);

    // A picture whose pixels depend on `seed`, so pictures can be told apart exactly.
    static platform::ImagePtr testImage(int width, int height, int seed);
    static void writePng(const std::string& path, const platform::ImagePtr& image);
    static bool samePixels(const platform::ImagePtr& a, const platform::ImagePtr& b);
    // A record with these addresses (absent where empty) and no pictures.
    static jigsy::AppInfoPtr record(int appId, const std::string& icon, const std::string& popup,
                                    const std::string& splash, const std::string& store);

    std::string home_;

private:
    std::vector<std::string> lines_;
    std::vector<platform::Event> events_;
    int logObserver_ = -1;
    int eventObserver_ = -1;
};

}  // namespace promo_test
