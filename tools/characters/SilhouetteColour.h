#pragma once

#include <vector>

#include "artkit/Raster.h"

namespace characters {

// The fill of a character's silhouette: of a few muted mid tones, the one that differs most
// (by CIE 1976 colour difference) from what must stand out against it — the mean colour of
// every piece and of the scene behind the silhouette — so a white hen, a blue-grey elephant
// and a purple monster each get a silhouette their pieces show up on.
artkit::Colour silhouetteFill(const std::vector<artkit::Raster>& pieces,
                              const artkit::Raster& sceneBehind);

// The CIE 1976 colour difference of two colours (their alpha ignored).
double colourDifference(artkit::Colour a, artkit::Colour b);

}  // namespace characters
