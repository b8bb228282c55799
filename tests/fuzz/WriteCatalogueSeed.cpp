// Writes a catalogue archive as the merge writes one, with the pictures named by its
// arguments as icons: a small seed of the catalogue-archive fuzzer's corpus.
// usage: fuzz_write_catalogue_seed OUTPUT PICTURE...
#include "game/promotion/AppInfoCollection.h"
#include "platform/media/ImageLoading.h"
#include "platform/store/KeyedArchive.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    jigsy::AppInfoDictionary apps;
    for (int i = 2; i < argc; ++i) {
        auto app = std::make_shared<jigsy::AppInfo>();
        app->setAppId(i);
        app->setAppIconURL("http://127.0.0.1/icon.png");
        app->setAppIconInPopupURL("default");
        app->setAppstoreURL("http://apps.example.com/app/id" + std::to_string(i));
        app->setAppIcon(platform::imageWithContentsOfFile(argv[i]));
        app->setAppIconInPopup(platform::imageWithContentsOfFile(argv[i]));
        apps[i] = std::move(app);
    }
    auto catalogue = jigsy::AppInfoCollection::initWith(
        std::move(apps), "default", platform::imageWithContentsOfFile(argv[2]), true,
        jigsy::AppIdList{2, 13}, std::nullopt, 9, "eng");
    return platform::KeyedArchiver::archiveRootObject(*catalogue, argv[1]) ? 0 : 1;
}
