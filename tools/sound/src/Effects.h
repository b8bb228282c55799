#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "Audio.h"

namespace sound {

struct ReverbSettings {
    double size = 0.6;       // 0..1: how long the room rings
    double damping = 0.4;    // 0..1: how fast the highs die away
    double width = 1.0;      // 0..1: stereo spread of the tail
    double predelay = 0.01;  // seconds before the tail begins
    double level = 1.0;      // gain of the wet signal in the mix
};

struct EchoSettings {
    double time = 0.25;      // seconds between repeats
    double feedback = 0.35;  // level of each repeat relative to the one before
    double damping = 4000;   // Hz; repeats grow darker
    bool pingPong = true;    // repeats alternate between the channels
    double level = 1.0;
};

// A Schroeder–Moorer room (eight damped combs and four all-passes per channel, the tunings
// widely known from Freeverb), fed a stereo send.
class Reverb {
public:
    explicit Reverb(const ReverbSettings& params);
    void process(float inLeft, float inRight, float& outLeft, float& outRight);

private:
    struct Comb {
        std::vector<float> buffer;
        std::size_t index = 0;
        float store = 0.0f;
        float process(float input, float feedback, float damp);
    };
    struct AllPass {
        std::vector<float> buffer;
        std::size_t index = 0;
        float process(float input);
    };
    struct Channel {
        std::array<Comb, 8> combs;
        std::array<AllPass, 4> allPasses;
        float process(float input, float feedback, float damp);
    };

    ReverbSettings settings_;
    float feedback_;
    float damp_;
    std::vector<float> predelayLeft_, predelayRight_;
    std::size_t predelayIndex_ = 0;
    Channel left_, right_;
};

class Echo {
public:
    explicit Echo(const EchoSettings& params);
    void process(float inLeft, float inRight, float& outLeft, float& outRight);

private:
    EchoSettings settings_;
    std::vector<float> left_, right_;
    std::size_t index_ = 0;
    float dampCoefficient_;
    float lowLeft_ = 0.0f, lowRight_ = 0.0f;
};

// Runs an effect over a whole send buffer and returns its wet output. A looping sound is
// processed as a ring: one pass primes the effect so that the tail of the end rings on into
// the start, as it will when the file repeats.
template <typename Effect>
StereoBuffer runEffect(Effect effect, const StereoBuffer& send, bool circular) {
    StereoBuffer wet;
    wet.resize(send.frames());
    const int passes = circular ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (std::size_t i = 0; i < send.frames(); ++i) {
            effect.process(send.left[i], send.right[i], wet.left[i], wet.right[i]);
        }
    }
    return wet;
}

}  // namespace sound
