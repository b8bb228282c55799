#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/Image.h"
#include "platform/store/KeyedArchive.h"

namespace platform {
class HttpRequest;
class HttpRequestQueue;
}  // namespace platform

namespace jigsy {

// How a promoted app tells the catalogue that owns it that its downloads have ended.
class Delegate {
public:
    virtual ~Delegate() = default;
    // Every download of the record with that app id has ended (arrived, failed or cancelled).
    virtual void imagesDidFinishUpdating(int32_t appId) = 0;
};

// One promoted app: its addresses, its images and, while an update runs, its downloads.
// Main thread only.
class AppInfo : public platform::Archivable, public std::enable_shared_from_this<AppInfo> {
public:
    // The image address that means: keep the picture that ships with the game.
    static constexpr const char* kDefaultImageURL = "default";
    // Name of the class in the catalogue archive.
    static constexpr const char* kArchiveClassName = "AppInfo";

    // Download tags: the position of an address in the record's download list.
    static constexpr int64_t kAppIconTag = 0;
    static constexpr int64_t kAppIconInPopupTag = 1;
    static constexpr int64_t kSplashPromotionTag = 2;

    AppInfo();
    ~AppInfo() override;

    int32_t appId() const { return appId_; }
    void setAppId(int32_t appId) { appId_ = appId; }

    // Addresses; absent when not known. "default" marks a shipped picture.
    const std::optional<std::string>& appIconURL() const { return appIconURL_; }
    void setAppIconURL(std::optional<std::string> url) { appIconURL_ = std::move(url); }
    const std::optional<std::string>& appIconInPopupURL() const { return appIconInPopupURL_; }
    void setAppIconInPopupURL(std::optional<std::string> url) {
        appIconInPopupURL_ = std::move(url);
    }
    // The app's store page.
    const std::optional<std::string>& appstoreURL() const { return appstoreURL_; }
    void setAppstoreURL(std::optional<std::string> url) { appstoreURL_ = std::move(url); }
    const std::optional<std::string>& splashPromotionURL() const { return splashPromotionURL_; }
    void setSplashPromotionURL(std::optional<std::string> url) {
        splashPromotionURL_ = std::move(url);
    }

    // The small icon of the promotion button.
    const platform::ImagePtr& appIcon() const { return appIcon_; }
    void setAppIcon(platform::ImagePtr image) { appIcon_ = std::move(image); }
    // The icon of the popup list.
    const platform::ImagePtr& appIconInPopup() const { return appIconInPopup_; }
    void setAppIconInPopup(platform::ImagePtr image) { appIconInPopup_ = std::move(image); }
    // The full-screen new-app promotion; often absent.
    const platform::ImagePtr& splashPromotion() const { return splashPromotion_; }
    void setSplashPromotion(platform::ImagePtr image) { splashPromotion_ = std::move(image); }

    // The queue of this record's running downloads; null when idle. Never archived.
    const std::shared_ptr<platform::HttpRequestQueue>& queue() const { return queue_; }
    void setQueue(std::shared_ptr<platform::HttpRequestQueue> queue);

    // The catalogue told when the downloads end (not owned). Never archived.
    std::shared_ptr<Delegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<Delegate>& delegate) { delegate_ = delegate; }

    // True only when all three image addresses are present on both sides and equal, in
    // the order popup icon, small icon, promotion image. The store address plays no part.
    bool areImagesEqualTo(const AppInfo& other) const;

    // --- Downloads ---
    // Downloads the addresses small icon, popup icon, promotion image, up to the first
    // absent one.
    void updateImagesAsynchronously();
    // Starts one GET per address through the record's queue, tagged with its position.
    void getImages(const std::vector<std::string>& addresses);
    // A download arrived: the image goes to the field its tag names (null for data that is
    // no image).
    void requestDone(platform::HttpRequest& request);
    void requestWentWrong(platform::HttpRequest& request);
    // The queue has run dry: drops it when empty and tells the delegate.
    void queueFinished(platform::HttpRequestQueue& queue);

    // --- Archive ---
    std::string archiveClassName() const override { return kArchiveClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;

private:
    int32_t appId_ = 0;
    std::optional<std::string> appIconURL_;
    std::optional<std::string> appIconInPopupURL_;
    std::optional<std::string> appstoreURL_;
    std::optional<std::string> splashPromotionURL_;
    platform::ImagePtr appIcon_;
    platform::ImagePtr appIconInPopup_;
    platform::ImagePtr splashPromotion_;
    std::shared_ptr<platform::HttpRequestQueue> queue_;
    std::weak_ptr<Delegate> delegate_;
};

using AppInfoPtr = std::shared_ptr<AppInfo>;

}  // namespace jigsy
