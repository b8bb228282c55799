/*
 * Checks how a newer promotion catalogue is merged into a stored one, and when the result reaches
 * the disk. The tests alter the two catalogues that SetUp builds, call updateAndSaveIfChanged on
 * the stored one, then count archive writes and look at the merged records. Changes that need no
 * picture are settled inside that call; the others finish in settle(), which runs the main loop
 * while the local server answers. Pictures are made from different seeds, so a kept one can't pass
 * for a downloaded one.
 */
#include <gtest/gtest.h>

#include <functional>

#include "PromoServer.h"
#include "PromotionFixture.h"
#include "game/promotion/AppInfoCollection.h"

using namespace jigsy;
using promo_test::EndRecorder;
using promo_test::PromotionTest;

namespace {

// The stored catalogue: app 5 downloaded earlier, app 6 seeded from the shipped pictures,
// and the newer catalogue of a server that has changed nothing yet.
class MergeTest : public PromotionTest {
protected:
    // The base SetUp must come first, because it creates the home_ folder that the server mounts
    // and the pictures go into. App 6 is stored with seeds 1 and 2 while the server offers 61 and
    // 62, so its pixels tell which copy won. No file is written behind app 5's addresses, so
    // fetching them would bring no picture.
    void SetUp() override {
        PromotionTest::SetUp();
        ends = std::make_shared<EndRecorder>();
        server = std::make_unique<PromoServer>(home_);
        writePng(home_ + "/img/icon6.png", testImage(30, 30, 61));
        writePng(home_ + "/img/popup6.png", testImage(70, 40, 62));
        writePng(home_ + "/img/icon7.png", testImage(30, 30, 71));
        writePng(home_ + "/img/popup7.png", testImage(70, 40, 72));
        writePng(home_ + "/img/title.png", testImage(80, 20, 90));

        auto downloaded = record(5, url("icon5"), url("popup5"), url("splash5"), "http://s/5");
        downloaded->setAppIcon(testImage(30, 30, 51));
        downloaded->setAppIconInPopup(testImage(70, 40, 52));
        auto seeded = record(6, "default", "default", "default", "http://s/6");
        seeded->setAppIcon(testImage(30, 30, 1));
        seeded->setAppIconInPopup(testImage(70, 40, 2));
        stored = AppInfoCollection::initWith({{5, downloaded}, {6, seeded}}, url("title"),
                                             testImage(80, 20, 3), false, AppIdList{5, 6},
                                             AppIdList{6, 5}, 8, "eng");
        stored->setDelegate(ends);
        // Agrees with the stored catalogue in its addresses, lists, version and flag but carries
        // no pictures. Merged as it stands, it must therefore cause no write.
        newer = AppInfoCollection::initWith(
            {{5, record(5, url("icon5"), url("popup5"), url("splash5"), "http://s/5")},
             {6, record(6, "default", "default", "default", "http://s/6")}},
            url("title"), nullptr, false, AppIdList{5, 6}, AppIdList{6, 5}, 8, "eng");
    }

    std::string url(const std::string& name) const { return server->url("/img/" + name + ".png"); }

    std::unique_ptr<PromoServer> server;
    std::shared_ptr<EndRecorder> ends = std::make_shared<EndRecorder>();
    AppInfoCollectionPtr stored;
    AppInfoCollectionPtr newer;
};

// One row of the table below: `change` edits the newer catalogue before the merge, `writes` is the
// expected number of archive writes, and `check` runs on the merged catalogue and, after a write,
// on the copy read back from disk.
struct QuietCase {
    const char* name;
    std::function<void(AppInfoCollection& newer)> change;
    int writes;
    std::function<void(const AppInfoCollection& stored)> check;
};

TEST_F(MergeTest, ChangesWithoutDownloadsAreWrittenAtOnceOrNotAtAll) {
    // The newer records have no pictures, so these comparisons fail if the merge swaps in a whole
    // record where it should only take over a field.
    const auto imagesKept = [this](const AppInfoCollection& merged) {
        EXPECT_TRUE(samePixels(merged.appInfoFromId(5)->appIcon(), testImage(30, 30, 51)));
        EXPECT_TRUE(samePixels(merged.appInfoFromId(6)->appIcon(), testImage(30, 30, 1)));
    };
    const std::vector<QuietCase> cases{
        {"nothing changed", [](AppInfoCollection&) {}, 0, imagesKept},
        {"only a store address",
         [](AppInfoCollection& n) { n.appInfoFromId(5)->setAppstoreURL("http://s/5b"); }, 1,
         [&](const AppInfoCollection& merged) {
             EXPECT_EQ(merged.appInfoFromId(5)->appstoreURL(), "http://s/5b");
             imagesKept(merged);
         }},
        {"a default record, even with another store address",
         [](AppInfoCollection& n) { n.appInfoFromId(6)->setAppstoreURL("http://s/6b"); }, 0,
         [&](const AppInfoCollection& merged) {
             EXPECT_EQ(merged.appInfoFromId(6)->appstoreURL(), "http://s/6");
         }},
        {"a record the newer catalogue lacks",
         [](AppInfoCollection& n) {
             // App 5's new store address accounts for the one write. App 6, now absent from the
             // newer catalogue, must survive the merge, in memory and in the archive.
             n.setCollection({{5, n.appInfoFromId(5)}});
             n.appInfoFromId(5)->setAppstoreURL("http://s/5b");
         },
         1,
         [&](const AppInfoCollection& merged) {
             ASSERT_TRUE(merged.appInfoFromId(6));
             imagesKept(merged);
         }},
        {"the lists and the new-app flag",
         [](AppInfoCollection& n) {
             n.setAppIdsToRotateOnStartPage(AppIdList{6});
             // An absent list counts as a value too: it replaces the stored {6, 5} instead of
             // leaving it alone.
             n.setAppIdsToShowInPopupListInOrder(std::nullopt);
             n.setDisplayNewAppSplash(true);
         },
         1,
         [](const AppInfoCollection& merged) {
             EXPECT_EQ(merged.appIdsToRotateOnStartPage(), AppIdList{6});
             EXPECT_EQ(merged.appIdsToShowInPopupListInOrder(), std::nullopt);
             EXPECT_TRUE(merged.displayNewAppSplash());
         }},
    };
    for (const QuietCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so that state is taken down before each case
        // gets fresh catalogues and empty event records. The framework's own TearDown then matches
        // the last SetUp.
        TearDown();
        SetUp();
        c.change(*newer);
        stored->updateAndSaveIfChanged(newer);
        // Decided within the call: nothing waits for the network.
        EXPECT_EQ(archiveWrites(), c.writes);
        // The delegate hears of one end even when nothing was written, so an end is no proof of an
        // archive. The copy on disk is read back only where a write is expected.
        EXPECT_EQ(ends->ends, 1);
        EXPECT_TRUE(httpGets().empty());
        c.check(*stored);
        if (c.writes) {
            auto reread = AppInfoCollection::initFromDisk("eng");
            ASSERT_TRUE(reread);
            c.check(*reread);
        }
    }
}

TEST_F(MergeTest, ASeededRecordMetWithRealAddressesIsReplacedAndDownloaded) {
    // The stored app 6 holds "default" addresses and these are real ones, which is what sets off
    // the download. App 5 is left out and must keep its picture of seed 51.
    newer->setCollection({{6, record(6, url("icon6"), url("popup6"), "", "http://s/6")}});
    stored->updateAndSaveIfChanged(newer);
    EXPECT_EQ(archiveWrites(), 0);  // waits for the pictures
    settle();
    // Two pictures arrive but the archive is written once, after both.
    EXPECT_EQ(archiveWrites(), 1);
    EXPECT_EQ(ends->ends, 1);
    auto reread = AppInfoCollection::initFromDisk("eng");
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->appInfoFromId(6)->appIconURL(), url("icon6"));
    EXPECT_TRUE(samePixels(reread->appInfoFromId(6)->appIcon(), testImage(30, 30, 61)));
    EXPECT_TRUE(samePixels(reread->appInfoFromId(6)->appIconInPopup(), testImage(70, 40, 62)));
    EXPECT_TRUE(samePixels(reread->appInfoFromId(5)->appIcon(), testImage(30, 30, 51)));
}

