/*
 * Follows a navigation controller through pushes and pops and checks the order of the appearance
 * calls, the positions during a slide and the moment a screen is released. Screens write each call
 * they receive into a journal shared through the fixture, and an EventLog observer gathers the
 * navigation events separately. Tests move the virtual clock to points within the 0.35 s slide and
 * compare what has happened by then. Weak pointers show when the navigation controller lets go of
 * a screen.
 */
#include "UiTestSupport.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/ui/NavigationController.h"

using namespace platform;
using uitest::makeWindow;
using uitest::VirtualTimeTest;

namespace {

// Writes its name and each life-cycle call to the journal, so one list shows how the calls of
// several screens interleave. The journal is a plain pointer, and its owner must outlive the
// screen.
class Screen : public ViewController {
public:
    explicit Screen(std::string name, std::vector<std::string>* journal)
        : name_(std::move(name)), journal_(journal) {}
    // The destructor still writes to the journal, which is how a test sees the exact point of
    // release.
    ~Screen() override { note("destroyed"); }
    std::string className() const override { return name_; }

    void viewDidLoad() override { note("loaded"); }
    void viewWillAppear(bool) override { note("will appear"); }
    void viewDidAppear(bool) override { note("did appear"); }
    void viewWillDisappear(bool) override { note("will disappear"); }
    void viewDidDisappear(bool) override { note("did disappear"); }

    // Pops itself at once from within one of its own calls.
    void popSelf() {
        // After this call the screen is off the stack, yet the next line still uses its members.
        // That works only if the pop puts off the release until this method has returned.
        navigationController()->popViewController(false);
        note("returned from pop");
    }

private:
    void note(const std::string& what) { journal_->push_back(name_ + " " + what); }
    std::string name_;
    std::vector<std::string>* journal_;
};

class NavigationTest : public VirtualTimeTest {
protected:
    void SetUp() override {
        VirtualTimeTest::SetUp();
        // Reduces each navigation event to "operation controller", such as "push Selection", and
        // ignores other types of event.
        observer = EventLog::addObserver([this](const Event& e) {
            if (e.type != "nav") return;
            navEvents.push_back(std::get<std::string>(*e.field("op")) + " " +
                                std::get<std::string>(*e.field("controller")));
        });
        window = makeWindow();
        auto root = std::make_shared<Screen>("Category", &journal);
        nav = std::make_shared<NavigationController>(root);
        window->setRootViewController(nav);
        // Showing the root has already written to the journal, so it is emptied to let tests start
        // clean. navEvents is kept, which is why its first entry is "root NavigationController".
        journal.clear();
    }
    void TearDown() override {
        // The observer captures this fixture and must not outlive it.
        EventLog::removeObserver(observer);
        VirtualTimeTest::TearDown();
    }

    // Gives the position as drawn at time t, part way through a slide, where frame() would give
    // the one set on the view. The cast is needed because view() is not const: it may load the
    // view.
    float presentedX(const ViewController& c, double t) {
        return const_cast<ViewController&>(c).view()->presentationFrame(t).origin.x;
    }

    int observer = 0;
    // Declared before the window and the navigation controller, so it is destroyed after them;
    // screens they still own can write "destroyed" to it.
    std::vector<std::string> journal;
    std::vector<std::string> navEvents;
    std::shared_ptr<Window> window;
    std::shared_ptr<NavigationController> nav;
};

}  // namespace

TEST_F(NavigationTest, PushSlidesTheNewScreenInOverAThirdOfASecond) {
    auto root = nav->topViewController();
    auto selection = std::make_shared<Screen>("Selection", &journal);
    const double t0 = Clock::now();
    nav->pushViewController(selection, true);

    // The view loads during the push; the stack changes at once.
    EXPECT_EQ(journal, (std::vector<std::string>{"Selection loaded", "Category will disappear",
                                                 "Selection will appear"}));
    EXPECT_EQ(nav->topViewController(), selection);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(selection->navigationController(), nav.get());
    EXPECT_TRUE(nav->isTransitioning());
    // The moving screens take no touches.
    EXPECT_EQ(window->hitTest({500, 300}), nav->view().get());

    // The new screen starts one full width of 1024 to the right while the root is still in place.
    EXPECT_EQ(presentedX(*selection, t0), 1024);
    EXPECT_EQ(presentedX(*root, t0), 0);
    runUntil(t0 + 0.175);  // half way, and half the distance with ease in-out
    EXPECT_NEAR(presentedX(*selection, t0 + 0.175), 512, 1e-2);
    EXPECT_NEAR(presentedX(*root, t0 + 0.175), -512, 1e-2);

    // One millisecond before the end the "did" calls must not have come yet, so the journal still
    // has its three entries.
    runUntil(t0 + 0.349);
    EXPECT_EQ(journal.size(), 3u);
    runUntil(t0 + 0.35);
    EXPECT_EQ(journal, (std::vector<std::string>{"Selection loaded", "Category will disappear",
                                                 "Selection will appear", "Category did disappear",
                                                 "Selection did appear"}));
    EXPECT_FALSE(nav->isTransitioning());
    // The covered screen stays on the stack, but its view is taken out once the slide is over.
    EXPECT_EQ(nav->view()->subviews(), std::vector<ViewPtr>{selection->view()});
    EXPECT_EQ(selection->view()->frame(), Rect(0, 0, 1024, 768));
    EXPECT_EQ(navEvents, (std::vector<std::string>{"root NavigationController", "push Selection"}));
}

