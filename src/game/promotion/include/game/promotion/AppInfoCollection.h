#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/promotion/AppInfo.h"
#include "platform/media/Image.h"
#include "platform/store/KeyedArchive.h"

namespace platform {
class HttpRequest;
}  // namespace platform

namespace jigsy {

// How the catalogue reports that an update has ended.
class AppInfoCollecionDelegate {
public:
    virtual ~AppInfoCollecionDelegate() = default;
    // The archive was written, or there was nothing to write.
    virtual void saveToDiskDidFinish() = 0;
};

// Ordered app ids of the catalogue's two lists.
using AppIdList = std::vector<int32_t>;
// The catalogue's records by app id.
using AppInfoDictionary = std::map<int32_t, AppInfoPtr>;

// The catalogue of promoted apps, archived per language code in the documents folder.
// Two copies live in a run: the display catalogue the popup reads (never changed) and the
// working catalogue the server's answer is merged into and written back. Main thread only.
class AppInfoCollection : public platform::Archivable,
                          public Delegate,
                          public std::enable_shared_from_this<AppInfoCollection> {
public:
    static constexpr const char* kArchiveClassName = "AppInfoCollection";
    // "AppInfoDictionary_%@.dat", the placeholder being the language code.
    static constexpr const char* kArchiveFilePrefix = "AppInfoDictionary_";
    static constexpr const char* kArchiveFileSuffix = ".dat";

    AppInfoCollection();
    ~AppInfoCollection() override;

    // The archive of a language code in the documents folder; null for a code that is not
    // a short run of letters (it could otherwise reach outside the folder).
    static std::optional<std::string> archivePath(const std::string& language);
    // True for a language code that may name an archive.
    static bool isValidLanguageCode(const std::string& language);

    // The catalogue archived for that language code, with every record's delegate set to
    // it and its language set; null when the file is missing or cannot be decoded.
    static std::shared_ptr<AppInfoCollection> initFromDisk(const std::string& language);
    // A catalogue from its eight values, in this order.
    static std::shared_ptr<AppInfoCollection> initWith(
        AppInfoDictionary collection, std::optional<std::string> popupListTitleURL,
        platform::ImagePtr popupListTitle, bool displayNewAppSplash,
        std::optional<AppIdList> appIdsToRotateOnStartPage,
        std::optional<AppIdList> appIdsToShowInPopupListInOrder, int32_t version,
        std::string language);

    // --- Fields ---
    int32_t version() const { return version_; }
    void setVersion(int32_t version) { version_ = version; }

    const AppInfoDictionary& collection() const { return collection_; }
    void setCollection(AppInfoDictionary collection) { collection_ = std::move(collection); }

    const std::optional<std::string>& popupListTitleURL() const { return popupListTitleURL_; }
    void setPopupListTitleURL(std::optional<std::string> url) {
        popupListTitleURL_ = std::move(url);
    }
    // The popup's title picture.
    const platform::ImagePtr& popupListTitle() const { return popupListTitle_; }
    void setPopupListTitle(platform::ImagePtr image) { popupListTitle_ = std::move(image); }

    // Whether opening the popup first shows the new-app promotion.
    bool displayNewAppSplash() const { return displayNewAppSplash_; }
    void setDisplayNewAppSplash(bool display) { displayNewAppSplash_ = display; }

    // Apps among which the splash screen's promotion button picks one; absent reads as none.
    // The ids may name apps the dictionary lacks: readers filter them.
    const std::optional<AppIdList>& appIdsToRotateOnStartPage() const {
        return appIdsToRotateOnStartPage_;
    }
    void setAppIdsToRotateOnStartPage(std::optional<AppIdList> ids) {
        appIdsToRotateOnStartPage_ = std::move(ids);
    }
    // Apps of the popup list, in order; absent reads as none.
    const std::optional<AppIdList>& appIdsToShowInPopupListInOrder() const {
        return appIdsToShowInPopupListInOrder_;
    }
    void setAppIdsToShowInPopupListInOrder(std::optional<AppIdList> ids) {
        appIdsToShowInPopupListInOrder_ = std::move(ids);
    }

    // The language code that names the archive. Never archived.
    const std::string& language() const { return language_; }
    void setLanguage(std::string language) { language_ = std::move(language); }

    // Told when an update has ended (not owned). Never archived.
    std::shared_ptr<AppInfoCollecionDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<AppInfoCollecionDelegate>& delegate) {
        delegate_ = delegate;
    }

    // Downloads of the running update: finished so far, and waited for. Never archived.
    int32_t imagesFinishedLoadingCounter() const { return imagesFinishedLoadingCounter_; }
    int32_t imagesObjectsToUpdate() const { return imagesObjectsToUpdate_; }

    // --- Operations ---
    // The record of that app, or null.
    AppInfoPtr appInfoFromId(int32_t appId) const;
    // Writes the whole catalogue to the archive of its language, then tells the delegate.
    void saveToDisk();
    // Merges a newer catalogue (from the promotion server) into this one and starts the
    // downloads it needs; the archive is written once they have all arrived.
    void updateAndSaveIfChanged(const std::shared_ptr<AppInfoCollection>& newer);
    // Fetches the popup's title picture from that address.
    void grabURLInBackground(const std::string& address);
    void requestFinished(platform::HttpRequest& request);
    void requestFailed(platform::HttpRequest& request);
    // A record's downloads have ended: it counts when both its icons arrived.
    void imagesDidFinishUpdating(int32_t appId) override;
    // Saves once every awaited download has arrived.
    void saveFromImageThreads();

    // --- Archive ---
    std::string archiveClassName() const override { return kArchiveClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;

    // Registers the catalogue's classes with the archive reader (done by every load).
    static void registerArchiveClasses();

private:
    int32_t version_ = 0;
    AppInfoDictionary collection_;
    std::optional<std::string> popupListTitleURL_;
    platform::ImagePtr popupListTitle_;
    bool displayNewAppSplash_ = false;
    std::optional<AppIdList> appIdsToRotateOnStartPage_;
    std::optional<AppIdList> appIdsToShowInPopupListInOrder_;
    int32_t imagesFinishedLoadingCounter_ = 0;
    int32_t imagesObjectsToUpdate_ = 0;
    std::string language_;
    std::weak_ptr<AppInfoCollecionDelegate> delegate_;
    // The running title download (kept so it can be let go with the catalogue).
    std::shared_ptr<platform::HttpRequest> titleRequest_;
};

using AppInfoCollectionPtr = std::shared_ptr<AppInfoCollection>;

}  // namespace jigsy
