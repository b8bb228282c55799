#pragma once

#include <cstddef>

namespace sound {

// Attack, decay, sustain, release. Attack rises linearly; decay and release fall exponentially
// and reach their goal (60 dB down) after the given time, which is how struck and plucked
// sounds die away.
struct AdsrShape {
    double attack = 0.005;  // seconds from silence to full level
    double decay = 0.1;     // seconds from full level to the sustain level
    double sustain = 1.0;   // level held while the note is held
    double release = 0.1;   // seconds from the held level to silence
};

// One note's envelope, sample by sample. The note is held for `holdSeconds`, then released.
class Envelope {
public:
    Envelope(const AdsrShape& shape, double holdSeconds);

    double next();
    bool finished() const { return stage_ == Stage::Done; }

    // Frames until the envelope has finished.
    static std::size_t lengthFrames(const AdsrShape& shape, double holdSeconds);

private:
    enum class Stage { Attack, Decay, Sustain, Release, Done };
    void startRelease();

    AdsrShape shape_;
    Stage stage_ = Stage::Attack;
    std::size_t frame_ = 0;
    std::size_t holdFrames_;
    std::size_t attackFrames_;
    std::size_t stageFrame_ = 0;
    std::size_t stageFrames_ = 0;
    double level_ = 0.0;
    double distance_ = 0.0;  // exponential segments: distance from the goal
    double multiplier_ = 1.0;
};

}  // namespace sound
