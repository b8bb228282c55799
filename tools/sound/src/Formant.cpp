/*
 * Maps single-letter sounds to sets of three resonances, mixes two sets and filters a signal with
 * one. A path text is cut at each '>' and its pieces are looked up in the table, so one unknown
 * piece rejects the whole path. The filter's gains start at zero, so setFormants has to come
 * before process gives any output; process then sums the three tuned bands.
 */
#include "Formant.h"

#include <cmath>
#include <string>

namespace sound {

namespace {

double fromDb(double db) {
    return std::pow(10.0, db / 20.0);
}

Formants make(double f1, double f2, double f3, double g2Db, double g3Db, double b1, double b2,
              double b3) {
    return {{f1, f2, f3}, {b1, b2, b3}, {1.0, fromDb(g2Db), fromDb(g3Db)}};
}

}  // namespace

// An amount of 0 gives `from` and 1 gives `to`; frequencies must be above zero for the ratio.
// Halfway from "a" to "i" the first resonance is 800 * sqrt(270 / 800), about 465 Hz, not the
// midpoint of 535 Hz.
Formants Formants::blend(const Formants& from, const Formants& to, double amount) {
    Formants result = from;
    for (int i = 0; i < 3; ++i) {
        // Frequencies move on a log scale, as the ear hears them.
        result.frequency[i] =
            from.frequency[i] * std::pow(to.frequency[i] / from.frequency[i], amount);
        result.bandwidth[i] = from.bandwidth[i] + (to.bandwidth[i] - from.bandwidth[i]) * amount;
        result.gain[i] = from.gain[i] + (to.gain[i] - from.gain[i]) * amount;
    }
    return result;
}

std::optional<Formants> formantsNamed(std::string_view name) {
    // A light, high voice (close to a child's or a soprano's).
    if (name == "a") return make(800, 1150, 2900, -6, -32, 80, 90, 120);
    if (name == "e") return make(400, 2000, 2800, -18, -15, 60, 100, 120);
    if (name == "i") return make(270, 2140, 2950, -12, -26, 60, 90, 100);
    if (name == "o") return make(450, 800, 2830, -11, -22, 70, 80, 100);
    if (name == "u") return make(325, 700, 2700, -16, -35, 50, 60, 170);
    if (name == "l") return make(360, 1300, 2700, -15, -25, 60, 100, 150);
    if (name == "m") return make(280, 1200, 2500, -25, -35, 50, 150, 200);
    if (name == "n") return make(280, 1700, 2600, -25, -30, 50, 150, 200);
    if (name == "r") return make(420, 1300, 1600, -10, -12, 70, 100, 120);
    if (name == "w") return make(300, 610, 2200, -12, -30, 50, 60, 150);
    return std::nullopt;
}

std::optional<VowelPath> vowelPathNamed(std::string_view text) {
    VowelPath path;
    std::size_t start = 0;
    // With `<=` an empty last piece is still looked up, so an empty text or "l>" is rejected, and
    // a returned path holds at least one stop.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('>', start), text.size());
        auto formants = formantsNamed(text.substr(start, end - start));
        if (!formants) return std::nullopt;
        path.push_back(*formants);
        start = end + 1;
    }
    return path;
}

void FormantFilter::setFormants(const Formants& formants) {
    for (int i = 0; i < 3; ++i) {
        // Centre over bandwidth: 800 Hz with 80 Hz gives a Q of 10.
        const double q = formants.frequency[i] / formants.bandwidth[i];
        bands_[i].setCoefficients(
            BiquadCoefficients::design(FilterType::BandPass, formants.frequency[i], q));
        gains_[i] = formants.gain[i];
    }
}

double FormantFilter::process(double x) {
    double y = 0.0;
    for (int i = 0; i < 3; ++i)
        y += bands_[i].process(x) * gains_[i];
    return y;
}

}  // namespace sound
