/*
 * Turns the parsed command line into the game's settings, then hands the device and folder part of
 * them to the platform layer. An option that was given wins over the built-in host names, the
 * environment's languages and the default resource folder. configurePlatform takes the settings
 * that fromOptions made, so fromOptions has to run first.
 */
#include "app/AppSettings.h"

#include <algorithm>

#include "platform/store/Folders.h"
#include "platform/ui/Device.h"
#include "platform/ui/InterfaceFile.h"

namespace app {

AppSettings AppSettings::fromOptions(const Options& options) {
    AppSettings settings;
    settings.promoHost = options.promoHost.value_or(JIGSY_DEFAULT_PROMO_HOST);
    settings.storeHost = options.storeHost.value_or(JIGSY_DEFAULT_STORE_HOST);
    settings.preferredLanguages = platform::Device::environmentLanguages();
    if (options.language) {
        auto& languages = settings.preferredLanguages;
        // The chosen language is removed before it goes in at the front, so it is listed once:
        // with en, de, fr and --language de the list becomes de, en, fr.
        languages.erase(std::remove(languages.begin(), languages.end(), *options.language),
                        languages.end());
        languages.insert(languages.begin(), *options.language);
    }
    settings.localeLanguage =
        options.locale.value_or(platform::Device::environmentLocaleLanguage());
    settings.resourceFolder = options.resources.value_or(platform::Folders::resourceFolder());
    settings.homeFolder = options.home.value_or("");
    settings.openPuzzle = options.openPuzzle;
    settings.screen = options.screen;
    settings.headless = options.headless;
    settings.storeLinks = options.storeLinks;
    return settings;
}

void configurePlatform(const Options& options, const AppSettings& settings) {
    platform::DeviceProfile profile = platform::DeviceProfile::forClass(options.device);
    if (options.model) profile.model = *options.model;
    if (options.screenScale) profile.screenScale = *options.screenScale;
    profile.cameraAvailable = options.camera;
    profile.preferredLanguages = settings.preferredLanguages;
    profile.localeLanguage = settings.localeLanguage;
    platform::Device::configure(std::move(profile));

    // Set before the interface files' folder below, which is read back from Folders.
    platform::Folders::setResourceFolder(settings.resourceFolder);
    platform::Folders::setHomeFolder(settings.homeFolder);
    // The screens' interface files are read from the resource folder, like the pictures.
    platform::InterfaceFile::setResourceFolder(platform::Folders::resourceFolder());
}

}  // namespace app
