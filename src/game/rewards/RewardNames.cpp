/*
 * Builds the file names of the reward pictures by setting numbers into fixed patterns, and gathers
 * them, with the sound names, into the lists for the resource manifest. rewardPictures() walks the
 * ranges set by the shared constants and calls the same name builders as the reward code, so a
 * changed pattern reaches both. The builders keep no state between calls and, except for
 * burstPicture(), take their numbers unchecked.
 */
#include "game/rewards/RewardNames.h"

#include <algorithm>

#include "game/rewards/BubbleKinds.h"

namespace jigsy::rewards {

std::string figureBalloonPicture(int set, int picture) {
    return "reward_balloon" + std::to_string(set) + "_0" + std::to_string(picture) + ".png";
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const std::vector<std::string>& balloonColours() {
    static const std::vector<std::string> colours{"green", "lightblue", "pink",  "purple",
                                                  "red",   "turquoise", "yellow"};
    return colours;
}

std::string plainBalloonPicture(const std::string& colour, int picture) {
    return "balloon_" + colour + "_0" + std::to_string(picture) + ".png";
}

std::string figureBubblePicture(int n) {
    return "reward_bubbles1_0" + std::to_string(n) + ".png";
}

// The 0 in the whole bubble's name is part of the pattern, not padding: n = 11 gives
// reward_bubbles1_011.png whole and reward_bubbles1_11.png popped. Without it both would have the
// same name.
std::string figureBubblePoppedPicture(int n) {
    return "reward_bubbles1_" + std::to_string(n) + ".png";
}

std::string burstPicture(int burstType, int picture) {
    static constexpr int kSets[kBurstTypes] = {2, 1, 4};
    // Guards the table below: an unknown type gives an empty name. Type 2 with picture 0 gives
    // bubble_burst_4_0.png.
    if (burstType < 0 || burstType >= kBurstTypes) return {};
    return "bubble_burst_" + std::to_string(kSets[burstType]) + "_" + std::to_string(picture) +
           ".png";
}

std::string fireworkPicture(int colour, int picture) {
    return "reward_fireworks" + std::to_string(colour + 1) + "_" + std::to_string(picture) + ".png";
}

std::string jumpingMonsterPicture(int picture) {
    return "reward_monster1_0" + std::to_string(picture) + ".png";
}

std::string clappingMonsterPicture(int picture) {
    return "reward_monster3_" + std::to_string(picture) + ".png";
}

std::string largeBlinkPicture(int picture) {
    return "stars_blink_large" + std::to_string(picture) + ".png";
}

std::vector<std::string> rewardPictures() {
    std::vector<std::string> names;
    // Every picture a balloon or bubble kind shows (no plain kind has a popped picture).
    for (int kind = 0; kind < kBubbleKinds; ++kind) {
        const BubbleKindPictures p = bubbleKindPictures(kind, 0);
        if (kind >= kFirstPlainBalloon && kind <= kPlainBubbleKind)
            names.push_back(p.rest);
        else
            names.insert(names.end(), {p.rest, p.popped});
        names.insert(names.end(), p.animation.begin(), p.animation.end());
        names.insert(names.end(), p.fallingDown.begin(), p.fallingDown.end());
    }
    for (int type = 0; type < kBurstTypes; ++type)
        for (int i = 0; i < kBurstPictures; ++i)
            names.push_back(burstPicture(type, i));
    for (int colour = 0; colour < kFireworkColours; ++colour)
        for (int i = 0; i < kFireworkPictures; ++i)
            names.push_back(fireworkPicture(colour, i));
    for (int i = 0; i < kJumpingMonsterPictures; ++i)
        names.push_back(jumpingMonsterPicture(i));
    // These pictures count from 1, so the loop runs 1 to 9 where the others start at 0.
    for (int i = 1; i <= kClappingMonsterPictures; ++i)
        names.push_back(clappingMonsterPicture(i));
    for (int i = 0; i < kLargeBlinkPictures; ++i)
        names.push_back(largeBlinkPicture(i));
    names.push_back(kStarCircle);
    // Kinds may share pictures, and unique() drops only neighbouring duplicates, so the sort must
    // come first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// Kept by hand: a new sound constant reaches the manifest only once it is listed here.
std::vector<std::string> rewardSounds() {
    return {kJippie,           kBubblePop,       kBubbleSpin1,      kBubbleSpin2,
            kChipmunkLaughing, kSuccessLaughter, kHappyHero,        kHappyHero3,
            kFallingFearMoan,  kFearMaleVoices,  kJokeFunnyLaughter};
}

}  // namespace jigsy::rewards
