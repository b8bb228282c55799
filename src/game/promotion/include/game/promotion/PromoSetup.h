#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/promotion/AppInfoCollection.h"

namespace platform {
class View;
}  // namespace platform

namespace jigsy {

class PromotionLoader;
class VantoPopupWindow;

// Starts the cross-promotion once per run: seeds the catalogue archive from the shipped
// pictures when the language has none, makes the more-apps window on the display catalogue
// and starts the exchange with the promotion server. The splash screen reaches the
// promotion button through it. One shared instance; main thread only after creation.
//
// The window is made with std::make_shared<VantoPopupWindow>() and then
// initWithDevice(device, orientation, displayCatalogue); the set-up forwards
// addButtonForView(view) and removeButton() to it.
class PromoSetup : public AppInfoCollecionDelegate,
                   public std::enable_shared_from_this<PromoSetup> {
public:
    // The one instance, made on the first call (creation is serialised by a lock).
    static std::shared_ptr<PromoSetup> sharedInstance();
    ~PromoSetup() override;

    // The start sequence, once per run, with the device code (0 iPad, 1 iPhone) and the
    // orientation (0, landscape).
    void setupCrossPromotionForDevice(int device, int orientation);

    // The promotion button on that view (the splash screen's), and off it again.
    void addButtonForView(const std::shared_ptr<platform::View>& view);
    void removeButton();

    // Writes the seed catalogue of the current language from the shipped pictures.
    void loadAndCopyPromoResourcesToDocuments();

    // The store identifier of a promoted app for this run's device.
    int64_t appstoreIdFromAppId(int32_t appId, const std::string& language) const;

    // The exchange is over: lets go of the loader once the reporting calls have returned.
    void saveToDiskDidFinish() override;

    int device() const { return device_; }
    // The catalogue the popup shows, loaded at start and never changed during the run.
    const AppInfoCollectionPtr& displayCatalogue() const { return displayCatalogue_; }
    const std::shared_ptr<VantoPopupWindow>& popupWindow() const { return popupWindow_; }
    const std::shared_ptr<PromotionLoader>& promoLoader() const { return promoLoader_; }

    // Tests only: forgets the shared instance, so the next call makes a fresh one.
    static void resetSharedInstanceForTesting();

private:
    PromoSetup() = default;
    // The display catalogue; an archive that cannot be read is set aside and seeded again.
    AppInfoCollectionPtr loadDisplayCatalogue(const std::string& language);

    std::shared_ptr<VantoPopupWindow> popupWindow_;
    std::shared_ptr<PromotionLoader> promoLoader_;
    AppInfoCollectionPtr displayCatalogue_;
    int device_ = 1;
};

}  // namespace jigsy
