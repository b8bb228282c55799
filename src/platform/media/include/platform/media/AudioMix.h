#pragma once

#include <mutex>
#include <set>

namespace platform {

class AudioPlayer;

// What a sound is, for the listener's two volume controls.
enum class SoundKind { Effect, Music };

// The listener's levels over every player: one for music, one for effects (0 to 1), and
// muting. A player sounds at its own volume times its kind's level, or not at all while
// muted; a change reaches the players that are sounding at once. Every change emits a
// "sound.mix" event {music, effects, muted} with the levels in effect (0 while muted).
// Thread-safe.
class AudioMix {
public:
    struct Levels {
        float music = 1;
        float effects = 1;
        bool muted = false;
        bool operator==(const Levels&) const = default;
    };

    static Levels levels();
    // Levels are clamped to 0..1. Emits "sound.mix" when something changed, or always with
    // `announce` (the levels a run starts with).
    static void setLevels(Levels levels, bool announce = false);
    // The factor a sound of `kind` is played at: its level, or 0 while muted.
    static float gain(SoundKind kind);

private:
    friend class AudioPlayer;
    // Players register while they live, so that level changes reach them.
    static void add(AudioPlayer* player);
    static void remove(AudioPlayer* player);
};

}  // namespace platform
