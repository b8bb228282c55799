// The rate-us button, the parental gate and (with a promotion server) the more-apps popup
// through the jigsy binary: headless scripts read back through dumps, screenshots and the
// event log.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "../menus/MenuRun.h"
#include "PromoServer.h"

namespace {

using namespace menus_test;
using namespace test_support;
using nlohmann::json;

constexpr double kDay = 86400;

double secondsSince1970() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string tapAt(Spot spot) {
    return "tap " + std::to_string(spot.x) + " " + std::to_string(spot.y) + "\n";
}

// One headless run in a folder of its own, with a settings store written beforehand.
class GateRun {
public:
    GateRun(const Device& device, const json& defaults, const std::string& script,
            std::vector<std::string> extra = {}) {
        std::filesystem::create_directories(folder.file("home"));
        std::ofstream(folder.file("home/defaults.json")) << defaults.dump();
        result = runGame(folder, device, script, std::move(extra));
        EXPECT_EQ(result.process.exitStatus, 0) << result.process.err;
    }
    json dump(const std::string& name) const { return readJsonFile(folder.file(name)); }
    std::string file(const std::string& name) const { return folder.file(name); }
    json defaultsAfter() const { return readJsonFile(folder.file("home/defaults.json")); }

    ScratchFolder folder;
    GameRun result;
};

// A game used for a week and started 11 times: this start is the 12th.
json weekOldGame() {
    return {{"nrOfTimesAppStarted", 11},
            {"dateOfFirstUse", secondsSince1970() - 7 * kDay},
            {"userHasLeftReview", false},
            {"nrOfTimesReviewButtonShown", 0}};
}

const PlacedView* buttonShowing(const std::vector<PlacedView>& views, const std::string& image) {
    for (const PlacedView& p : views)
        if (p.view->value("buttonImage", json()) == image) return &p;
    return nullptr;
}

// What the gate asks and where its digit keys are, read from a dump taken while it is open.
struct OpenGate {
    int answer = 0;
    std::map<int, Spot> keys;
};

OpenGate readGate(const json& dump) {
    OpenGate gate;
    const json* root = controllerView(dump, "ChildLockViewController");
    EXPECT_NE(root, nullptr) << "no gate on screen";
    std::vector<std::pair<float, int>> factors;
    for (const PlacedView& p : placedViews(dump)) {
        const std::string image =
            p.view->value("image", json()).is_string() ? (*p.view)["image"].get<std::string>() : "";
        const std::string prefix = "kidlock_white_";
        if (image.rfind(prefix, 0) == 0)
            factors.push_back({p.x, std::stoi(image.substr(prefix.size()))});
        const std::string button = p.view->value("buttonImage", json()).is_string()
                                       ? (*p.view)["buttonImage"].get<std::string>()
                                       : "";
        if (button.rfind("kidlock_key_", 0) == 0 && (*p.view)["tag"].get<int>() <= 9)
            gate.keys[(*p.view)["tag"].get<int>()] = p.centre();
    }
    EXPECT_EQ(factors.size(), 2u);
    EXPECT_EQ(gate.keys.size(), 10u);
    if (factors.size() == 2) gate.answer = factors[0].second * factors[1].second;
    return gate;
}

std::string typeDigits(const OpenGate& gate, const std::string& digits) {
    std::string script;
    for (char digit : digits)
        script += tapAt(gate.keys.at(digit - '0')) + "wait 0.1\n";
    return script;
}

TEST(RateUsProcess, TheGateStandsBetweenTheButtonAndTheStorePage) {
    const std::vector<std::string> store{"--store-host", "store.test"};
    ScratchFolder shots;
    // The button, 3.6 s after start on the 12th start of a week-old game.
    GateRun shown(kIpad, weekOldGame(), "wait 3.7\ndump " + shots.file("shown.json") + "\n", store);
    const json shownDump = readJsonFile(shots.file("shown.json"));
    const std::vector<PlacedView> shownViews = placedViews(shownDump);
    const PlacedView* rateUs = buttonShowing(shownViews, "rate_us_eng_0.png");
    ASSERT_NE(rateUs, nullptr);
    EXPECT_FLOAT_EQ(rateUs->x, 0);
    EXPECT_FLOAT_EQ(rateUs->y + rateUs->height, 768);
    EXPECT_EQ(shown.defaultsAfter()["nrOfTimesReviewButtonShown"], 1);
    const std::string toGate = "wait 3.8\n" + tapAt(rateUs->centre()) + "wait 0.2\n";

    // A tap opens the gate over the splash screen.
    GateRun tapped(kIpad, weekOldGame(),
                   toGate + "dump " + shots.file("gate.json") + "\nscreenshot " +
                       shots.file("gate.png") + "\n",
                   store);
    const OpenGate gate = readGate(readJsonFile(shots.file("gate.json")));
    ASSERT_GE(gate.answer, 10);
    EXPECT_TRUE(eventsWith(tapped.result.events, "url.open", "type", "url.open").empty());

    // A wrong answer: no store page, the button stays and may be tried again.
    const std::string wrong = std::to_string(gate.answer == 99 ? 98 : 99);
    GateRun refused(
        kIpad, weekOldGame(),
        toGate + typeDigits(gate, wrong) + "wait 1.5\ndump " + shots.file("wrong.json") + "\n",
        store);
    EXPECT_TRUE(eventsWith(refused.result.events, "url.open", "type", "url.open").empty());
    const json wrongDump = readJsonFile(shots.file("wrong.json"));
    EXPECT_EQ(controllerView(wrongDump, "ChildLockViewController"), nullptr);
    EXPECT_NE(buttonShowing(placedViews(wrongDump), "rate_us_eng_0.png"), nullptr);
    EXPECT_EQ(refused.defaultsAfter()["userHasLeftReview"], false);

    // The right answer: the store page of this app, 0.4 s after the second digit.
    GateRun accepted(kIpad, weekOldGame(),
                     toGate + typeDigits(gate, std::to_string(gate.answer)) + "wait 0.5\n", store);
    const auto opened = eventsWith(accepted.result.events, "url.open", "type", "url.open");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]["url"].get<std::string>().rfind("http://store.test/app/id", 0), 0u);
    EXPECT_EQ(accepted.defaultsAfter()["userHasLeftReview"], true);

    // Look at it: the gate over the splash.
    const auto picture = readPngFile(shots.file("gate.png"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 1024);
}

