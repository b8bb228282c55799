#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "Biquad.h"

namespace sound {

// The first three resonances of the vocal tract for one sound, which is what makes a buzzing
// source sound like "a", "o" or "m".
struct Formants {
    std::array<double, 3> frequency;  // Hz
    std::array<double, 3> bandwidth;  // Hz
    std::array<double, 3> gain;       // linear

    static Formants blend(const Formants& from, const Formants& to, double amount);
};

// Vowels a e i o u and the voiced consonants l m n r w, as single-letter names.
std::optional<Formants> formantsNamed(std::string_view name);

// A path through several sounds, e.g. "l>a" or "m>o>u", each letter one stop.
using VowelPath = std::vector<Formants>;
std::optional<VowelPath> vowelPathNamed(std::string_view text);

// Three parallel band passes tuned to a set of formants.
class FormantFilter {
public:
    void setFormants(const Formants& formants);
    double process(double x);

private:
    std::array<Biquad, 3> bands_;
    std::array<double, 3> gains_ = {};
};

}  // namespace sound
