#pragma once

#include <memory>
#include <string>
#include <utility>

namespace jigsy {

// A sound request handed from the main thread to a sound thread, which only reads it.
class SoundInfo {
public:
    SoundInfo(std::string sound, float volume);

    static std::shared_ptr<SoundInfo> initWithSound(std::string sound, float volume);

    // Sound file name.
    const std::string& sound() const { return sound_; }
    void setSound(std::string sound) { sound_ = std::move(sound); }
    // Playback volume, 0 to 1.
    float volume() const { return volume_; }
    void setVolume(float volume) { volume_ = volume; }

private:
    std::string sound_;
    float volume_;
};

using SoundInfoPtr = std::shared_ptr<SoundInfo>;

}  // namespace jigsy
