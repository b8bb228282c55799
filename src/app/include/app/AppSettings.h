#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"

namespace app {

// What the run was started with, defaults filled in, for the screens the app builds.
struct AppSettings {
    std::string promoHost;  // empty: no promotion server
    std::string storeHost;
    std::vector<std::string> preferredLanguages;  // most preferred first
    std::string localeLanguage;
    std::string resourceFolder;
    std::string homeFolder;  // empty: the XDG folders
    std::optional<PuzzleChoice> openPuzzle;
    std::string screen = "game";
    bool headless = false;
    // Off: nothing opens a store page (the gate still asks).
    bool storeLinks = true;

    // Options over the build's and the environment's defaults.
    static AppSettings fromOptions(const Options& options);
};

// Applies the device options (class, screen, scale, model, camera, languages) to the
// process-wide device profile and the folders to the standard folders.
void configurePlatform(const Options& options, const AppSettings& settings);

}  // namespace app
