/*
 * Picks the silhouette's fill from four fixed colours by measuring how far each lies from the
 * pieces and the scene in CIE Lab. silhouetteFill boils every picture down to one mean Lab colour
 * through meanColour, scores each candidate by its nearest mean and keeps the highest score.
 * Candidates and means both pass through labOf, and colourDifference uses the same measure, so its
 * results can be compared with those scores.
 */
#include "SilhouetteColour.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace characters {

namespace {

struct Lab {
    double l = 0, a = 0, b = 0;
};

// Channel 10 is 0.039 and takes the straight part, giving 0.003; from channel 11 (0.043) the power
// curve applies.
double linear(double channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Lab labOf(double r, double g, double b) {
    const double lr = linear(r), lg = linear(g), lb = linear(b);
    // sRGB to XYZ, relative to the D65 white.
    const double x = (0.4124 * lr + 0.3576 * lg + 0.1805 * lb) / 0.95047;
    const double y = 0.2126 * lr + 0.7152 * lg + 0.0722 * lb;
    const double z = (0.0193 * lr + 0.1192 * lg + 0.9505 * lb) / 1.08883;
    // The straight piece near zero avoids the cube root's steepness there; white gives f = 1
    // throughout, so l = 100 with a and b about 0.
    const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double distance(const Lab& p, const Lab& q) {
    return std::hypot(p.l - q.l, p.a - q.a, p.b - q.b);
}

// The mean colour of a picture's fully opaque pixels, if it has any.
bool meanColour(const artkit::Raster& picture, Lab& mean) {
    double r = 0, g = 0, b = 0;
    long count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.alpha(x, y) != 255) continue;
            const artkit::Colour c = artkit::straight(picture.pixel(x, y));
            r += c.r;
            g += c.g;
            b += c.b;
            ++count;
        }
    // Without an opaque pixel the division below would be by zero, so the picture is left out of
    // the comparison.
    if (count == 0) return false;
    mean = labOf(r / count, g / count, b / count);
    return true;
}

}  // namespace

double colourDifference(artkit::Colour a, artkit::Colour b) {
    return distance(labOf(a.r, a.g, a.b), labOf(b.r, b.g, b.b));
}

artkit::Colour silhouetteFill(const std::vector<artkit::Raster>& pieces,
                              const artkit::Raster& sceneBehind) {
    // Lilac-grey, warm taupe, sage and slate: quiet enough to read as an empty place.
    static const std::array<artkit::Colour, 4> candidates{
        artkit::Colour::fromHex("#9d8fb8"), artkit::Colour::fromHex("#b09a86"),
        artkit::Colour::fromHex("#8fab96"), artkit::Colour::fromHex("#8a9bb6")};
    std::vector<Lab> against;
    for (const artkit::Raster& piece : pieces)
        if (Lab mean; meanColour(piece, mean)) against.push_back(mean);
    if (Lab mean; meanColour(sceneBehind, mean)) against.push_back(mean);
    artkit::Colour best = candidates.front();
    double bestScore = -1;
    for (const artkit::Colour& candidate : candidates) {
        const Lab lab = labOf(candidate.r, candidate.g, candidate.b);
        // The nearest colour decides: distances 30, 12 and 45 score 12 and beat 20, 10 and 60,
        // which score 10. With nothing to compare against, all candidates tie at the maximum and
        // the first one stays.
        double score = std::numeric_limits<double>::max();
        for (const Lab& other : against)
            score = std::min(score, distance(lab, other));
        if (score > bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    return best;
}

}  // namespace characters
