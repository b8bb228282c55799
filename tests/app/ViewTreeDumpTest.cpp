/*
 * Checks the JSON text that dumpViewTree makes of a window: the time, the controller names and the
 * nested views. The fixture gives a test a fresh 400x300 window; the test may fill it with
 * controllers or plain views, then calls dump(), which parses the text back into JSON for
 * comparison. The controllers defined here supply known names and a known nesting.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/ViewTreeDump.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace {

using namespace platform;

class NamedController : public ViewController {
public:
    explicit NamedController(std::string name) : name_(std::move(name)) {}
    std::string className() const override { return name_; }

private:
    std::string name_;
};

// A root screen that holds a navigation controller whose view lies inside its own.
class HostController : public ViewController {
public:
    std::string className() const override { return "HostController"; }
    void loadView() override {
        auto root = std::make_shared<View>(Rect(0, 0, 400, 300));
        // A marker: finding 7 in the dump shows that the entry is this view and not one wrapped
        // around it.
        root->setTag(7);
        navigation =
            std::make_shared<NavigationController>(std::make_shared<NamedController>("Bottom"));
        // The one child added here, which is why the test looks for the navigation's view at
        // subviews[0] of the host view.
        root->addSubview(navigation->view());
        setView(root);
    }
    std::shared_ptr<NavigationController> navigation;
};

class ViewTreeDumpTest : public testing::Test {
protected:
    void SetUp() override {
        RunLoop::markCurrentAsMain();
        Clock::useVirtualTime();
        window_ = std::make_shared<Window>(Rect(0, 0, 400, 300));
    }
    // Parses with exceptions off: bad text gives a discarded value and a failed expectation here
    // rather than a throw.
    nlohmann::json dump(double time = 0) {
        auto json = nlohmann::json::parse(app::dumpViewTree(*window_, time), nullptr, false);
        EXPECT_FALSE(json.is_discarded());
        return json;
    }
    std::shared_ptr<Window> window_;
};

TEST_F(ViewTreeDumpTest, ListsTheRootControllerThenTheNavigationStack) {
    auto host = std::make_shared<HostController>();
    window_->setRootViewController(host);
    window_->makeKeyAndVisible();
    // navigation stays null until loadView() has run, so the push has to come after the window has
    // taken the host.
    host->navigation->pushViewController(std::make_shared<NamedController>("Top"), false);

    auto json = dump(2.5);
    EXPECT_DOUBLE_EQ(json["time"].get<double>(), 2.5);
    EXPECT_EQ(json["controllers"], (nlohmann::json{"HostController", "Bottom", "Top"}));
    EXPECT_EQ(json["root"]["class"], "Window");
    const auto& hostView = json["root"]["subviews"][0];
    EXPECT_EQ(hostView["controller"], "HostController");
    EXPECT_EQ(hostView["tag"], 7);
    EXPECT_EQ(hostView["subviews"][0]["controller"], "NavigationController");
}

TEST_F(ViewTreeDumpTest, AWindowWithoutControllersListsNone) {
    EXPECT_EQ(dump()["controllers"], nlohmann::json::array());
}

TEST_F(ViewTreeDumpTest, ViewsCarryClassFieldsAndSubviewsInOrder) {
    auto back = std::make_shared<View>(Rect(10, 20, 30, 40));
    back->setTag(1);
    back->setAlpha(0.5f);
    // A 2x2 picture takes 2 * 2 * 4 = 16 bytes; the last argument is the name the dump reports as
    // the image.
    auto front = std::make_shared<ImageView>(
        Image::fromPixels(2, 2, std::vector<uint8_t>(16, 255), "dot.png"));
    front->setTag(2);
    window_->addSubview(back);
    window_->addSubview(front);

    auto subviews = dump()["root"]["subviews"];
    ASSERT_EQ(subviews.size(), 2u);
    EXPECT_EQ(subviews[0]["class"], "View");
    EXPECT_EQ(subviews[0]["frame"], (nlohmann::json{10, 20, 30, 40}));
    EXPECT_DOUBLE_EQ(subviews[0]["alpha"].get<double>(), 0.5);
    EXPECT_EQ(subviews[0]["subviews"], nlohmann::json::array());
    EXPECT_FALSE(subviews[0].contains("controller"));
    EXPECT_EQ(subviews[1]["class"], "ImageView");
    EXPECT_EQ(subviews[1]["image"], "dot.png");
}

}  // namespace
