/*
 * Moves the file name into the object and stores the volume exactly as given, without clamping.
 */
#include "game/sprites/SoundInfo.h"

namespace jigsy {

SoundInfo::SoundInfo(std::string sound, float volume) : sound_(std::move(sound)), volume_(volume) {}

std::shared_ptr<SoundInfo> SoundInfo::initWithSound(std::string sound, float volume) {
    return std::make_shared<SoundInfo>(std::move(sound), volume);
}

}  // namespace jigsy
