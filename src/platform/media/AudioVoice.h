#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

// The output side of one player: sounds the decoded file (or only keeps its time).
// Called with the player's lock held; `finished` runs on the main run loop.
class AudioVoice {
public:
    virtual ~AudioVoice() = default;
    // Starts from the beginning, or resumes after pause(). `remainingSeconds` is how long
    // the sound still lasts (infinite when looping without end); `loops` as the player's.
    virtual bool play(float volume, int loops, double remainingSeconds,
                      std::function<void()> finished) = 0;
    virtual void pause() = 0;
    virtual void setVolume(float volume) = 0;
};

// Keeps time only: reports the end after the remaining seconds of clock time (real or
// virtual), on the main run loop.
std::unique_ptr<AudioVoice> makeTimedVoice();

// The voice of the real output: the file is decoded into memory on the decoder thread,
// in the background, once the audio device is open; it then plays on an SDL_mixer channel,
// or only keeps time when no device could be opened. A play before the decoding is done
// waits for it; a file that cannot be decoded then does not play (logged).
std::unique_ptr<AudioVoice> makeDeviceVoice(const std::string& path);

}  // namespace platform