// The stored title address is moved to "old-title" so that it differs from the newer one. The
// stored picture has seed 3 and the served one seed 90, so the archive read back shows that
// version 9 was saved together with the new title.
TEST_F(MergeTest, ANewVersionAndTitleAreWrittenOnlyOnceTheTitleHasArrived) {
    newer->setVersion(9);
    newer->setPopupListTitleURL(url("title"));
    stored->setPopupListTitleURL(url("old-title"));
    stored->updateAndSaveIfChanged(newer);
    EXPECT_EQ(stored->imagesObjectsToUpdate(), 1);
    EXPECT_EQ(archiveWrites(), 0);
    EXPECT_EQ(ends->ends, 0);
    settle();
    EXPECT_TRUE(logged("request finished!"));
    EXPECT_EQ(archiveWrites(), 1);
    EXPECT_EQ(ends->ends, 1);
    auto reread = AppInfoCollection::initFromDisk("eng");
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->version(), 9);
    EXPECT_TRUE(samePixels(reread->popupListTitle(), testImage(80, 20, 90)));
}

// Both records carry the same addresses, yet the pictures are fetched, once each. App 5 in the
// table above also has equal addresses but includes a splash address, and causes no request.
TEST_F(MergeTest, RecordsWithoutSplashAddressesCountAsChangedAndDownloadAgain) {
    auto stale = record(7, url("icon7"), url("popup7"), "", "http://s/7");
    stored->setCollection({{7, stale}});
    newer->setCollection({{7, record(7, url("icon7"), url("popup7"), "", "http://s/7")}});
    stored->updateAndSaveIfChanged(newer);
    settle();
    EXPECT_EQ(server->hits("/img/icon7.png"), 1);
    EXPECT_EQ(server->hits("/img/popup7.png"), 1);
    EXPECT_EQ(archiveWrites(), 1);
    EXPECT_TRUE(samePixels(stored->appInfoFromId(7)->appIconInPopup(), testImage(70, 40, 72)));
}

TEST_F(MergeTest, ATitleThatIsNoPictureOrFailsLeavesTheUpdateUnwritten) {
    // The replaced answer succeeds as a request, with status 200, but its body can't be decoded.
    // This separates a bad picture from a failed connection, which the second half covers.
    server->answer("/img/title.png", 200, "image/png", "not a picture");
    newer->setPopupListTitleURL(url("title"));
    stored->setPopupListTitleURL(url("old-title"));
    stored->updateAndSaveIfChanged(newer);
    settle();
    // The old title picture of seed 3 is gone from memory by now, although nothing was saved.
    EXPECT_FALSE(stored->popupListTitle());
    EXPECT_EQ(archiveWrites(), 0);
    EXPECT_EQ(ends->ends, 0);

    newer->setPopupListTitleURL("http://127.0.0.1:1/title.png");
    stored->updateAndSaveIfChanged(newer);
    settle();
    // The count covers the whole test, so the single line belongs to the refused connection; the
    // undecodable answer logged none with this prefix.
    EXPECT_EQ(loggedStartingWith("request failed: "), 1);
    EXPECT_EQ(archiveWrites(), 0);
    EXPECT_EQ(ends->ends, 0);
}

}  // namespace
