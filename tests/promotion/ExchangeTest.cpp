/*
 * Plays the whole promotion exchange against a local server: the app seeds its archive, asks for a
 * newer document, downloads the pictures it names and writes the archive again. A test puts a
 * document or a canned answer on the server, calls startAndSettle(), and then reads the outcome
 * from four places: the server's request list, the log, the number of archive writes and the
 * archive on disk. One write means that only the seed was stored, two that the update was
 * accepted. The promotion loader goes away when an exchange completes and stays when an update
 * fails or is left unfinished.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "PromoServer.h"
#include "PromotionFixture.h"
#include "game/promotion/PromoGlobals.h"
#include "game/promotion/PromoSetup.h"
#include "game/promotion/PromotionLoader.h"

using namespace jigsy;
using nlohmann::json;
using promo_test::PromotionTest;

namespace {

// A first start in English on a phone against a promotion server on 127.0.0.1: the
// archive is seeded from the shipped pictures (version 8, apps 5, 6, 9, 12 and 13 with
// "default" addresses), then the server's document decides what happens.
class ExchangeTest : public PromotionTest {
protected:
    void SetUp() override {
        // The base class goes first because site() is built on its home_. The server address must
        // be set before any test starts the exchange.
        PromotionTest::SetUp();
        std::filesystem::create_directories(site());
        server = std::make_unique<PromoServer>(site());
        PromoGlobals::setPromotionHost(server->host());
        writePng(site() + "/img/icon.png", testImage(30, 30, 11));
        writePng(site() + "/img/popup.png", testImage(70, 40, 12));
        writePng(site() + "/img/splash.png", testImage(90, 60, 13));
    }

    std::string site() const { return home_ + "/site"; }
    std::string img(const std::string& name) const { return server->url("/img/" + name); }

    // What the seed holds, with another version: a document that changes nothing else.
    json seedDocument(json version) const {
        json apps = json::array();
        for (int id : {5, 6, 9, 12, 13})
            apps.push_back({{"appId", id},
                            {"appIconURL", "default"},
                            {"appIconInPopupURL", "default"},
                            {"splashPromotionURL", "default"},
                            {"appstoreURL", "http://apps.example.com/app/id1"}});
        return {{"version", version},
                {"appsPopupList", apps},
                {"appIdsToRotateOnStartPage", {13, 9, 12}},
                {"appIdsToShowInPopupListInOrder", {13, 9, 12}},
                {"popupListTitleURL", "default"},
                {"displayNewAppSplash", false}};
    }
    // The seed's document at version 9 with one more app.
    json withApp(const json& app) const {
        json document = seedDocument(9);
        document["appsPopupList"].push_back(app);
        return document;
    }

    // The file is named after the path the app requests, "/backend". Truncating means that a later
    // call replaces the whole document.
    void serve(const std::string& text) {
        std::ofstream(site() + "/backend", std::ios::binary | std::ios::trunc) << text;
    }
    void serve(const json& document) { serve(document.dump()); }

    // The start sequence, then everything the exchange leads to.
    void startAndSettle() {
        PromoSetup::sharedInstance()->setupCrossPromotionForDevice(1, 0);
        settle();
    }
    // The loader being released is the sign of completion. It stays false after a timeout or an
    // update with missing pictures, even though nothing more is going to happen.
    bool exchangeEnded() const { return !PromoSetup::sharedInstance()->promoLoader(); }
    // Reads the file anew on every call, so it shows what is stored and not what the running app
    // holds in memory.
    AppInfoCollectionPtr archived() const { return AppInfoCollection::initFromDisk("eng"); }

    std::unique_ptr<PromoServer> server;
};

TEST_F(ExchangeTest, ASeededArchiveAsksForVersion8AndNothingNewEndsTheExchange) {
    serve(seedDocument(8));
    startAndSettle();
    ASSERT_EQ(server->requests().size(), 1u);
    // Version 8 in the query is that of the archive seeded moments before, so seeding has to come
    // before the request.
    EXPECT_EQ(server->requests()[0], "/backend?version=8&appid=11&lang=eng&device=iphone");
    EXPECT_EQ(httpGets(), std::vector<std::string>{server->url(server->requests()[0])});
    EXPECT_TRUE(logged("request finished!"));
    EXPECT_TRUE(logged("version from server 8"));
    EXPECT_TRUE(logged("version locally 8"));
    EXPECT_TRUE(logged("nothing new from server for this version!"));
    EXPECT_EQ(archiveWrites(), 1);  // the seed only
    EXPECT_TRUE(exchangeEnded());
    EXPECT_TRUE(logged("dealloc in promotion loader!"));
    EXPECT_TRUE(logged("releasing app info collection!"));
}

TEST_F(ExchangeTest, AnswersThatAreNoNewerDocumentTakeTheNothingNewPath) {
    struct Answer {
        const char* name;
        int status;
        const char* contentType;
        std::string body;
    };
    const std::vector<Answer> answers{
        {"404 page", 404, "text/html", "<html><body><h1>Not Found</h1></body></html>"},
        {"not JSON", 200, "application/json", "{\"version\": 9,"},
        {"not an object", 200, "application/json", "[9]"},
        {"older version", 200, "application/json", seedDocument(7).dump()},
    };
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.name);
        // The framework has already called SetUp() once, so each round first tears that down and
        // builds a fresh home folder and server. The last SetUp() is matched by the framework's
        // own TearDown().
        TearDown();
        SetUp();
        server->answer("/backend", answer.status, answer.contentType, answer.body);
        startAndSettle();
        EXPECT_TRUE(logged("nothing new from server for this version!"));
        // The bad answers and the older version 7 are treated alike: the seed remains the only
        // write, and the exchange still counts as complete.
        EXPECT_EQ(archiveWrites(), 1);
        EXPECT_TRUE(exchangeEnded());
    }
}

TEST_F(ExchangeTest, ANewerVersionAloneIsWrittenAtOnceWithoutDownloads) {
    // A number given as a numeric string reads the same.
    for (json version : {json(9), json("9")}) {
        SCOPED_TRACE(version.dump());
        TearDown();
        SetUp();
        json document = seedDocument(version);
        document["unknownKey"] = {1, 2};  // other keys are ignored
        serve(document);
        startAndSettle();
        // The single request is the one for the document. Its addresses are all "default", which
        // asks for no download, so the update can be written straight away.
        EXPECT_EQ(server->requests().size(), 1u);
        EXPECT_EQ(archiveWrites(), 2);
        EXPECT_TRUE(exchangeEnded());
        ASSERT_TRUE(archived());
        EXPECT_EQ(archived()->version(), 9);
    }
}

TEST_F(ExchangeTest, ARecordWithoutSplashAddressDownloadsItsTwoIconsAndIsWritten) {
    // The app id is sent as the string "20" and must be found under the number 20 afterwards. The
    // splash address is left out, so two pictures are enough for the record to be complete.
    serve(withApp({{"appId", "20"},
                   {"appIconURL", img("icon.png")},
                   {"appIconInPopupURL", img("popup.png")},
                   {"appstoreURL", "http://s/20"}}));
    startAndSettle();
    EXPECT_EQ(server->hits("/img/icon.png"), 1);
    EXPECT_EQ(server->hits("/img/popup.png"), 1);
    EXPECT_EQ(loggedStartingWith("URL STRING: "), 2);
    // The second archive write depends on the pictures, so the download queue has to finish first.
    EXPECT_TRUE(logged("queue finished"));
    EXPECT_EQ(archiveWrites(), 2);
    EXPECT_TRUE(exchangeEnded());
    auto catalogue = archived();
    ASSERT_TRUE(catalogue);
    AppInfoPtr app = catalogue->appInfoFromId(20);
    ASSERT_TRUE(app);
    EXPECT_TRUE(samePixels(app->appIcon(), testImage(30, 30, 11)));
    EXPECT_TRUE(samePixels(app->appIconInPopup(), testImage(70, 40, 12)));
    // A missing splash address leaves the splash picture empty instead of holding the record back.
    EXPECT_FALSE(app->splashPromotion());
    EXPECT_EQ(app->appstoreURL(), "http://s/20");
    EXPECT_EQ(catalogue->version(), 9);
}

TEST_F(ExchangeTest, TheLaterOfTwoRecordsOfOneAppWins) {
    json document = withApp({{"appId", 20},
                             {"appIconURL", img("icon.png")},
                             {"appIconInPopupURL", img("popup.png")},
                             {"appstoreURL", "http://s/earlier"}});
    document["appsPopupList"].push_back({{"appId", 20},
                                         {"appIconURL", img("icon.png")},
                                         {"appIconInPopupURL", img("popup.png")},
                                         {"splashPromotionURL", img("splash.png")},
                                         {"appstoreURL", "http://s/later"}});
    serve(document);
    startAndSettle();
    // Both records name the same icon, so a single hit shows that the earlier record was dropped
    // before its downloads began. Only the later one has a splash address, which is why its
    // picture must be there.
    EXPECT_EQ(server->hits("/img/icon.png"), 1);
    ASSERT_TRUE(archived());
    AppInfoPtr app = archived()->appInfoFromId(20);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->appstoreURL(), "http://s/later");
    EXPECT_TRUE(samePixels(app->splashPromotion(), testImage(90, 60, 13)));
}

TEST_F(ExchangeTest, UpdatesWhosePicturesNeverAllArriveAreNotWrittenAndKeepTheLoader) {
    // The documents are made by functions because img() contains the address of the current
    // server. Each round starts a new one in SetUp(), so a document built beforehand would point
    // at a server that is gone. The functions also prepare the server's special answers.
    const std::vector<std::pair<const char*, std::function<json()>>> cases{
        {"no small icon address: nothing downloads",
         [this] {
             // Without a small icon address the record can't become complete, so its valid popup
             // address is of no use either.
             return withApp({{"appId", 20}, {"appIconInPopupURL", img("popup.png")}});
         }},
        {"a popup icon that is no picture",
         [this] {
             server->answer("/img/texpng", 200, "text/plain", "hello");
             return withApp({{"appId", 20},
                             {"appIconURL", img("icon.png")},
                             {"appIconInPopupURL", img("texpng")}});
         }},
        {"a failed download cancels the record's others",
         [this] {
             server->stall("/img/slow.png");
             // The test counts on nothing listening on port 1, so the first download fails quickly
             // while the stalled one is still waiting to be cancelled.
             return withApp({{"appId", 20},
                             {"appIconURL", "http://127.0.0.1:1/icon.png"},
                             {"appIconInPopupURL", img("slow.png")}});
         }},
        {"a value of an unexpected kind",
         [this] {
             json document = seedDocument(9);
             // A string where a list belongs must leave the stored archive as it was, although the
             // version number 9 is newer.
             document["appsPopupList"] = "not a list";
             return document;
         }},
    };
    for (const auto& [name, document] : cases) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        serve(document());
        startAndSettle();
        EXPECT_EQ(archiveWrites(), 1);  // the seed only
        // Unlike the answers that bring nothing new, these updates leave the loader in place, and
        // the archive keeps the seed's version 8.
        EXPECT_FALSE(exchangeEnded());
        ASSERT_TRUE(archived());
        EXPECT_EQ(archived()->version(), 8);
    }
}

TEST_F(ExchangeTest, AFailedDownloadReportsItselfAndTheCancelledOthers) {
    // The other two are still at the server when the first fails.
    server->stall("/img/slow.png");
    server->stall("/img/slow2.png");
    serve(withApp({{"appId", 20},
                   {"appIconURL", "http://127.0.0.1:1/icon.png"},
                   {"appIconInPopupURL", img("slow.png")},
                   {"splashPromotionURL", img("slow2.png")}}));
    startAndSettle();
    // One report for the refused connection and one for each of the two cancelled downloads make
    // three. The queue still has to finish, or the loader would never learn that its downloads are
    // over.
    EXPECT_EQ(loggedStartingWith("Request returned an error "), 3);
    EXPECT_TRUE(logged("queue finished"));
    EXPECT_EQ(archiveWrites(), 1);
}

TEST_F(ExchangeTest, APromotionPictureThatIsNoPictureDoesNotHoldTheUpdateBack) {
    server->answer("/img/text.png", 200, "text/plain", "hello");
    // Compare the popup icon that is no picture in the test above: there the update is held back.
    // The splash picture is optional, so here the archive is written without it.
    serve(withApp({{"appId", 20},
                   {"appIconURL", img("icon.png")},
                   {"appIconInPopupURL", img("popup.png")},
                   {"splashPromotionURL", img("text.png")}}));
    startAndSettle();
    EXPECT_EQ(archiveWrites(), 2);
    ASSERT_TRUE(archived());
    EXPECT_FALSE(archived()->appInfoFromId(20)->splashPromotion());
    EXPECT_TRUE(archived()->appInfoFromId(20)->appIconInPopup());
}

TEST_F(ExchangeTest, ARequestWithoutAnswerTimesOutAndChangesNothing) {
    // Shortens the wait for an answer to 0.3 seconds so that the stalled request gives up within
    // the test.
    PromotionLoader::setRequestTimeoutForTesting(0.3);
    server->stall("/backend");
    startAndSettle();
    EXPECT_EQ(loggedStartingWith("request failed: "), 1);
    // A timeout takes the failure path and not the one for a finished request, so the loader is
    // still there at the end.
    EXPECT_FALSE(logged("request finished!"));
    EXPECT_EQ(archiveWrites(), 1);
    EXPECT_FALSE(exchangeEnded());
}

TEST_F(ExchangeTest, WithoutAPromotionHostTheRequestFailsAtOnce) {
    PromoGlobals::setPromotionHost("");
    // There is no settle() here: the failure must already be in the log when the setup call
    // returns, and no request may have been sent.
    PromoSetup::sharedInstance()->setupCrossPromotionForDevice(0, 0);
    EXPECT_TRUE(logged("request failed: no promotion server configured"));
    EXPECT_TRUE(httpGets().empty());
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(ExchangeTest, ATabletNamesItselfInTheQuery) {
    serve(seedDocument(8));
    // Calls the setup directly because startAndSettle() is fixed to a phone; device 0 gives
    // "ipad".
    PromoSetup::sharedInstance()->setupCrossPromotionForDevice(0, 0);
    settle();
    ASSERT_EQ(server->requests().size(), 1u);
    EXPECT_EQ(server->requests()[0], "/backend?version=8&appid=11&lang=eng&device=ipad");
}

}  // namespace
