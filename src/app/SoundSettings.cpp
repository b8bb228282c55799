/*
 * Keeps volumes and the mute flag in the user defaults store and hands them to the audio mix. The
 * store is the source for both entry points: each writes its change there and passes on levels
 * that were read from it.
 */
#include "app/SoundSettings.h"

#include <algorithm>

#include "platform/store/UserDefaults.h"

namespace app {

namespace {

constexpr int kFullVolume = 100;

}  // namespace

void SoundSettings::apply(const Options& options) {
    const bool changed = options.musicVolume || options.effectsVolume || options.muted;
    if (options.musicVolume) store_.setInteger(*options.musicVolume, kMusicVolumeKey);
    if (options.effectsVolume) store_.setInteger(*options.effectsVolume, kEffectsVolumeKey);
    if (options.muted) store_.setBool(*options.muted, kMutedKey);
    if (changed) store_.synchronize();
    // Runs even when no option was given, so the levels saved earlier take effect.
    platform::AudioMix::setLevels(stored(), true);
}

void SoundSettings::toggleMute() {
    platform::AudioMix::Levels levels = stored();
    levels.muted = !levels.muted;
    store_.setBool(levels.muted, kMutedKey);
    store_.synchronize();
    platform::AudioMix::setLevels(levels);
}

platform::AudioMix::Levels SoundSettings::stored() const {
    platform::AudioMix::Levels levels;
    // A stored 40 becomes 0.4.
    levels.music = static_cast<float>(storedPercent(kMusicVolumeKey)) / kFullVolume;
    levels.effects = static_cast<float>(storedPercent(kEffectsVolumeKey)) / kFullVolume;
    levels.muted = store_.boolForKey(kMutedKey);
    return levels;
}

int SoundSettings::storedPercent(const char* key) const {
    // A hand-edited store may hold anything; the level stays within its range.
    if (!store_.hasKey(key)) return kFullVolume;
    // Clamped while still 64 bits wide, so a huge number becomes 100 instead of being cut to some
    // other int; -5 becomes 0.
    return static_cast<int>(std::clamp<int64_t>(store_.integerForKey(key), 0, kFullVolume));
}

}  // namespace app
