/*
 * Saves a promotion catalogue to its archive file and reads it back, first through the catalogue's
 * own classes and then through probe classes that look at the raw keys and value kinds. Further
 * tests damage the file to see that it is set aside and seeded afresh, and try language codes that
 * must not become part of a path. The class names known to the unarchiver are shared state: the
 * probe test swaps them and has to restore them before anything else reads an archive.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PromotionFixture.h"
#include "game/promotion/AppInfoCollection.h"
#include "game/promotion/PromoSetup.h"
#include "platform/store/FileAccess.h"
#include "platform/store/Folders.h"
#include "platform/store/KeyedArchive.h"

using namespace jigsy;
using promo_test::PromotionTest;

namespace {

class ArchiveTest : public PromotionTest {
protected:
    // A catalogue with every field: one record with all addresses and pictures, one
    // with nothing but its id; the popup order left absent.
    AppInfoCollectionPtr fullCatalogue() {
        auto full = record(5, "http://h/icon5.png", "http://h/popup5.png", "http://h/splash5.png",
                           "http://apps.example.com/app/id1");
        full->setAppIcon(testImage(40, 30, 1));
        full->setAppIconInPopup(testImage(60, 50, 2));
        full->setSplashPromotion(testImage(20, 10, 3));
        AppInfoDictionary apps{{5, full}, {9, record(9, "", "", "", "")}};
        // App 42 stands in the rotation list without having a record. The list must come back as
        // {5, 9, 42} all the same, while appInfoFromId(42) finds nothing: reading does not filter
        // the list against the records.
        return AppInfoCollection::initWith(apps, "http://h/title.png", testImage(52, 12, 4), true,
                                           AppIdList{5, 9, 42}, std::nullopt, 17, "eng");
    }

    // Builds the expected path by hand instead of calling AppInfoCollection::archivePath(), so a
    // change of the file name shows up as a failing test.
    std::string archiveFile(const std::string& language) {
        return platform::Folders::documentsFolder() + "/AppInfoDictionary_" + language + ".dat";
    }
};

TEST_F(ArchiveTest, ReadsBackEveryFieldNullsAndPicturePixels) {
    AppInfoCollectionPtr saved = fullCatalogue();
    saved->saveToDisk();
    EXPECT_TRUE(logged("save to disk: " + archiveFile("eng")));

    AppInfoCollectionPtr read = AppInfoCollection::initFromDisk("eng");
    ASSERT_TRUE(read);
    EXPECT_TRUE(logged("init with coder!"));
    EXPECT_EQ(read->version(), 17);
    EXPECT_EQ(read->popupListTitleURL(), "http://h/title.png");
    EXPECT_TRUE(samePixels(read->popupListTitle(), saved->popupListTitle()));
    EXPECT_TRUE(read->displayNewAppSplash());
    EXPECT_EQ(read->appIdsToRotateOnStartPage(), (AppIdList{5, 9, 42}));
    // An absent list must stay absent and not turn into an empty one; the optional keeps the two
    // apart.
    EXPECT_EQ(read->appIdsToShowInPopupListInOrder(), std::nullopt);
    EXPECT_EQ(read->language(), "eng");
    ASSERT_EQ(read->collection().size(), 2u);

    AppInfoPtr full = read->appInfoFromId(5);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->appId(), 5);
    EXPECT_EQ(full->appIconURL(), "http://h/icon5.png");
    EXPECT_EQ(full->appIconInPopupURL(), "http://h/popup5.png");
    EXPECT_EQ(full->splashPromotionURL(), "http://h/splash5.png");
    EXPECT_EQ(full->appstoreURL(), "http://apps.example.com/app/id1");
    const AppInfoPtr& original = saved->collection().at(5);
    EXPECT_TRUE(samePixels(full->appIcon(), original->appIcon()));
    EXPECT_TRUE(samePixels(full->appIconInPopup(), original->appIconInPopup()));
    EXPECT_TRUE(samePixels(full->splashPromotion(), original->splashPromotion()));
    // The records report to the catalogue they were read into.
    EXPECT_EQ(full->delegate().get(), static_cast<Delegate*>(read.get()));

    AppInfoPtr empty = read->appInfoFromId(9);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->appIconURL(), std::nullopt);
    EXPECT_EQ(empty->appstoreURL(), std::nullopt);
    EXPECT_FALSE(empty->appIcon());
    EXPECT_FALSE(empty->splashPromotion());
    EXPECT_FALSE(read->appInfoFromId(42));
}

// Reads the archive with classes of its own, registered under the catalogue's names, so
// every key, value kind and nesting is checked as stored (a wrong kind fails the read).
struct ProbeImage : platform::Archivable {
    std::vector<uint8_t> png;
    std::string archiveClassName() const override { return "UIImage"; }
    void encodeWithCoder(platform::KeyedArchiver&) const override {}
    bool initWithCoder(platform::KeyedUnarchiver& coder) override {
        png = coder.decodeDataForKey("PNGRepresentation").value_or(std::vector<uint8_t>{});
        return !png.empty();
    }
};

// Notes which of the eight keys are present and then decodes each as the kind it should have. The
// decoded values are dropped: what counts is that a value of a wrong kind makes the whole read
// fail.
struct ProbeApp : platform::Archivable {
    std::vector<std::string> keys;
    std::string archiveClassName() const override { return "AppInfo"; }
    void encodeWithCoder(platform::KeyedArchiver&) const override {}
    bool initWithCoder(platform::KeyedUnarchiver& coder) override {
        for (const char* key :
             {"appId", "appIconURL", "appIconInPopupURL", "appstoreURL", "splashPromotionURL",
              "appIcon", "appIconInPopup", "splashPromotion"})
            if (coder.containsValueForKey(key)) keys.push_back(key);
        coder.decodeInt32ForKey("appId");
        for (const char* key :
             {"appIconURL", "appIconInPopupURL", "appstoreURL", "splashPromotionURL"})
            coder.decodeStringForKey(key);
        for (const char* key : {"appIcon", "appIconInPopup", "splashPromotion"})
            coder.decodeObjectOfClass<ProbeImage>(key);
        return true;
    }
};

// Takes the place of the catalogue at the root of the archive. Decoding its dictionary and its
// title creates the other two probes, so one unarchive call walks the whole nesting.
struct ProbeCatalogue : platform::Archivable {
    std::map<int32_t, std::shared_ptr<ProbeApp>> apps;
    std::shared_ptr<ProbeImage> title;
    std::optional<std::vector<int32_t>> rotation, popupOrder;
    int32_t version = 0;
    bool hasPopupOrderKey = false;
    std::string archiveClassName() const override { return "AppInfoCollection"; }
    void encodeWithCoder(platform::KeyedArchiver&) const override {}
    bool initWithCoder(platform::KeyedUnarchiver& coder) override {
        // The map is still empty here, so a missing dictionary leaves it empty and the size check
        // in the test reports it.
        apps = coder.decodeDictionaryOfClass<ProbeApp>("collection").value_or(apps);
        coder.decodeStringForKey("popupListTitleURL");
        title = coder.decodeObjectOfClass<ProbeImage>("popupListTitle");
        coder.decodeBoolForKey("displayNewAppSplash");
        rotation = coder.decodeInt32ArrayForKey("appIdsToRotateOnStartPage");
        // Presence is recorded separately because an absent list and a key that was never written
        // could look the same after decoding.
        hasPopupOrderKey = coder.containsValueForKey("kAppIdsToShowInPopupListInOrder");
        popupOrder = coder.decodeInt32ArrayForKey("kAppIdsToShowInPopupListInOrder");
        version = coder.decodeInt32ForKey("version");
        return true;
    }
};

TEST_F(ArchiveTest, StoresTheKeysValueKindsAndNestingOfTheFormat) {
    AppInfoCollectionPtr catalogue = fullCatalogue();
    // The shared catalogue leaves the popup order absent; it is set here so that the key has a
    // real list to store. The order 9, 5 is not ascending, so a sorted list would be noticed.
    catalogue->setAppIdsToShowInPopupListInOrder(AppIdList{9, 5});
    catalogue->saveToDisk();
    auto bytes = platform::readWholeFile(archiveFile("eng"));
    ASSERT_TRUE(bytes);

    // Registering a class under a name already in use replaces the earlier one, which is how the
    // probes get to read an archive written by the real classes.
    platform::KeyedUnarchiver::registerClass<ProbeCatalogue>("AppInfoCollection");
    platform::KeyedUnarchiver::registerClass<ProbeApp>("AppInfo");
    platform::KeyedUnarchiver::registerClass<ProbeImage>("UIImage");
    auto probe = std::dynamic_pointer_cast<ProbeCatalogue>(
        platform::KeyedUnarchiver::unarchiveObjectWithData(*bytes));
    // The real classes go back before the first check on the probe. A failing ASSERT leaves the
    // test at once, and if the probes were still registered, later reads of a catalogue in this
    // process would create them instead.
    platform::KeyedUnarchiver::registerClass<AppInfoCollection>("AppInfoCollection");
    platform::KeyedUnarchiver::registerClass<AppInfo>("AppInfo");
    AppInfoCollection::registerArchiveClasses();

    ASSERT_TRUE(probe) << "a key holds a value of another kind than the format says";
    EXPECT_EQ(probe->version, 17);
    EXPECT_TRUE(probe->hasPopupOrderKey);
    EXPECT_EQ(probe->popupOrder, (std::vector<int32_t>{9, 5}));
    ASSERT_TRUE(probe->title);
    ASSERT_EQ(probe->apps.size(), 2u);
    EXPECT_EQ(probe->apps.at(5)->keys.size(), 8u);
    // The title's PNG data is an ordinary PNG file.
    ASSERT_GE(probe->title->png.size(), 8u);
    // Compares the first eight bytes with the signature that starts every PNG file. The size check
    // above keeps begin() + 8 inside the data.
    EXPECT_EQ(std::string(probe->title->png.begin(), probe->title->png.begin() + 8),
              "\x89PNG\r\n\x1a\n");
}

TEST_F(ArchiveTest, ADamagedArchiveReadsAsAbsentAndIsSeededAgainWithTheOldFileKept) {
    fullCatalogue()->saveToDisk();
    const std::string path = archiveFile("eng");
    auto intact = platform::readWholeFile(path);
    ASSERT_TRUE(intact);

    struct Damage {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> garbled = *intact;
    // Flips bits in bytes 8, 13, 18 and so on, leaving the first eight bytes and the length as
    // they were. XOR with a value other than zero changes each byte it touches, so this copy does
    // differ from the intact one.
    for (size_t i = 8; i < garbled.size(); i += 5)
        garbled[i] ^= 0x5a;
    const std::vector<Damage> damages{
        {"truncated", std::vector<uint8_t>(intact->begin(), intact->begin() + intact->size() / 2)},
        {"garbled", garbled},
        {"empty", {}},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        ASSERT_TRUE(platform::writeFileAtomically(path, damage.bytes));
        EXPECT_FALSE(AppInfoCollection::initFromDisk("eng"));

        // Each round needs a new setup object, so that the start sequence meets the damaged file
        // afresh instead of a catalogue already loaded in the round before.
        PromoSetup::resetSharedInstanceForTesting();
        PromoSetup::sharedInstance()->setupCrossPromotionForDevice(1, 0);
        auto display = PromoSetup::sharedInstance()->displayCatalogue();
        ASSERT_TRUE(display);
        // The intact archive had version 17, so version 8 shows that the catalogue on display was
        // seeded and not rescued from the damaged file.
        EXPECT_EQ(display->version(), 8);  // the seed's
        EXPECT_EQ(display->popupListTitleURL(), "default");
        auto aside = platform::readWholeFile(path + ".corrupt");
        ASSERT_TRUE(aside);
        EXPECT_EQ(*aside, damage.bytes);
        // Removed so that the next round can't pass on the copy left by this one.
        std::filesystem::remove(path + ".corrupt");
    }
}

TEST_F(ArchiveTest, EachLanguageCodeHasItsOwnFileAndNoCodeReachesOutsideTheFolder) {
    EXPECT_EQ(AppInfoCollection::archivePath("dan"),
              platform::Folders::documentsFolder() + "/AppInfoDictionary_dan.dat");
    // Dots, slashes, a line break and an overlong code all give no path, rather than one with the
    // bad characters taken out.
    for (const char* unsafe : {"", "..", "../eng", "a/b", "en.g", "eng\n", "verylongcode"})
        EXPECT_EQ(AppInfoCollection::archivePath(unsafe), std::nullopt) << unsafe;

    // Danish as the preferred language gives the code "dan", so the start sequence must create
    // that archive and leave "eng" alone.
    setLanguages("da", "en");
    PromoSetup::sharedInstance()->setupCrossPromotionForDevice(1, 0);
    EXPECT_TRUE(platform::fileExists(archiveFile("dan")));
    EXPECT_FALSE(platform::fileExists(archiveFile("eng")));

    // A catalogue whose language could name another folder is never written.
    auto stray = fullCatalogue();
    stray->setLanguage("../eng");
    stray->saveToDisk();
    EXPECT_FALSE(std::filesystem::exists(platform::Folders::documentsFolder() + "/../eng.dat"));
    // The single entry is the Danish archive from above. Counting entries also catches a stray
    // file under a name that nobody thought to check.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(platform::Folders::documentsFolder()),
                      std::filesystem::directory_iterator()),
        1);
}

}  // namespace
