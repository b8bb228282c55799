/*
 * Checks the layout, the corner button, the gate and the closing of the promotion popup inside the
 * test process, without starting the game. A test builds a catalogue from plain generated
 * pictures, puts a popup window over a harness screen, then shows the popup and reads frames, tags
 * and superviews back from the view tree. The fixture's harness supplies the screen, the taps, the
 * passing of time and the list of opened URLs, so timed effects are checked after running it for a
 * while. The window needs its catalogue and its screen before it can be shown, which the fixture's
 * opening step takes care of.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GateHarness.h"
#include "game/promotion/AppInfoCollection.h"
#include "game/promotion/VantoPopupWindow.h"
#include "game/shell/Utils.h"
#include "platform/core/Clock.h"
#include "platform/ui/ImageView.h"

namespace jigsy::test {
namespace {

using platform::DeviceClass;

// Every byte of the four per pixel is 180, since the tests look at sizes and names and not at the
// drawing. The name matters: the rotation test reads the app id back out of it.
platform::ImagePtr picture(int width, int height, const std::string& name) {
    return platform::Image::fromPixels(
        width, height, std::vector<uint8_t>(static_cast<size_t>(width * height * 4), 180), name);
}

// A promoted app with icons of the given pixel sizes and a store page of its own.
AppInfoPtr app(int32_t id, int popupIcon = 300, int icon = 150, bool promotion = false) {
    // Without the promotion flag the splash picture stays unset, which is what the new-app test
    // relies on for its list case.
    auto record = std::make_shared<AppInfo>();
    record->setAppId(id);
    // The offset of 1000 keeps the store number apart from the app id: app 3 gets a URL ending in
    // id1003, so a URL built from the bare id would not match.
    record->setAppstoreURL("http://store.test/app/id" + std::to_string(1000 + id));
    record->setAppIcon(picture(icon, icon, "icon" + std::to_string(id)));
    record->setAppIconInPopup(picture(popupIcon, popupIcon, "popup" + std::to_string(id)));
    if (promotion) record->setSplashPromotion(picture(700, 400, "promotion" + std::to_string(id)));
    return record;
}

// The rotation and the popup order are passed on without a check against the records, so a test
// can name ids that have no record, such as 42 or 77. Of two records with the same id the later
// one stays.
AppInfoCollectionPtr catalogue(const std::vector<AppInfoPtr>& apps, AppIdList rotation,
                               AppIdList popupOrder, bool newAppSplash = false) {
    AppInfoDictionary dictionary;
    for (const auto& record : apps)
        dictionary[record->appId()] = record;
    return AppInfoCollection::initWith(dictionary, "default", picture(500, 90, "title"),
                                       newAppSplash, rotation, popupOrder, 8, "eng");
}

// The ids 1 .. n, and a catalogue of as many apps in that order.
AppIdList ids(int n) {
    // A count of 3 gives 1, 2, 3; zero gives an empty list.
    AppIdList out;
    for (int i = 1; i <= n; ++i)
        out.push_back(i);
    return out;
}
// App 1 is the whole rotation whatever the count, and the popup order follows the ids, so the icon
// at index k belongs to app k + 1.
AppInfoCollectionPtr appsInOrder(int n) {
    std::vector<AppInfoPtr> apps;
    for (int i = 1; i <= n; ++i)
        apps.push_back(app(i));
    return catalogue(apps, {1}, ids(n));
}

// Looks at direct subviews only and keeps their order, passing over views that are not buttons.
// The pointers do not own the icons, so they are good only while the scroll view keeps them.
std::vector<platform::Button*> iconsIn(const platform::View& scroll) {
    std::vector<platform::Button*> icons;
    for (const auto& view : scroll.subviews())
        if (auto* button = dynamic_cast<platform::Button*>(view.get())) icons.push_back(button);
    return icons;
}

// A popup window over a screen of one device.
class PopupTest : public ::testing::Test {
protected:
    // Can be called several times in one test: each call replaces the harness and the window, so
    // the next case starts on a new screen. The device argument of the window is 0 for the tablet
    // and 1 for both phones.
    void open(DeviceClass device, AppInfoCollectionPtr apps) {
        harness = std::make_unique<ScreenHarness>(device);
        window = std::make_shared<VantoPopupWindow>();
        window->initWithDevice(device == DeviceClass::iPad ? 0 : 1, 0, std::move(apps));
        window->addButtonForView(harness->screen());
    }
    // The window goes first, while the harness and the screen it was placed on still exist.
    void TearDown() override {
        window.reset();
        harness.reset();
    }

    std::unique_ptr<ScreenHarness> harness;
    std::shared_ptr<VantoPopupWindow> window;
};

TEST_F(PopupTest, ThreeAppsOnASmallPhoneAreSpacedByTheMarginRule) {
    open(DeviceClass::iPhone, appsInOrder(3));
    window->show();
    ASSERT_NE(window->scrollView(), nullptr);
    const auto icons = iconsIn(*window->scrollView());
    ASSERT_EQ(icons.size(), 3u);
    // e = 2.7, m = (480 - 3 (300 - 110) / 2.7) / 4 = 67.2.
    const std::vector<float> xs{46.9f, 184.4f, 322.0f};
    // The first icon starts at m - 55 / e = 67.2 - 20.4 = 46.9, and the next ones follow at steps
    // of m + 190 / e = 137.6, giving 184.4 and 322.0. The rule counts 190 of an icon's 300 pixels
    // and leaves out 55 on either side, so the frames are wider than the spacing suggests.
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(icons[k]->frame().minX(), xs[k], 0.05) << k;
        EXPECT_FLOAT_EQ(icons[k]->frame().minY(), 50);
        EXPECT_NEAR(icons[k]->frame().size.width, 300 / 2.7, 1e-3);
        EXPECT_EQ(icons[k]->tag(), static_cast<int>(k + 1));
    }
    // The content is as large as the frame, so three apps leave nothing to scroll.
    EXPECT_EQ(window->scrollView()->contentSize(), (platform::Size{480, 200}));
    EXPECT_EQ(window->scrollView()->frame(), (platform::Rect{0, 76, 480, 200}));
    // The phone list has no dimming.
    EXPECT_EQ(window->bigPanelView()->viewWithTag(VantoPopupWindow::kDimmingViewTag), nullptr);
}

TEST_F(PopupTest, TwoAppsOnAPhoneUseTheirOwnDivisor) {
    open(DeviceClass::iPhone5, appsInOrder(2));
    window->show();
    const auto icons = iconsIn(*window->scrollView());
    ASSERT_EQ(icons.size(), 2u);
    const float e = 2.3f;
    // Here m is 134.3, which puts the icons at 110.4 and 327.2. The second one ends at 457.7,
    // leaving the same 110.4 on the right as on the left.
    const float m = (568 - 2 * (300 - 110) / e) / 3;
    EXPECT_NEAR(icons[0]->frame().minX(), m - 55 / e, 1e-3);
    EXPECT_NEAR(icons[1]->frame().minX(), (m - 55 / e) + (m - 110 / e) + 300 / e, 1e-3);
}

// From five apps the row is checked against fixed gaps of 16 instead of the margin rule. With
// icons 107.1 wide the fifth starts at 16 + 64 + 428.6 = 508.6, beyond the 480 of the screen, so
// it can be reached only by scrolling.
TEST_F(PopupTest, FiveAppsOnAPhoneScrollInARow) {
    open(DeviceClass::iPhone, appsInOrder(5));
    window->show();
    const auto& scroll = *window->scrollView();
    EXPECT_EQ(scroll.contentSize(), (platform::Size{760, 200}));
    EXPECT_GT(scroll.maximumContentOffset().x, 0);
    EXPECT_FALSE(scroll.showsHorizontalScrollIndicator());
    const auto icons = iconsIn(scroll);
    ASSERT_EQ(icons.size(), 5u);
    for (size_t k = 0; k < 5; ++k)
        EXPECT_NEAR(icons[k]->frame().minX(), 16 + 16 * k + k * (300 / 2.8), 1e-3) << k;
}

// Three icons fill a row and rows are 270 apart, so the seventh app stands alone at 20 + 2 * 270 =
// 560. It is 214.3 high and ends at 774.3, below the 768 of the screen but within the content
// height of 800.
TEST_F(PopupTest, SevenAppsOnAnIpadMakeThreeScrollingRows) {
    open(DeviceClass::iPad, appsInOrder(7));
    window->show();
    const auto& scroll = *window->scrollView();
    EXPECT_TRUE(scroll.isScrollEnabled());
    const auto icons = iconsIn(scroll);
    ASSERT_EQ(icons.size(), 7u);
    const std::vector<float> rows{20, 20, 20, 290, 290, 290, 560};
    for (size_t k = 0; k < 7; ++k)
        EXPECT_FLOAT_EQ(icons[k]->frame().minY(), rows[k]) << k;
    EXPECT_FLOAT_EQ(icons[3]->frame().minX(), icons[0]->frame().minX());
    EXPECT_NEAR(icons[0]->frame().size.width, 300 / 1.4, 1e-3);
    EXPECT_EQ(scroll.contentSize(), (platform::Size{1024, 800}));
    // The tablet list dims the screen behind its panel.
    EXPECT_NE(window->bigPanelView()->viewWithTag(VantoPopupWindow::kDimmingViewTag), nullptr);
}

// Six is the other side of the limit tested with seven apps: two full rows fit, scrolling is off,
// and the first row starts at 43 instead of 20.
TEST_F(PopupTest, SixAppsOnAnIpadDoNotScroll) {
    open(DeviceClass::iPad, appsInOrder(6));
    window->show();
    EXPECT_FALSE(window->scrollView()->isScrollEnabled());
    const auto icons = iconsIn(*window->scrollView());
    ASSERT_EQ(icons.size(), 6u);
    EXPECT_FLOAT_EQ(icons[0]->frame().minY(), 43);
    EXPECT_FLOAT_EQ(icons[5]->frame().minY(), 43 + 270);
}

// The catalogue's new-app flag is on in all three cases, so what decides is the rest: exactly one
// rotation id, and a promotion picture in that app's record.
TEST_F(PopupTest, NewAppPromotionOnlyForOneRotationAppWithItsPicture) {
    struct Case {
        const char* what;
        std::vector<AppInfoPtr> apps;
        AppIdList rotation;
        bool promotion;
    };
    const std::vector<Case> cases{
        {"one app with a promotion picture", {app(5, 300, 150, true), app(6)}, {5}, true},
        {"two rotation ids", {app(5, 300, 150, true), app(6, 300, 150, true)}, {5, 6}, false},
        {"no promotion picture", {app(5), app(6)}, {5}, false},
    };
    for (const Case& c : cases) {
        open(DeviceClass::iPhone, catalogue(c.apps, c.rotation, {5, 6}, true));
        window->show();
        const auto* scroll = window->scrollView().get();
        // The promotion takes the place of the list, so a missing scroll view is the sign of it.
        // On a phone the dimming is a second sign, because the phone list has none.
        EXPECT_EQ(scroll == nullptr, c.promotion) << c.what;
        const platform::View* dimming =
            window->bigPanelView()->viewWithTag(VantoPopupWindow::kDimmingViewTag);
        EXPECT_EQ(dimming != nullptr, c.promotion) << c.what;
        if (c.promotion) {
            // The promotion button sits on the background, tagged with its app.
            const platform::View* promotion = window->bigPanelView()->viewWithTag(5);
            ASSERT_NE(promotion, nullptr);
            // The 700 by 400 picture is shown at half its pixel size.
            EXPECT_EQ(promotion->frame().size, (platform::Size{350, 200}));
            // The dimming lies behind everything else in the panel.
            EXPECT_EQ(window->bigPanelView()->subviews().front().get(), dimming);
        } else {
            // Nothing of the promotion is left on the panel.
            EXPECT_EQ(window->bigPanelView()->subviews().size(), 4u) << c.what;
        }
    }
}

TEST_F(PopupTest, PromotionButtonInTheBottomRightCorner) {
    struct Case {
        DeviceClass device;
        int icon;
        float divisor;
        platform::Size window;
    };
    for (const Case& c : {Case{DeviceClass::iPad, 150, 1.3f, {1024, 768}},
                          Case{DeviceClass::iPhone, 150, 2.2f, {480, 320}},
                          Case{DeviceClass::iPhone5, 190, 2.21f, {568, 320}}}) {
        open(c.device, catalogue({app(9, 300, c.icon)}, {9}, {9}));
        const auto& button = window->button();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->superview(), harness->screen().get());
        // The side is the icon's pixel size over the device's divisor: 150 / 1.3 = 115.4 on the
        // tablet. The left edge is then 1024 - 115.4 + 1 = 909.6, so the button reaches one point
        // past the right edge of the screen.
        const float side = static_cast<float>(c.icon) / c.divisor;
        EXPECT_NEAR(button->frame().size.width, side, 1e-4);
        EXPECT_NEAR(button->frame().minX(), c.window.width - side + 1, 1e-4);
        EXPECT_NEAR(button->frame().maxY(), c.window.height, 1e-4);
        window->removeButton();
        EXPECT_EQ(button->superview(), nullptr);
    }
}

TEST_F(PopupTest, PromotionButtonPicksFromTheRotationAndNeedsARecord) {
    open(DeviceClass::iPad, catalogue({app(5), app(6), app(9)}, {5, 6, 9}, {5}));
    std::set<int> shown;
    // One call shows one app, so the whole rotation appears only over many calls. With even,
    // independent picks, 40 calls would miss one of the three apps about three times in ten
    // million runs.
    for (int i = 0; i < 40; ++i) {
        window->addButtonForView(harness->screen());
        // The icon's name is "icon" followed by the id, so dropping four characters leaves the
        // number.
        shown.insert(
            std::stoi(window->button()->image(platform::ControlState::Normal)->name().substr(4)));
    }
    EXPECT_EQ(shown, (std::set<int>{5, 6, 9}));
    // Only one button stays on the screen however often it is asked for.
    int buttons = 0;
    for (const auto& view : harness->screen()->subviews())
        if (dynamic_cast<platform::Button*>(view.get())) ++buttons;
    EXPECT_EQ(buttons, 1);

    // An empty rotation and a rotation whose only id has no record both leave the window without a
    // button.
    for (const AppIdList& rotation : {AppIdList{}, AppIdList{42}}) {
        open(DeviceClass::iPad, catalogue({app(5)}, rotation, {5}));
        EXPECT_EQ(window->button(), nullptr);
    }
}

TEST_F(PopupTest, TheButtonOpensTheListAndAnEmptyListClosesAtOnce) {
    open(DeviceClass::iPhone, catalogue({app(5)}, {5}, {5}));
    harness->tapView(*window->button());
    ASSERT_NE(window->bgView(), nullptr);
    EXPECT_EQ(window->bgView()->superview(), harness->screen().get());

    // Neither 77 nor 78 has a record, so the popup order is not empty but yields no icon, and the
    // popup must not stay open.
    open(DeviceClass::iPhone, catalogue({app(5)}, {5}, {77, 78}));
    window->show();
    EXPECT_EQ(window->bgView(), nullptr);
    EXPECT_EQ(harness->screen()->subviews().size(), 1u) << "only the promotion button";
}

TEST_F(PopupTest, AStorePageOnlyAfterARightAnswerAndTheChoiceIsCounted) {
    open(DeviceClass::iPad, appsInOrder(3));
    window->show();
    auto icons = iconsIn(*window->scrollView());
    ASSERT_EQ(icons.size(), 3u);
    harness->runFor(1.1);

    // A wrong answer: the popup stays, nothing opens.
    harness->tapView(*icons[1]);
    ASSERT_NE(window->childLock(), nullptr);
    // A copy of the shared pointer keeps this gate alive in the test while the window drops its
    // own.
    auto gate = window->childLock();
    EXPECT_EQ(gate->view()->superview(), window->bigPanelView().get());
    const int answer = gate->currentQuestion().answer();
    // Both 99 and 98 have two digits, so the entry is complete, and the choice between them makes
    // sure that it is wrong.
    harness->type(*gate, std::to_string(answer == 99 ? 98 : 99));
    harness->runFor(2);
    EXPECT_EQ(window->childLock(), nullptr);
    EXPECT_TRUE(harness->openedUrls.empty());
    EXPECT_EQ(Utils::nrOfTimesPromotionSelected(), 0);

    // A second icon while the gate is open is ignored; the right answer opens the first.
    harness->tapView(*icons[2]);
    gate = window->childLock();
    ASSERT_NE(gate, nullptr);
    // The window wants a shared pointer to a button. This one shares the ownership the icon
    // already has; a new owner made from the raw pointer would delete the icon a second time.
    window->initAndShowKidLock(
        std::shared_ptr<platform::Button>(icons[0]->shared_from_this(), icons[0]));
    EXPECT_EQ(window->childLock(), gate);
    harness->type(*gate, std::to_string(gate->currentQuestion().answer()));
    harness->runFor(0.5);
    // The gate was opened by icon 2, which is app 3, so the one URL must be id1003. An id1001 here
    // would mean that the ignored icon had replaced the choice.
    EXPECT_EQ(harness->openedUrls, (std::vector<std::string>{"http://store.test/app/id1003"}));
    EXPECT_EQ(Utils::nrOfTimesPromotionSelected(), 1);
    EXPECT_NE(window->bgView()->superview(), nullptr) << "the popup stays open";
}

TEST_F(PopupTest, CloseRemovesTheDimmingThenFlipsTheBackdropAway) {
    open(DeviceClass::iPad, appsInOrder(2));
    window->show();
    harness->runFor(1.1);
    // The window lets go of its backdrop when closing ends, so the test holds its own pointer to
    // check the superview afterwards.
    auto backdrop = window->bgView();
    ASSERT_NE(backdrop, nullptr);
    window->closePopupWindow();
    EXPECT_EQ(window->bigPanelView()->viewWithTag(VantoPopupWindow::kDimmingViewTag), nullptr);
    // The two short runs bracket the moment the panel leaves: it is still there at 0.09 s and gone
    // at 0.11 s. The backdrop stays through the flip and has left by 0.82 s, when the window no
    // longer holds it either.
    harness->runFor(0.09);
    EXPECT_NE(window->bigPanelView()->superview(), nullptr);
    harness->runFor(0.02);
    EXPECT_EQ(window->bigPanelView()->superview(), nullptr) << "the flip has begun";
    EXPECT_EQ(backdrop->superview(), harness->screen().get());
    harness->runFor(0.71);
    EXPECT_EQ(backdrop->superview(), nullptr);
    EXPECT_EQ(window->bgView(), nullptr);
}

}  // namespace
}  // namespace jigsy::test
