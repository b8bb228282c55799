#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/media/AudioMix.h"

namespace platform {

class AudioPlayer;
class AudioVoice;

// Told on the main run loop when a player has played to its end by itself (never when it
// was stopped).
class AudioPlayerDelegate {
public:
    virtual ~AudioPlayerDelegate() = default;
    virtual void audioPlayerDidFinishPlaying(const std::shared_ptr<AudioPlayer>& player,
                                             bool successfully) = 0;
};

// Plays one sound file (MP3 or WAV) through the output chosen by AudioSystem. Any number of
// players sound at once. May be made and started on any thread (a thread of its own for sounds);
// the end is always reported on the main run loop. A player destroyed while playing stops.
// Every play, stop, volume change and end goes to the event log (sound.*).
class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
public:
    // Null when the file is missing (silently) or cannot be decoded (logged). With the real
    // output the sound itself is decoded in the background; should that fail (logged), the
    // player does not play.
    static std::shared_ptr<AudioPlayer> create(const std::string& path);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // The sound is decoded from the moment the player is made, so there is nothing left to
    // prepare.
    bool prepareToPlay() { return true; }
    // Starts from the beginning, or resumes where stop() left off. True while playing.
    bool play();
    // Pauses at the current position; no end is reported for this run.
    void stop();
    bool isPlaying() const;

    // 0 to 1 (clamped); takes effect at once, also while playing. Default 1.
    float volume() const;
    void setVolume(float volume);
    // Music or a sound effect (the default): which of the listener's levels applies.
    SoundKind kind() const;
    void setKind(SoundKind kind);
    // What the player sounds at: its volume times its kind's level in the mix (0 muted).
    float outputVolume() const;

    // 0 plays once, n plays n more times, a negative number loops until stopped. Read when
    // playing starts.
    int numberOfLoops() const;
    void setNumberOfLoops(int loops);

    // Length of one pass through the file, in seconds, as decoding it gives (the resource
    // folder's table of durations holds it for the game's own sounds).
    double duration() const { return duration_; }
    // Position within the current pass, in seconds.
    double currentTime() const;

    void setDelegate(std::weak_ptr<AudioPlayerDelegate> delegate);
    std::shared_ptr<AudioPlayerDelegate> delegate() const;

    // The file name without folder, as the event log shows it.
    const std::string& fileName() const { return fileName_; }
    // Unique for the run; the "player" field of the sound events.
    int64_t playerId() const { return playerId_; }

private:
    friend class AudioMix;
    // The mix changed: a sounding voice follows at once.
    void mixChanged();
    float outputVolumeLocked() const;

    AudioPlayer(std::string fileName, double duration, std::unique_ptr<AudioVoice> voice);
    void finishedByItself(uint64_t run);
    double elapsedLocked() const;

    const std::string fileName_;
    const double duration_;
    const int64_t playerId_;

    mutable std::mutex mutex_;
    std::unique_ptr<AudioVoice> voice_;
    std::weak_ptr<AudioPlayerDelegate> delegate_;
    float volume_ = 1.0f;
    SoundKind kind_ = SoundKind::Effect;
    int numberOfLoops_ = 0;
    bool playing_ = false;
    bool paused_ = false;        // stopped part-way: the next play resumes
    uint64_t run_ = 0;           // counts plays so a stale end is ignored
    double playedBefore_ = 0.0;  // seconds played before the current resume
    double resumedAt_ = 0.0;     // clock time of the last play
};

}  // namespace platform