TEST_F(NavigationTest, APoppedScreenIsReleasedWhenItsSlideEnds) {
    // Watches the screen without owning it; the block below drops the test's own reference, so
    // that the navigation controller alone keeps it alive.
    std::weak_ptr<ViewController> weakSelection;
    {
        auto selection = std::make_shared<Screen>("Selection", &journal);
        weakSelection = selection;
        nav->pushViewController(selection, false);
    }
    runFor(0.01);
    journal.clear();

    const double t0 = Clock::now();
    auto popped = nav->popViewController(true);
    EXPECT_EQ(popped, weakSelection.lock());
    // The pop hands back a reference, which would keep the screen alive past its slide if the test
    // held on to it.
    popped.reset();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    runUntil(t0 + 0.175);
    // An assertion that ends the test, because the next line dereferences the locked pointer.
    ASSERT_FALSE(weakSelection.expired());
    // Reversed: the old screen leaves to the right, the root comes in from the left.
    EXPECT_NEAR(presentedX(*weakSelection.lock(), t0 + 0.175), 512, 1e-2);
    // The root travels from -1024 to 0, so half way it stands at -512, with the popped screen one
    // width to its right.
    EXPECT_NEAR(presentedX(*nav->topViewController(), t0 + 0.175), -512, 1e-2);
    runUntil(t0 + 0.35);
    EXPECT_TRUE(weakSelection.expired());
    EXPECT_EQ(journal.back(), "Selection destroyed");
    EXPECT_EQ(navEvents.back(), "pop Selection");

    // The root is never popped.
    EXPECT_EQ(nav->popViewController(true), nullptr);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(NavigationTest, AScreenThatPopsItselfAtOnceReturnsBeforeItIsReleased) {
    std::weak_ptr<Screen> weakPuzzle;
    {
        auto puzzle = std::make_shared<Screen>("Puzzle", &journal);
        weakPuzzle = puzzle;
        nav->pushViewController(puzzle, false);
    }
    journal.clear();
    // Only the stack owns the screen while it pops itself.
    Screen* puzzle = weakPuzzle.lock().get();
    // Without animation all four appearance calls arrive before the pop returns, so "returned from
    // pop" is the last entry.
    puzzle->popSelf();
    EXPECT_EQ(journal, (std::vector<std::string>{"Puzzle will disappear", "Category will appear",
                                                 "Puzzle did disappear", "Category did appear",
                                                 "Puzzle returned from pop"}));
    EXPECT_FALSE(weakPuzzle.expired());
    // Advances no time but lets waiting work run, and that is where the popped screen is released.
    runFor(0);
    EXPECT_TRUE(weakPuzzle.expired());
}

TEST_F(NavigationTest, APushDuringASlideFinishesTheSlideFirst) {
    auto first = std::make_shared<Screen>("First", &journal);
    auto second = std::make_shared<Screen>("Second", &journal);
    nav->pushViewController(first, true);
    // 0.1 s into a slide of 0.35 s, so the second push meets an unfinished transition.
    runFor(0.1);
    nav->pushViewController(second, true);
    EXPECT_EQ(nav->viewControllers().size(), 3u);
    // The first slide was brought to its end, and this view is now the one leaving in the second,
    // so it must still be in place.
    EXPECT_FALSE(first->view()->superview() == nullptr);
    runFor(0.35);
    EXPECT_EQ(first->view()->superview(), nullptr);
    EXPECT_EQ(nav->view()->subviews(), std::vector<ViewPtr>{second->view()});
    // Pushing a screen that is already on the stack changes nothing but says so.
    std::vector<std::string> lines;
    Log::setEchoToStderr(false);
    // The observer refers to a local list, so it is removed again before the test returns.
    const int id = Log::addObserver([&lines](const std::string& line) { lines.push_back(line); });
    nav->pushViewController(first, false);
    Log::removeObserver(id);
    Log::setEchoToStderr(true);
    EXPECT_EQ(nav->viewControllers().size(), 3u);
    EXPECT_EQ(lines,
              std::vector<std::string>{"Cannot push First: it is already on the navigation stack"});
}