bool hasGate(const json& dump) {
    return controllerView(dump, "ChildLockViewController") != nullptr;
}

TEST(RateUsProcess, WithoutStoreLinksARightAnswerOnlyClosesTheGate) {
    const std::vector<std::string> options{"--store-host", "store.test", "--no-store-links"};
    ScratchFolder shots;
    GateRun shown(kIpad, weekOldGame(), "wait 3.7\ndump " + shots.file("shown.json") + "\n",
                  options);
    const json shownDump = readJsonFile(shots.file("shown.json"));
    const std::vector<PlacedView> shownViews = placedViews(shownDump);
    const PlacedView* rateUs = buttonShowing(shownViews, "rate_us_eng_0.png");
    ASSERT_NE(rateUs, nullptr);
    const std::string toGate = "wait 3.8\n" + tapAt(rateUs->centre()) + "wait 0.2\n";
    GateRun asked(kIpad, weekOldGame(), toGate + "dump " + shots.file("gate.json") + "\n", options);
    const OpenGate gate = readGate(readJsonFile(shots.file("gate.json")));
    ASSERT_GE(gate.answer, 10);

    GateRun accepted(kIpad, weekOldGame(),
                     toGate + typeDigits(gate, std::to_string(gate.answer)) + "wait 0.5\ndump " +
                         shots.file("after.json") + "\n",
                     options);
    EXPECT_TRUE(eventsWith(accepted.result.events, "url.open", "type", "url.open").empty());
    EXPECT_EQ(accepted.defaultsAfter()["userHasLeftReview"], false);
    EXPECT_FALSE(hasGate(readJsonFile(shots.file("after.json"))));
}

