/*
 * Sets up cross promotion: it makes sure a catalogue archive exists, builds the popup from it and
 * starts a loader that fetches newer data. If the archive is missing or unreadable, one is seeded
 * from the pictures shipped with the app. The popup uses the catalogue loaded here, while the
 * loader brings a working catalogue whose delegate is this object. The loader's end arrives
 * through saveToDiskDidFinish, which releases the loader.
 */
#include "game/promotion/PromoSetup.h"

#include <mutex>

#include "game/promotion/PromoGlobals.h"
#include "game/promotion/PromotionLoader.h"
#include "game/promotion/StoreIdentifiers.h"
#include "game/promotion/VantoPopupWindow.h"
#include "game/resources/SharedResources.h"
#include "game/shell/Utils.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/store/FileAccess.h"

namespace jigsy {
namespace {

// The app ids whose shipped pictures may seed the catalogue.
constexpr int32_t kFirstSeededAppId = 0;
// The upper bound is included, so ids 0 to 13 are tried.
constexpr int32_t kLastSeededAppId = 13;

struct SharedSetup {
    std::mutex lock;
    std::shared_ptr<PromoSetup> instance;
};

SharedSetup& sharedSetup() {
    static SharedSetup shared;
    return shared;
}

}  // namespace

std::shared_ptr<PromoSetup> PromoSetup::sharedInstance() {
    SharedSetup& shared = sharedSetup();
    std::lock_guard<std::mutex> guard(shared.lock);
    if (!shared.instance) shared.instance = std::shared_ptr<PromoSetup>(new PromoSetup());
    return shared.instance;
}

void PromoSetup::resetSharedInstanceForTesting() {
    // The old instance is moved out and destroyed after the lock is released. Its destructor may
    // run a good deal of code, and the mutex cannot be locked twice by one thread.
    std::shared_ptr<PromoSetup> old;
    {
        std::lock_guard<std::mutex> guard(sharedSetup().lock);
        old = std::move(sharedSetup().instance);
    }
}

PromoSetup::~PromoSetup() = default;

void PromoSetup::setupCrossPromotionForDevice(int device, int orientation) {
    // Stored first because seeding below uses the device to choose store identifiers.
    device_ = device;
    const std::string language = PromoGlobals::getUserLanguage();
    auto path = AppInfoCollection::archivePath(language);
    if (path && !platform::fileExists(*path)) loadAndCopyPromoResourcesToDocuments();

    displayCatalogue_ = loadDisplayCatalogue(language);
    popupWindow_ = std::make_shared<VantoPopupWindow>();
    popupWindow_->initWithDevice(device, orientation, displayCatalogue_);

    promoLoader_ = PromotionLoader::initWithDevice(device);
    // The delegate is set before the launch so that an early end is not missed. shared_from_this
    // needs an instance owned by a shared_ptr, which sharedInstance provides.
    if (const auto& working = promoLoader_->appInfoCollection())
        working->setDelegate(shared_from_this());
    promoLoader_->launchPromotionActivities();
}

// Loads the catalogue and repairs it once if the file exists but cannot be read. The result may
// still be null: for a refused language code, a missing file, a file that cannot be moved, or a
// seed that does not load.
AppInfoCollectionPtr PromoSetup::loadDisplayCatalogue(const std::string& language) {
    AppInfoCollectionPtr catalogue = AppInfoCollection::initFromDisk(language);
    if (catalogue) return catalogue;
    auto path = AppInfoCollection::archivePath(language);
    if (!path || !platform::fileExists(*path)) return catalogue;
    // A damaged archive is kept aside and the catalogue seeded again, so the popup still
    // has its apps and the next exchange starts from the seed's version.
    auto aside = platform::moveFileAside(*path);
    platform::Log::format(
        "catalogue archive %s is unreadable; %s, seeding it again", path->c_str(),
        aside ? ("moved aside to " + *aside).c_str() : "it could not be moved aside");
    // Without the move the damaged file stays where it is, and seeding would overwrite it.
    if (!aside) return catalogue;
    loadAndCopyPromoResourcesToDocuments();
    return AppInfoCollection::initFromDisk(language);
}

void PromoSetup::addButtonForView(const std::shared_ptr<platform::View>& view) {
    if (popupWindow_) popupWindow_->addButtonForView(view);
}

void PromoSetup::removeButton() {
    if (popupWindow_) popupWindow_->removeButton();
}

// Builds a catalogue from shipped pictures and saves it under the user's language, replacing an
// archive already at that path.
void PromoSetup::loadAndCopyPromoResourcesToDocuments() {
    const std::string language = PromoGlobals::getUserLanguage();
    AppInfoDictionary apps;
    for (int32_t id = kFirstSeededAppId; id <= kLastSeededAppId; ++id) {
        // An app is seeded only when its popup icon ships for this language.
        platform::ImagePtr popupIcon = Utils::load(res::appIconInPopup(id, language));
        if (!popupIcon) continue;
        auto app = std::make_shared<AppInfo>();
        app->setAppId(id);
        // With the default addresses a seeded record differs from a downloaded one that has its
        // own, so AppInfoCollection::updateAndSaveIfChanged replaces it and fetches the real
        // pictures.
        app->setAppIconURL(AppInfo::kDefaultImageURL);
        app->setAppIconInPopupURL(AppInfo::kDefaultImageURL);
        app->setSplashPromotionURL(AppInfo::kDefaultImageURL);
        app->setAppstoreURL(storePageAddress(appstoreIdFromAppId(id, language)));
        app->setAppIcon(Utils::load(res::appIcon(id)));
        app->setAppIconInPopup(std::move(popupIcon));
        apps[id] = std::move(app);
    }
    platform::ImagePtr title = Utils::load(res::popupListTitle(language));
    // Both lists are worked out before the dictionary is moved into the seed; afterwards it could
    // no longer be relied on to hold the apps.
    AppIdList rotation = PromoGlobals::getAppIdsToRotateOnStartPage(apps);
    AppIdList popupOrder = PromoGlobals::getAppIdsToShowInPopupListInOrder(apps);
    auto seed = AppInfoCollection::initWith(
        std::move(apps), AppInfo::kDefaultImageURL, std::move(title), false, std::move(rotation),
        std::move(popupOrder), PromoGlobals::getDefaultVersion(), language);
    seed->saveToDisk();
}

int64_t PromoSetup::appstoreIdFromAppId(int32_t appId, const std::string& language) const {
    return storeIdentifierFor(appId, language, device_);
}

void PromoSetup::saveToDiskDidFinish() {
    // Moving the loader into the task below empties this pointer, so a second report finds nothing
    // to release.
    if (!promoLoader_) return;
    // The end is reported from inside the loader's own catalogue: the loader goes only
    // once that chain of calls has returned.
    platform::RunLoop::main().post(
        [loader = std::move(promoLoader_)]() mutable { loader.reset(); });
}

}  // namespace jigsy
