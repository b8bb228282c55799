/*
 * Checks how the language and device settings are turned into codes, store identifiers and default
 * app lists, and what the first catalogue contains when it is seeded from the shipped pictures.
 * The table tests call plain functions and need no fixture. The list and seed tests set the
 * languages first, because the default lists are chosen on first use and then kept until
 * resetForTesting().
 */
#include <gtest/gtest.h>

#include "PromotionFixture.h"
#include "game/promotion/PromoGlobals.h"
#include "game/promotion/PromoSetup.h"
#include "game/promotion/StoreIdentifiers.h"
#include "platform/store/Folders.h"

using namespace jigsy;
using promo_test::PromotionTest;

namespace {

TEST(PromoGlobalsTest, TheFirstMatchingRowOfTheLanguageTableGivesTheCode) {
    struct Case {
        const char* preferred;
        const char* locale;
        const char* code;
    };
    // Rows are tried in order, and a row matches on either argument, so the order of the table
    // decides and not which language is preferred. That is why German wins over French both ways
    // round, and Danish as the mere locale beats English as the preferred language.
    const Case cases[] = {
        {"en", "da", "dan"},     // row 1 before row 13
        {"pt-PT", "en", "por"},  // the preferred language may be "pt-PT"
        {"xx", "pt-PT", "eng"},  // the locale's language only as "pt"
        {"xx", "pt", "por"},    {"nn-NO", "xx", "nor"}, {"nb", "en", "nor"}, {"es", "xx", "spa"},
        {"en-GB", "en", "eng"}, {"de", "fr", "tys"},    {"fr", "de", "tys"},  // row 6 before row 7
        {"ja", "xx", "jap"},    {"xx", "yy", "eng"},    {"", "", "eng"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PromoGlobals::languageCodeFor(c.preferred, c.locale), c.code)
            << c.preferred << " / " << c.locale;
}

TEST(PromoGlobalsTest, SettingsAndDeviceNames) {
    EXPECT_EQ(PromoGlobals::getAppId(), 11);
    EXPECT_EQ(PromoGlobals::getDefaultVersion(), 8);
    EXPECT_EQ(PromoGlobals::getDeviceAsString(0), "ipad");
    EXPECT_EQ(PromoGlobals::getDeviceAsString(1), "iphone");
    // A device number that is not known is treated as a phone.
    EXPECT_EQ(PromoGlobals::getDeviceAsString(7), "iphone");
}

TEST(PromoGlobalsTest, StoreIdentifiersByAppLanguageAndDevice) {
    // -1 means that the app has no store page. Apps 8 and 10 have none within the range, and 14
    // lies past its end.
    EXPECT_EQ(storeIdentifierFor(8, "eng", 1), -1);
    EXPECT_EQ(storeIdentifierFor(10, "dan", 0), -1);
    EXPECT_EQ(storeIdentifierFor(14, "eng", 1), -1);
    for (int app : {0, 1, 2, 3, 4, 5, 6, 7, 9, 11, 12, 13})
        EXPECT_GT(storeIdentifierFor(app, "eng", 1), 0) << app;
    // The identifier can depend on the language, as for app 13, or on the device, as for app 1;
    // app 5 has the same one on both devices.
    EXPECT_NE(storeIdentifierFor(13, "dan", 1), storeIdentifierFor(13, "eng", 1));
    EXPECT_NE(storeIdentifierFor(13, "nor", 1), storeIdentifierFor(13, "dan", 1));
    EXPECT_NE(storeIdentifierFor(1, "eng", 0), storeIdentifierFor(1, "eng", 1));
    EXPECT_EQ(storeIdentifierFor(5, "eng", 0), storeIdentifierFor(5, "eng", 1));
}

class DefaultListTest : public PromotionTest {};

TEST_F(DefaultListTest, TheDefaultListsOfTheFirstUseKeepOnlyKnownAppsAndNeverThisOne) {
    // App 11 is the running app itself, the number getAppId() returns. It is in the catalogue here
    // so that its absence from the lists below means something.
    const AppInfoDictionary apps{{5, record(5, "", "", "", "")},
                                 {11, record(11, "", "", "", "")},
                                 {13, record(13, "", "", "", "")}};
    setLanguages("fi", "fi");
    EXPECT_EQ(PromoGlobals::getAppIdsToRotateOnStartPage(apps), (AppIdList{5, 13}));
    EXPECT_EQ(PromoGlobals::getAppIdsToShowInPopupListInOrder(apps), (AppIdList{13, 5}));
    // Chosen once: a later change of language keeps the lists of the first use.
    setLanguages("pt", "pt");
    EXPECT_EQ(PromoGlobals::getAppIdsToRotateOnStartPage(apps), (AppIdList{5, 13}));

    // Forgets the lists chosen for Finnish, so the next call picks those for Portuguese, set
    // above. The popup order changes from {13, 5} to {5, 13}.
    PromoGlobals::resetForTesting();
    EXPECT_EQ(PromoGlobals::getAppIdsToShowInPopupListInOrder(apps), (AppIdList{5, 13}));
    // These functions return the plain list for a language code, without filtering it by a
    // catalogue.
    EXPECT_EQ(PromoGlobals::defaultRotationListFor("jap"), (AppIdList{5, 6, 13}));
    EXPECT_EQ(PromoGlobals::defaultPopupOrderFor("eng"), (AppIdList{13, 9, 12}));
    EXPECT_EQ(PromoGlobals::defaultRotationListFor("tur"), (AppIdList{5, 13}));
    const AppInfoDictionary withOwnApp{{11, record(11, "", "", "", "")},
                                       {12, record(12, "", "", "", "")}};
    PromoGlobals::resetForTesting();
    setLanguages("en", "en");
    // The English order is {13, 9, 12}. The catalogue knows neither 13 nor 9, so only 12 is left.
    EXPECT_EQ(PromoGlobals::getAppIdsToShowInPopupListInOrder(withOwnApp), AppIdList{12});
}

TEST_F(DefaultListTest, TheSeedHoldsTheShippedAppsOfTheLanguageWithStorePagesAndDefaults) {
    // Runs the seeding step by itself instead of the full start sequence, then reads the result
    // from disk.
    PromoSetup::sharedInstance()->loadAndCopyPromoResourcesToDocuments();
    auto seed = AppInfoCollection::initFromDisk("eng");
    ASSERT_TRUE(seed);
    EXPECT_EQ(seed->version(), 8);
    EXPECT_EQ(seed->popupListTitleURL(), "default");
    ASSERT_TRUE(seed->popupListTitle());
    EXPECT_FALSE(seed->displayNewAppSplash());
    EXPECT_EQ(seed->appIdsToRotateOnStartPage(), (AppIdList{13, 9, 12}));
    EXPECT_EQ(seed->appIdsToShowInPopupListInOrder(), (AppIdList{13, 9, 12}));
    std::vector<int32_t> ids;
    for (const auto& [id, app] : seed->collection()) {
        ids.push_back(id);
        EXPECT_EQ(app->appIconURL(), "default");
        EXPECT_EQ(app->appIconInPopupURL(), "default");
        EXPECT_EQ(app->splashPromotionURL(), "default");
        EXPECT_TRUE(app->appIcon());
        EXPECT_TRUE(app->appIconInPopup());
        // The splash address is "default" like the others, but the seed carries no splash picture,
        // so code that shows one has to cope with an empty picture.
        EXPECT_FALSE(app->splashPromotion());
        EXPECT_EQ(app->appstoreURL(), "http://apps.example.com/app/id" +
                                          std::to_string(storeIdentifierFor(id, "eng", 1)));
    }
    // The ids are compared in the order the dictionary yields them, so this relies on iteration in
    // ascending order.
    EXPECT_EQ(ids, (std::vector<int32_t>{5, 6, 9, 12, 13}));
    EXPECT_EQ(PromoSetup::sharedInstance()->appstoreIdFromAppId(13, "dan"),
              storeIdentifierFor(13, "dan", 1));
}

TEST_F(DefaultListTest, ALanguageWithoutShippedIconsSeedsAnEmptyCatalogue) {
    setLanguages("xx", "xx");
    // "eng" falls back for unknown languages; point the resources at an empty folder.
    platform::Folders::setResourceFolder(home_);
    PromoSetup::sharedInstance()->loadAndCopyPromoResourcesToDocuments();
    auto seed = AppInfoCollection::initFromDisk("eng");
    ASSERT_TRUE(seed);
    EXPECT_TRUE(seed->collection().empty());
    // The default list {13, 9, 12} is filtered by a catalogue without apps. The result is a list
    // that is present but empty, not an absent one.
    EXPECT_EQ(seed->appIdsToRotateOnStartPage(), AppIdList{});
    EXPECT_FALSE(seed->popupListTitle());
}

}  // namespace
