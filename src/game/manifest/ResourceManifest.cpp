/*
 * Builds the list of resource file names by walking the same name tables and counts that the
 * screens use, so a new language, star colour or promoted app in a table shows up here by itself.
 * The shared pictures and sounds are gathered first, then joined with the character, scene and
 * reward lists into one sorted list without duplicates. The names are only assembled; no file is
 * opened or looked for.
 */
#include "game/manifest/ResourceManifest.h"

#include <algorithm>

#include "game/character/CharacterResources.h"
#include "game/resources/SharedResources.h"
#include "game/rewards/RewardNames.h"
#include "game/scene/SceneResources.h"

namespace jigsy {

namespace {

// Adds one name for each device prefix, joined by an underscore: a prefix "x" and the name "a.png"
// give "x_a.png".
void addPerDevice(std::vector<std::string>& names, const std::string& name) {
    for (auto& prefix : res::devicePrefixes())
        names.push_back(prefix + "_" + name);
}

}  // namespace

std::vector<std::string> ResourceManifest::sharedPictures() {
    std::vector<std::string> names;
    addPerDevice(names, res::kStartBackground);
    // Frames are numbered from 0, so the count itself is excluded; the star colours and number
    // pictures below start at 1 and include their last number.
    for (int i = 0; i < res::kStartAnimationFrames; ++i)
        names.push_back(res::startAnimationFrame(i));
    names.insert(names.end(), {res::kStartText, res::kPlayIconWood1, res::kPlayIconWood2,
                               res::kPlayIconBackground, res::kIpadStartBackground,
                               res::kPlaceButton, res::kPiecesButton});
    // The two puzzle types, each with its own menu background per device.
    for (int type : {1, 2})
        addPerDevice(names, res::menuBackground(type));
    names.push_back(res::kBackButtonBackground);
    for (auto& face : res::backButtonFaces()) {
        names.push_back(face.smallFace);
        names.push_back(face.bigFace);
    }
    for (int i = 1; i <= res::kStarColours; ++i)
        names.push_back(res::starImage(i));
    names.push_back(res::kRewardShade);
    for (int i = 1; i <= res::kKidlockLargestFactor; ++i)
        names.push_back(res::kidlockNumber(i));
    names.push_back(res::kKidlockWrong);
    names.insert(names.end(), {res::kPopupBackground, res::kIpadPopupBackground,
                               res::kIphoneMoreAppsBackground, res::kIphoneMoreAppsClose});
    // Each language brings its popup title, two rate-us pictures and one popup icon per shipped
    // app, so with 3 apps a language adds 6 names. The plain app icons carry no language and are
    // added once, after this loop.
    for (auto& language : res::languageCodes()) {
        names.push_back(res::popupListTitle(language));
        names.push_back(res::rateUsImage(language, 0));
        names.push_back(res::rateUsImage(language, 1));
        for (int app : res::shippedPromotedApps())
            names.push_back(res::appIconInPopup(app, language));
    }
    for (int app : res::shippedPromotedApps())
        names.push_back(res::appIcon(app));
    return names;
}

std::vector<std::string> ResourceManifest::sharedSounds() {
    std::vector<std::string> names{res::kButtonClick,   res::kBounceCharacter, res::kBounceScene,
                                   res::kItemSuccess,   res::kCorrectPiece,    res::kDring,
                                   res::kCarwashDring,  res::kIntroMusic,      res::kMenuMusic,
                                   res::kSplashJingle1, res::kSplashJingle2};
    for (auto& music : res::rewardMusic())
        names.push_back(music);
    return names;
}

std::vector<std::string> ResourceManifest::allFiles() {
    std::vector<std::string> names;
    // A subsystem with its own resources has to be named in this list, or its files stay out of
    // the result.
    for (auto list : {sharedPictures(), sharedSounds(), character::characterPictures(),
                      character::characterSounds(), character::characterInterfaceFiles(),
                      scene::sceneResources(), rewards::rewardPictures(), rewards::rewardSounds()})
        names.insert(names.end(), list.begin(), list.end());
    // The sort must come first, because std::unique only drops equal neighbours: b, a, b becomes
    // a, b, b and then a, b.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// Kept apart from allFiles(), so that a check of that list against the folder does not have to
// expect this name.
std::vector<std::string> ResourceManifest::absentFiles() {
    return {res::kNoImage};
}

}  // namespace jigsy
