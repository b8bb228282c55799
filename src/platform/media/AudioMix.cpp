#include "platform/media/AudioMix.h"

#include <algorithm>
#include <cmath>

#include "platform/core/EventLog.h"
#include "platform/media/AudioPlayer.h"

namespace platform {

namespace {

// Two locks: the players' list is held while players are told of a change (each takes its
// own lock then); the levels' lock is taken inside a player's lock, so it guards nothing
// else.
struct MixState {
    std::mutex playersMutex;
    std::set<AudioPlayer*> players;
    std::mutex levelsMutex;
    AudioMix::Levels levels;
};

MixState& state() {
    static MixState* s = new MixState;  // players may outlive static destruction
    return *s;
}

float level(float value) {
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

// As the event log shows a level: 0.4, not the float's 0.4000000059604645.
double forLog(float level) {
    constexpr double kSteps = 1000;
    return std::round(static_cast<double>(level) * kSteps) / kSteps;
}

}  // namespace

AudioMix::Levels AudioMix::levels() {
    auto& s = state();
    std::lock_guard lock(s.levelsMutex);
    return s.levels;
}

void AudioMix::setLevels(Levels levels, bool announce) {
    levels.music = level(levels.music);
    levels.effects = level(levels.effects);
    auto& s = state();
    {
        std::lock_guard playersLock(s.playersMutex);
        {
            std::lock_guard levelsLock(s.levelsMutex);
            if (s.levels == levels && !announce) return;
            s.levels = levels;
        }
        for (AudioPlayer* player : s.players)
            player->mixChanged();
    }
    EventLog::emit("sound.mix", {{"music", forLog(gain(SoundKind::Music))},
                                 {"effects", forLog(gain(SoundKind::Effect))},
                                 {"muted", levels.muted}});
}

float AudioMix::gain(SoundKind kind) {
    auto& s = state();
    std::lock_guard lock(s.levelsMutex);
    if (s.levels.muted) return 0.0f;
    return kind == SoundKind::Music ? s.levels.music : s.levels.effects;
}

void AudioMix::add(AudioPlayer* player) {
    auto& s = state();
    std::lock_guard lock(s.playersMutex);
    s.players.insert(player);
}

void AudioMix::remove(AudioPlayer* player) {
    auto& s = state();
    std::lock_guard lock(s.playersMutex);
    s.players.erase(player);
}

}  // namespace platform
