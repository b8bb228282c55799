/*
 * Collects the resource names of all catalogue scenes, adds those shared by the boards, and
 * returns them sorted without duplicates.
 */
#include "game/scene/SceneResources.h"

#include <algorithm>

#include "game/resources/SharedResources.h"
#include "game/scene/SceneCatalogue.h"

namespace jigsy::scene {

std::vector<std::string> sceneResources() {
    std::vector<std::string> names;
    for (const Scene& scene : scenes()) {
        // Must match the joining in Utils::loadDeviceBg: prefix "ipad" and scene 3 give
        // "ipad_1_puzzle3_background.png".
        for (const std::string& prefix : res::devicePrefixes())
            names.push_back(prefix + "_" + backgroundImage(scene.number));
        for (int id = 1; id <= scene.nrOfPieces(); ++id) {
            names.push_back(loosePieceImage(scene.number, id));
            names.push_back(placedPieceImage(scene.number, id));
            names.push_back(holeImage(scene.number, id));
            // Ids count from 1 but the vector from 0, so piece 1 takes its sound from pieces[0].
            names.push_back(std::string(scene.pieces[static_cast<std::size_t>(id - 1)].sound));
        }
        names.push_back(menuIconImage(scene.number));
    }
    names.insert(names.end(), {res::kBounceScene, res::kItemSuccess, res::kButtonClick});
    for (const char* ui :
         {"GamePlayLocationViewController_IP", "GamePlayLocationViewController_iphone5",
          "GamePlayLocationViewController"})
        names.push_back(std::string("ui/") + ui + ".json");
    // std::unique drops only neighbouring equals, so sorting must come first; a sound used by
    // several pieces then stays once.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace jigsy::scene
