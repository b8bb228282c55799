#pragma once

#include <vector>

namespace sound {

// Band-limited sample-rate conversion by a windowed sinc (Blackman window, 32 zero crossings
// each side), with the cut-off lowered when converting down so that nothing aliases.
class Resampler {
public:
    static std::vector<float> convert(const std::vector<float>& input, double inputRate,
                                      double outputRate);
};

}  // namespace sound
