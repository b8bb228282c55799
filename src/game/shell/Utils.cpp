#include "game/shell/Utils.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <mutex>
#include <utility>

#include "game/shell/Globals.h"
#include "platform/core/Clock.h"
#include "platform/media/ImageLoading.h"
#include "platform/store/Folders.h"
#include "platform/store/UserDefaults.h"

namespace jigsy {

namespace {

platform::UserDefaults& store() {
    return platform::UserDefaults::standardUserDefaults();
}

// A count as stored, brought into the range a count can have: a negative or wrongly typed
// value reads as 0 and one beyond what an int holds as the largest int, so that neither
// the reading nor the next increase can overflow.
int readCount(const char* key) {
    return static_cast<int>(
        std::clamp<int64_t>(store().integerForKey(key), 0, std::numeric_limits<int>::max()));
}

// Read, add one (stopping at the largest count), write, synchronise.
void increaseCount(const char* key) {
    platform::UserDefaults& defaults = store();
    int count = readCount(key);
    if (count < std::numeric_limits<int>::max()) ++count;
    defaults.setInteger(count, key);
    defaults.synchronize();
}

std::mutex sharedInstanceLock;
// Never destroyed: players it still holds at exit must not outlive the audio output in
// the order of static destruction.
std::shared_ptr<Utils>* sharedUtils = nullptr;

}  // namespace

platform::ImagePtr Utils::load(const std::string& fileName) {
    return platform::imageWithContentsOfFile(platform::Folders::pathForResource(fileName));
}

platform::ImagePtr Utils::loadDeviceBg(const std::string& fileName) {
    return load(std::string(Globals::devicePrefix()) + "_" + fileName);
}

int Utils::nrOfTimesAppStarted() {
    return readCount(kNrOfTimesAppStartedKey);
}

void Utils::setNrOfTimesAppStarted() {
    increaseCount(kNrOfTimesAppStartedKey);
}

void Utils::setReviewButtonDefaultDataInUserDefaults() {
    platform::UserDefaults& defaults = store();
    defaults.setDouble(platform::Clock::secondsSince1970(), kDateOfFirstUseKey);
    defaults.setBool(false, kUserHasLeftReviewKey);
    defaults.synchronize();
}

int Utils::nrOfTimesReviewButtonShown() {
    return readCount(kNrOfTimesReviewButtonShownKey);
}

void Utils::increaseNrOfTimesReviewButtonShown() {
    increaseCount(kNrOfTimesReviewButtonShownKey);
}

bool Utils::userHasLeftReview() {
    return store().boolForKey(kUserHasLeftReviewKey);
}

void Utils::setUserHasLeftReview() {
    platform::UserDefaults& defaults = store();
    defaults.setBool(true, kUserHasLeftReviewKey);
    defaults.synchronize();
}

double Utils::dateOfFirstUse() {
    return store().doubleForKey(kDateOfFirstUseKey);
}

int Utils::nrOfTimesPromotionSelected() {
    return readCount(kNrOfTimesPromotionSelectedKey);
}

void Utils::increaseNrOfTimesPromotionSelected() {
    increaseCount(kNrOfTimesPromotionSelectedKey);
}

std::shared_ptr<Utils> Utils::sharedInstance() {
    std::lock_guard<std::mutex> lock(sharedInstanceLock);
    if (!sharedUtils) sharedUtils = new std::shared_ptr<Utils>(new Utils());
    return *sharedUtils;
}

void Utils::holdUntilFinished(std::shared_ptr<platform::AudioPlayer> player) {
    if (!player) return;
    player->setDelegate(weak_from_this());
    std::lock_guard<std::mutex> lock(playersLock_);
    playingOneShots_.insert(std::move(player));
}

void Utils::audioPlayerDidFinishPlaying(const std::shared_ptr<platform::AudioPlayer>& player,
                                        bool /*successfully*/) {
    std::lock_guard<std::mutex> lock(playersLock_);
    playingOneShots_.erase(player);
}

}  // namespace jigsy
