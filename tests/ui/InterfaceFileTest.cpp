/*
 * Loads interface descriptions written as JSON into a temporary folder and checks the views,
 * outlets and actions that a controller gets from them. The fixture points InterfaceFile at that
 * folder, replaces the image loader with one that records each requested path, and collects the
 * log lines. A test makes a MenuController with the name of a file, and the first call to view()
 * does the loading. Faulty input is judged twice: by what is left of the views and by how many
 * lines were logged.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "UiTestSupport.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

using namespace platform;
using uitest::makeWindow;
using uitest::solidImage;
using uitest::VirtualTimeTest;

namespace {

// The background has no frame, so that it must take its picture's size, and the button's
// highlighted picture is the one name the loader refuses. The button's two actions show both ways
// to give events: by name and by number.
const char* kMenu = R"({
  "class": "View", "frame": [0, 0, 480, 320], "multipleTouch": true,
  "subviews": [
    {"class": "ImageView", "outlet": "background", "image": "bg.png", "tag": 9},
    {"class": "Button", "frame": [10, 250, 60, 60], "outlets": ["backButton"],
     "image": "back.png", "highlightedImage": "missing.png", "alpha": 0.5,
     "actions": [{"action": "backButtonAction", "events": ["touchUpInside"]},
                 {"action": "pressed", "events": [1]}]},
    {"class": "ScrollView", "frame": [0, 100, 480, 120], "contentSize": [2000, 120],
     "outlet": "row", "hidden": true},
    {"class": "TextField", "frame": [100, 10, 200, 30], "outlet": "answer", "text": "12",
     "fontSize": 24, "textAlignment": "center", "textColor": [1, 0, 0, 1],
     "userInteraction": false}
  ]
})";

// Binds its outlets and actions in the constructor, so they are in place before the first call to
// view() loads the file. The actions only append to a list, which lets a test check their order.
class MenuController : public ViewController {
public:
    explicit MenuController(std::string name) : ViewController(std::move(name)) {
        bindOutlet("background", background);
        bindOutlet("backButton", backButton);
        bindOutlet("row", row);
        bindOutlet("answer", answer);
        // A second name for the Button pointer: the Odd file points it at a plain View, which must
        // leave backButton null.
        bindOutlet("wrongClass", backButton);
        bindAction("backButtonAction", [this] { actions.push_back("back"); });
        bindAction("pressed", [this] { actions.push_back("pressed"); });
    }
    std::string className() const override { return "MenuController"; }
    // Lets a test body replace an action after the constructor has bound it.
    void bindActionForTest(const std::string& name, std::function<void()> action) {
        bindAction(name, std::move(action));
    }
    // Noted at the moment of the call, because a check after view() returns could not tell whether
    // the outlet was set before or after.
    void viewDidLoad() override { loadedWithBackground = background != nullptr; }

    std::shared_ptr<ImageView> background;
    std::shared_ptr<Button> backButton;
    std::shared_ptr<ScrollView> row;
    std::shared_ptr<TextField> answer;
    std::vector<std::string> actions;
    bool loadedWithBackground = false;
};

// Gives each test its own resource folder, with the Menu file already in it, and undoes the global
// settings afterwards. The image loader and the log observer capture this fixture, so both must be
// gone before it is destroyed.
class InterfaceFileTest : public VirtualTimeTest {
protected:
    void SetUp() override {
        VirtualTimeTest::SetUp();
        // mkdtemp overwrites the X's with the name it chose, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/jigsy-ui-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        std::filesystem::create_directories(folder / "ui");
        write("Menu", kMenu);
        InterfaceFile::setResourceFolder(folder.string());
        // The path is recorded before the name is looked at, so refused pictures count as
        // requested too. Other names give a 40 x 30 picture, the size the background's frame is
        // checked against.
        InterfaceFile::setImageLoader([this](const std::string& path) -> ImagePtr {
            requested.push_back(path);
            const std::string name = std::filesystem::path(path).filename().string();
            if (name == "missing.png") return nullptr;
            return solidImage(40, 30, name);
        });
        // The tests provoke log lines on purpose; they are read through the observer and need not
        // clutter the test output.
        Log::setEchoToStderr(false);
        logObserver =
            Log::addObserver([this](const std::string& line) { logLines.push_back(line); });
    }
    // Takes out the observer and the loader while the members they write to still exist; the base
    // class comes last, mirroring SetUp.
    void TearDown() override {
        Log::removeObserver(logObserver);
        Log::setEchoToStderr(true);
        InterfaceFile::setImageLoader(nullptr);
        std::filesystem::remove_all(folder);
        VirtualTimeTest::TearDown();
    }
    void write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before a test loads it.
        std::ofstream(folder / "ui" / (name + ".json")) << text;
    }

    std::filesystem::path folder;
    std::vector<std::string> requested;
    std::vector<std::string> logLines;
    int logObserver = 0;
};

}  // namespace

TEST_F(InterfaceFileTest, BuildsTheViewsAndBindsOutletsAndActions) {
    auto controller = std::make_shared<MenuController>("Menu");
    EXPECT_FALSE(controller->isViewLoaded());
    // Asking for the view is what loads it; the check above shows that making the controller does
    // not.
    const auto& root = controller->view();
    ASSERT_TRUE(root);
    EXPECT_TRUE(controller->loadedWithBackground);  // outlets are set before viewDidLoad
    EXPECT_EQ(root->frame(), Rect(0, 0, 480, 320));
    EXPECT_TRUE(root->isMultipleTouchEnabled());
    EXPECT_EQ(root->viewController(), controller.get());
    ASSERT_EQ(root->subviews().size(), 4u);

    ASSERT_TRUE(controller->background);
    EXPECT_EQ(controller->background->image()->name(), "bg.png");
    EXPECT_EQ(controller->background->frame(), Rect(0, 0, 40, 30));  // the image's size
    EXPECT_EQ(controller->background->tag(), 9);
    // Picture names are resolved against the resource folder itself, while the interface files lie
    // in its "ui" subfolder.
    EXPECT_EQ(requested.front(), (folder / "bg.png").string());

    ASSERT_TRUE(controller->backButton);
    EXPECT_EQ(controller->backButton->image(ControlState::Normal)->name(), "back.png");
    // The loader returned null for missing.png, and the button keeps its normal picture all the
    // same.
    EXPECT_EQ(controller->backButton->image(ControlState::Highlighted), nullptr);
    EXPECT_FLOAT_EQ(controller->backButton->alpha(), 0.5f);

    ASSERT_TRUE(controller->row);
    EXPECT_EQ(controller->row->contentSize(), (Size{2000, 120}));
    EXPECT_TRUE(controller->row->isHidden());

    ASSERT_TRUE(controller->answer);
    EXPECT_EQ(controller->answer->text(), "12");
    EXPECT_EQ(controller->answer->fontSize(), 24);
    EXPECT_EQ(controller->answer->textAlignment(), TextAlignment::Center);
    EXPECT_EQ(controller->answer->textColor(), (Color{1, 0, 0, 1}));
    EXPECT_FALSE(controller->answer->isUserInteractionEnabled());

    auto window = std::make_shared<Window>(Rect(0, 0, 480, 320));
    window->makeKeyAndVisible();
    window->setRootViewController(controller);
    // The point (20, 260) lies within the button's frame, which spans x 10 to 70 and y 250 to 310.
    // "pressed" is bound to the event that fires first, so it comes before the touchUpInside
    // action.
    window->sendTouch(1, TouchPhase::Began, {20, 260});
    window->sendTouch(1, TouchPhase::Ended, {20, 260});
    EXPECT_EQ(controller->actions, (std::vector<std::string>{"pressed", "back"}));

    PropertyList fields;
    root->describe(fields);
    EXPECT_EQ(fields.back().first, "controller");
    EXPECT_EQ(std::get<std::string>(fields.back().second), "MenuController");
}

TEST_F(InterfaceFileTest, ActionsOfAControllerThatIsGoneDoNothing) {
    // The action holds its own share of the counter, so the count can still be read after the
    // controller has gone.
    auto counter = std::make_shared<int>(0);
    std::shared_ptr<Button> button;
    {
        auto controller = std::make_shared<MenuController>("Menu");
        controller->view();
        // This second owner keeps the button alive past the end of the block, where the controller
        // is destroyed.
        button = controller->backButton;
        // Rebinding after load still reaches the button's action by name.
        controller->bindActionForTest("backButtonAction", [counter] { ++*counter; });
        button->sendActionsForControlEvents(ControlEventTouchUpInside);
        EXPECT_EQ(*counter, 1);
    }
    ASSERT_TRUE(button);
    // The button still has its action, but the controller that would look up the name is gone, so
    // the count must stay at 1.
    button->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_EQ(*counter, 1);
}

TEST_F(InterfaceFileTest, UnknownOutletsWrongClassesAndUnsafeNamesAreReportedAndSkipped) {
    // Each of the five elements has exactly one fault: an outlet of another class, an unknown
    // outlet, an unknown action, a path that climbs out of the folder and an unknown class. That
    // gives five log lines, yet all five views are built.
    write("Odd", R"({"subviews": [
        {"class": "View", "outlet": "wrongClass"},
        {"class": "View", "outlet": "nobody"},
        {"class": "Button", "actions": [{"action": "nothing"}]},
        {"class": "ImageView", "image": "../../etc/secret.png"},
        {"class": "Gadget", "tag": 4}
    ]})");
    auto controller = std::make_shared<MenuController>("Odd");
    ASSERT_EQ(controller->view()->subviews().size(), 5u);
    EXPECT_EQ(controller->backButton, nullptr);  // a View cannot fill a Button outlet
    // An unknown class falls back to a plain View, and its other properties, here the tag, are
    // still applied.
    EXPECT_EQ(controller->view()->viewWithTag(4)->className(), "View");
    // The climbing path is turned down before the image loader is called at all.
    EXPECT_TRUE(requested.empty());
    EXPECT_EQ(logLines.size(), 5u);
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    for (const auto& line : logLines)
        EXPECT_EQ(line.rfind("Interface Odd: ", 0), 0u) << line;
}

TEST_F(InterfaceFileTest, NumbersBeyondTheirTypeAreReportedAndTheRestOfTheElementStays) {
    // Each number is valid JSON but too large for its target: -3e9 is below the 32-bit minimum of
    // -2147483648, and -1e39 is beyond a float's range of about 3.4e38. The events value is 2^32 +
    // 1, which would turn into a plausible 1 if it were cut to 32 bits.
    write("Huge", R"({"subviews": [
        {"class": "View", "tag": 1e300, "alpha": 0.5},
        {"class": "View", "tag": -3e9},
        {"class": "View", "tag": 7, "frame": [1, 2, 1e300, 4]},
        {"class": "View", "tag": 8, "alpha": -1e39},
        {"class": "TextField", "tag": 9, "fontSize": 1e300, "textColor": [1, 1e300, 0, 1]},
        {"class": "Button", "tag": 10, "actions": [{"action": "pressed", "events": 4294967297}]}
    ]})");
    auto controller = std::make_shared<MenuController>("Huge");
    const auto& views = controller->view()->subviews();
    ASSERT_EQ(views.size(), 6u);
    EXPECT_EQ(views[0]->tag(), 0);
    EXPECT_FLOAT_EQ(views[0]->alpha(), 0.5f);
    EXPECT_EQ(views[1]->tag(), 0);
    EXPECT_EQ(views[2]->tag(), 7);
    // One bad number rejects the whole rectangle; the 1, 2 and 4 beside it are not used.
    EXPECT_EQ(views[2]->frame(), Rect{});
    EXPECT_FLOAT_EQ(views[3]->alpha(), 1.0f);
    EXPECT_EQ(views[4]->tag(), 9);
    EXPECT_EQ(views[5]->tag(), 10);
    // The text field has two bad values, its font size and its colour, and the other five elements
    // have one each: 2 + 5 = 7.
    EXPECT_EQ(logLines.size(), 7u);
    for (const auto& line : logLines)
        EXPECT_EQ(line.rfind("Interface Huge: ", 0), 0u) << line;
}

TEST_F(InterfaceFileTest, AMissingOrBrokenFileGivesAnEmptyScreenSizedView) {
    write("Broken", "{\"class\": \"View\", ");
    // The third name leads back to the Menu file that SetUp wrote, so an empty view here shows
    // that the name was refused, not that the file was absent.
    for (const char* name : {"Broken", "Absent", "../ui/Menu"}) {
        SCOPED_TRACE(name);
        // Cleared for each name, or the lines of an earlier one would satisfy the last check in
        // the loop.
        logLines.clear();
        auto controller = std::make_shared<MenuController>(name);
        ASSERT_TRUE(controller->view());
        EXPECT_TRUE(controller->view()->subviews().empty());
        EXPECT_EQ(controller->view()->bounds().size, Device::screenSize());
        EXPECT_FALSE(logLines.empty());
    }
    // Well-formed JSON whose top level is not an object gives null here; the empty view seen above
    // is what a controller ends up with.
    EXPECT_EQ(InterfaceFile::loadFromText("[1, 2]", nullptr), nullptr);
}