// Kiosk mode: asking to close the window (a script's close, as its close button, Alt+F4 or
// Escape) puts the gate over the screen first; only a right answer ends the run.
TEST(KioskProcess, LeavingAsksTheGateAndOnlyARightAnswerQuits) {
    const std::vector<std::string> kiosk{"--kiosk"};
    ScratchFolder shots;
    const std::string toGate = "wait 1\nclose\nwait 0.2\n";
    GateRun asked(kIpad, json::object(),
                  toGate + "dump " + shots.file("gate.json") + "\nscreenshot " +
                      shots.file("gate.png") + "\n",
                  kiosk);
    const json gateDump = readJsonFile(shots.file("gate.json"));
    const OpenGate gate = readGate(gateDump);
    ASSERT_GE(gate.answer, 10);
    // Over the screen on top of everything: the window's last view.
    ASSERT_TRUE(gateDump["root"].contains("subviews"));
    EXPECT_EQ(gateDump["root"]["subviews"].back().value("controller", ""),
              "ChildLockViewController");
    ASSERT_TRUE(readPngFile(shots.file("gate.png")));

    // A wrong answer closes the gate and the game goes on; asking again asks again.
    const std::string wrong = std::to_string(gate.answer == 99 ? 98 : 99);
    GateRun refused(kIpad, json::object(),
                    toGate + typeDigits(gate, wrong) + "wait 1.5\ndump " +
                        shots.file("refused.json") + "\nclose\nwait 0.2\ndump " +
                        shots.file("again.json") + "\n",
                    kiosk);
    EXPECT_FALSE(hasGate(readJsonFile(shots.file("refused.json"))));
    EXPECT_TRUE(hasGate(readJsonFile(shots.file("again.json"))));

    // The right answer ends the run (status 0) 0.4 s after the last digit: the rest of the
    // script does not run.
    GateRun accepted(kIpad, json::object(),
                     toGate + typeDigits(gate, std::to_string(gate.answer)) + "wait 0.5\ndump " +
                         shots.file("never.json") + "\n",
                     kiosk);
    EXPECT_FALSE(std::filesystem::exists(shots.file("never.json")));

    // Without kiosk mode closing needs no answer.
    GateRun plain(kIpad, json::object(), "wait 1\nclose\ndump " + shots.file("plain.json") + "\n");
    EXPECT_FALSE(std::filesystem::exists(shots.file("plain.json")));
}

}  // namespace

