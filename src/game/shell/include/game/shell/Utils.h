#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "platform/media/AudioPlayer.h"
#include "platform/media/Image.h"

namespace jigsy {

// Image loading by device and the usage counters kept in the settings store, as class
// operations. The one shared instance disposes of one-shot sound players.
class Utils : public platform::AudioPlayerDelegate, public std::enable_shared_from_this<Utils> {
public:
    // --- Images ---
    // Reads the picture of that name from the resource folder, again on every call (no
    // cache). Null for a missing or unreadable file.
    static platform::ImagePtr load(const std::string& fileName);
    // load() of the device's variant: "<prefix>_<fileName>" with the prefix "ipad",
    // "iphone5" or "iphone".
    static platform::ImagePtr loadDeviceBg(const std::string& fileName);

    // --- Usage counters; every update is written to disk at once ---
    static int nrOfTimesAppStarted();
    // One more start.
    static void setNrOfTimesAppStarted();
    // First launch: remembers now as the date of first use and that no review was left.
    static void setReviewButtonDefaultDataInUserDefaults();
    static int nrOfTimesReviewButtonShown();
    static void increaseNrOfTimesReviewButtonShown();
    static bool userHasLeftReview();
    static void setUserHasLeftReview();
    // Seconds since 1970 (UTC) of the first launch; 0 before it was written.
    static double dateOfFirstUse();
    static int nrOfTimesPromotionSelected();
    static void increaseNrOfTimesPromotionSelected();

    // The one shared object of the run, created on the first request (from any thread).
    static std::shared_ptr<Utils> sharedInstance();

    // --- One-shot sounds (shared instance) ---
    // Becomes the player's delegate and holds the player until it has played to its end,
    // so a screen can start a sound and forget it. Safe from any thread (the scene screen
    // starts sounds on its audio thread).
    void holdUntilFinished(std::shared_ptr<platform::AudioPlayer> player);
    // Lets go of the player (it goes once its caller is done with it).
    void audioPlayerDidFinishPlaying(const std::shared_ptr<platform::AudioPlayer>& player,
                                     bool successfully) override;

    // Settings-store keys.
    static constexpr const char* kNrOfTimesAppStartedKey = "nrOfTimesAppStarted";
    static constexpr const char* kDateOfFirstUseKey = "dateOfFirstUse";
    static constexpr const char* kUserHasLeftReviewKey = "userHasLeftReview";
    static constexpr const char* kNrOfTimesReviewButtonShownKey = "nrOfTimesReviewButtonShown";
    static constexpr const char* kNrOfTimesPromotionSelectedKey = "nrOfTimesPromotionSelected";

private:
    Utils() = default;

    std::mutex playersLock_;
    std::set<std::shared_ptr<platform::AudioPlayer>> playingOneShots_;
};

}  // namespace jigsy
