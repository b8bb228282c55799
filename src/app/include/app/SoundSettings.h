#pragma once

#include "app/Options.h"
#include "platform/media/AudioMix.h"

namespace platform {
class UserDefaults;
}

namespace app {

// The listener's sound levels, remembered in the settings store: the music and the effects
// volume (0 to 100) and muting. Levels given on the command line are stored for later runs;
// a store without them plays everything at full volume.
class SoundSettings {
public:
    static constexpr const char* kMusicVolumeKey = "musicVolume";
    static constexpr const char* kEffectsVolumeKey = "effectsVolume";
    static constexpr const char* kMutedKey = "soundMuted";

    // Not owned; outlives this object.
    explicit SoundSettings(platform::UserDefaults& store) : store_(store) {}

    // Stores what the command line gives, then sets the mix from the store and announces it.
    void apply(const Options& options);
    // Mutes or unmutes (the M key), and remembers it.
    void toggleMute();

private:
    platform::AudioMix::Levels stored() const;
    int storedPercent(const char* key) const;

    platform::UserDefaults& store_;
};

}  // namespace app