namespace {

// The promotion from a catalogue on a local promotion server: the first start refreshes the
// archive from the server, the second shows its apps on the splash screen and in the popup,
// and the chosen app's store page opens only after a right answer at the gate.
TEST(PromotionProcess, ThePopupOfTheServersCatalogueOpensAStorePageOnlyThroughTheGate) {
    ScratchFolder folder;
    std::filesystem::create_directories(folder.file("site"));
    PromoServer server(folder.file("site"));
    const std::string description = folder.write("catalogue.txt", R"(
version 9
title popupListTitle_eng.png
rotate 20
popup 20 13 9
app 20
icon appIconId6.png
popup-icon appIconInPopupId6_eng.png
store http://store.test/app/id20
app 13
icon appIconId13.png
popup-icon appIconInPopupId13_eng.png
store http://store.test/app/id13
)");
    ProcessResult tool =
        runProgram({PROMO_CATALOGUE_TOOL, "--base-url", server.url(""), "--pictures",
                    JIGSY_RESOURCE_DIR, description, folder.file("site")});
    ASSERT_EQ(tool.exitStatus, 0) << tool.err;
    const std::vector<std::string> options{"--language", "en",           "--locale",
                                           "en",         "--promo-host", server.host()};
    GameRun refresh = runGame(folder, kIpad, "wait 2\nquit\n", options);
    ASSERT_EQ(refresh.process.exitStatus, 0) << refresh.process.err;

    // The promotion button of the one rotation app, bottom right, from 3.6 s.
    const std::string shots = folder.file("shots");
    std::filesystem::create_directories(shots);
    GameRun shown = runGame(
        folder, kIpad,
        "wait 3.7\ndump " + shots + "/splash.json\nscreenshot " + shots + "/splash.png\n", options);
    ASSERT_EQ(shown.process.exitStatus, 0) << shown.process.err;
    const json splashDump = readJsonFile(shots + "/splash.json");
    const auto splash = placedViews(splashDump);
    // Downloaded pictures have no file name: the button is found by its place.
    const PlacedView* promotion = nullptr;
    for (const PlacedView& p : splash)
        if ((*p.view)["class"] == "Button" && std::abs(p.x + p.width - 1025) < 1e-3 &&
            std::abs(p.y + p.height - 768) < 1e-3)
            promotion = &p;
    ASSERT_NE(promotion, nullptr) << "no promotion button";
    EXPECT_NEAR(promotion->width, 150 / 1.3, 1e-3) << "the server's 150-pixel icon";

    // The popup lists the three apps the catalogue names, in its order: the list buttons
    // carry their app ids.
    const std::string toPopup = "wait 3.8\n" + tapAt(promotion->centre()) + "wait 1.2\n";
    GameRun popup = runGame(
        folder, kIpad,
        toPopup + "dump " + shots + "/popup.json\nscreenshot " + shots + "/popup.png\n", options);
    ASSERT_EQ(popup.process.exitStatus, 0) << popup.process.err;
    std::vector<const PlacedView*> listed;
    const json popupDump = readJsonFile(shots + "/popup.json");
    const auto popupViews = placedViews(popupDump);
    for (const PlacedView& p : popupViews)
        if ((*p.view)["class"] == "Button" && p.width > 200 && p.width < 300) listed.push_back(&p);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ((*listed[0]->view)["tag"], 20);
    EXPECT_EQ((*listed[1]->view)["tag"], 13);
    EXPECT_EQ((*listed[2]->view)["tag"], 9);
    const PlacedView* first = listed[0];
    ASSERT_TRUE(readPngFile(shots + "/popup.png"));

    // Its icon opens the gate.
    const std::string toGate = toPopup + tapAt(first->centre()) + "wait 0.2\n";
    GameRun gateRun = runGame(folder, kIpad, toGate + "dump " + shots + "/gate.json\n", options);
    ASSERT_EQ(gateRun.process.exitStatus, 0) << gateRun.process.err;
    const OpenGate gate = readGate(readJsonFile(shots + "/gate.json"));
    ASSERT_GE(gate.answer, 10);
    EXPECT_TRUE(eventsWith(gateRun.events, "url.open", "type", "url.open").empty());

    // A wrong answer opens nothing; the right one opens the app's store page and counts it.
    const std::string wrong = std::to_string(gate.answer == 99 ? 98 : 99);
    GameRun refused =
        runGame(folder, kIpad, toGate + typeDigits(gate, wrong) + "wait 1.5\n", options);
    EXPECT_TRUE(eventsWith(refused.events, "url.open", "type", "url.open").empty());
    GameRun accepted =
        runGame(folder, kIpad,
                toGate + typeDigits(gate, std::to_string(gate.answer)) + "wait 0.5\n", options);
    const auto opened = eventsWith(accepted.events, "url.open", "type", "url.open");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]["url"], "http://store.test/app/id20");
    EXPECT_FALSE(
        eventsWith(accepted.events, "defaults.write", "key", "nrOfTimesPromotionSelected").empty());
}

}  // namespace
