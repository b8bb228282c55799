/*
 * Checks the gate that asks for the product of two numbers: how it takes digits, when it reports
 * to its caller, and how it picks questions, language, interface file and layout. A ScreenHarness
 * sets up the device and a window, and openGate puts a gate on it with a RecordingGateCaller as
 * its delegate. Tests tap keys through the window, move the virtual clock with runFor, and read
 * the caller's timed reports. The caller lets the gate go when it hears of the removal, so the
 * gate may not be used after that report.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

#include "GateHarness.h"
#include "game/gate/ChildLockViewController.h"
#include "platform/core/Clock.h"

namespace jigsy::test {
namespace {

using platform::DeviceClass;

// The answer's digits, and a two-digit answer that is not it.
std::string answerText(const ChildLockViewController& gate) {
    return std::to_string(gate.currentQuestion().answer());
}
std::string wrongText(const ChildLockViewController& gate) {
    // Always two digits, because the gate judges at the second key; 98 is used only when 99 is the
    // right answer.
    return std::to_string(gate.currentQuestion().answer() == 99 ? 98 : 99);
}

// The image views showing the wrong-answer cross.
int crossesShown(ChildLockViewController& gate) {
    int count = 0;
    for (const auto& view : gate.view()->subviews()) {
        // Subviews that are not image views give null and are passed over; the cross is recognised
        // by its picture's file name.
        auto* image = dynamic_cast<platform::ImageView*>(view.get());
        if (image && image->image() && image->image()->name() == "kidlock_X.png") ++count;
    }
    return count;
}

// Opens one iPad gate for each test. The caller is declared after the harness and so destroyed
// before it, which lets a gate still open go while the window and folders exist.
class GateTest : public ::testing::Test {
protected:
    ScreenHarness harness{DeviceClass::iPad};
    RecordingGateCaller caller;

    void SetUp() override { harness.openGate(caller); }
    // Valid only until the removal is reported, since the caller then resets its pointer.
    ChildLockViewController& gate() { return *caller.gate; }
};

TEST_F(GateTest, RightAnswerReportsCorrectThenRemovalAfterFourTenths) {
    // Holds the view beyond the gate's own life, so that its superview can be checked after the
    // removal.
    auto gateView = gate().view();
    harness.type(gate(), answerText(gate()));
    // Each key tap moves the clock by a sixtieth of a second, so the start of the delay is read
    // after the last tap.
    const double typed = platform::Clock::now();
    EXPECT_EQ(gate().textField()->text(), answerText(gate()));
    EXPECT_FALSE(gate().inputEnabled());

    harness.runFor(0.39);
    EXPECT_TRUE(caller.reports.empty());
    harness.runFor(0.02);
    ASSERT_EQ(caller.names(), (std::vector<std::string>{"correct", "removed"}));
    // The caller stamps the time inside the callback, so the delay is measured exactly although
    // the clock was moved in larger steps.
    EXPECT_NEAR(caller.reports[0].t - typed, 0.4, 1e-9);
    EXPECT_EQ(gateView->superview(), nullptr);
    EXPECT_EQ(caller.gate, nullptr);
}

TEST_F(GateTest, WrongAnswerShowsTheCrossThenReportsWrongAndRemoval) {
    const std::string wrong = wrongText(gate());
    harness.type(gate(), wrong.substr(0, 1));
    // Two seconds is longer than either answer's delay, so a timer started by the first digit
    // would have shown itself.
    harness.runFor(2);
    EXPECT_TRUE(caller.reports.empty()) << "one digit is no answer yet";
    EXPECT_TRUE(gate().inputEnabled());

    harness.type(gate(), wrong.substr(1));
    const double typed = platform::Clock::now();
    // The steps below add up to 0.49, 0.51, 1.28 and 1.30 s after the second digit: the cross
    // appears at 0.5 s and the report follows at 1.3 s.
    harness.runFor(0.49);
    EXPECT_EQ(crossesShown(gate()), 0);
    harness.runFor(0.02);
    EXPECT_EQ(crossesShown(gate()), 1);
    harness.runFor(0.77);
    EXPECT_TRUE(caller.reports.empty());
    harness.runFor(0.02);
    ASSERT_EQ(caller.names(), (std::vector<std::string>{"wrong", "removed"}));
    EXPECT_NEAR(caller.reports[0].t - typed, 1.3, 1e-9);
}

TEST_F(GateTest, ALeadingZeroCountsAsADigit) {
    const std::string answer = answerText(gate());
    harness.type(gate(), "0");
    // With the answer 42 this types "04", which is complete but wrong. If the zero were not
    // counted, input would still be open here.
    harness.type(gate(), answer.substr(0, 1));
    EXPECT_FALSE(gate().inputEnabled());
    harness.runFor(1.5);
    EXPECT_EQ(caller.names(), (std::vector<std::string>{"wrong", "removed"}));
}

TEST_F(GateTest, KeysDuringTheDelaysAreIgnoredAndClearDoesNotReopenInput) {
    const std::string answer = answerText(gate());
    harness.type(gate(), wrongText(gate()));
    harness.type(gate(), answer);
    EXPECT_EQ(gate().textField()->text(), wrongText(gate()));
    // Clear still empties the field during the delay, but it neither opens input again nor takes
    // back the verdict already reached.
    harness.tapView(*ScreenHarness::key(gate(), ChildLockViewController::kClearKeyTag));
    EXPECT_EQ(gate().textField()->text(), "");
    harness.type(gate(), answer);
    EXPECT_EQ(gate().textField()->text(), "");
    harness.runFor(2);
    EXPECT_EQ(caller.names(), (std::vector<std::string>{"wrong", "removed"}));
}

TEST_F(GateTest, ClearBeforeTheSecondDigitStartsAgain) {
    const std::string answer = answerText(gate());
    // This digit is a 9. Left in place, it would join the first digit of an answer such as 42 to
    // make 94, and the gate would report a wrong answer.
    harness.type(gate(), wrongText(gate()).substr(0, 1));
    harness.tapView(*ScreenHarness::key(gate(), ChildLockViewController::kClearKeyTag));
    harness.type(gate(), answer);
    harness.runFor(0.5);
    EXPECT_EQ(caller.names(), (std::vector<std::string>{"correct", "removed"}));
}

TEST_F(GateTest, CancelSendsOnlyTheRemoval) {
    harness.type(gate(), answerText(gate()).substr(0, 1));
    // tapView works out its point before it sends the touch, so the gate may close and be released
    // while the finger lifts.
    harness.tapView(*gate().cancelButton());
    EXPECT_EQ(caller.names(), (std::vector<std::string>{"removed"}));
    // Runs past both answer delays to show that nothing is reported later, and that the removal is
    // not reported twice.
    harness.runFor(2);
    EXPECT_EQ(caller.names(), (std::vector<std::string>{"removed"}));
}

TEST_F(GateTest, CancelWhileARightAnswerWaitsClosesWithoutIt) {
    harness.type(gate(), answerText(gate()));
    // Half of the 0.4 s delay: the right answer is already accepted but not yet reported, and the
    // cancel has to drop it.
    harness.runFor(0.2);
    harness.tapView(*gate().cancelButton());
    harness.runFor(2);
    EXPECT_EQ(caller.names(), (std::vector<std::string>{"removed"}));
}

TEST_F(GateTest, TouchesOnThePanelAndBackdropStayWithTheGate) {
    // A tap behind the panel must not reach the screen below.
    bool tapped = false;
    auto behind = std::make_shared<platform::Button>(platform::Rect{0, 0, 60, 60});
    behind->addTarget([&] { tapped = true; }, platform::ControlEventTouchUpInside);
    // Index 0 puts the button behind the gate's view, which openGate has already added; the tap at
    // 30, 30 falls inside its 60 x 60 frame.
    harness.screen()->insertSubviewAt(behind, 0);
    harness.tap({30, 30});
    EXPECT_FALSE(tapped);
}

TEST(GateQuestions, FiveProductsWithTwoDigitAnswersAndNumberPictures) {
    ScreenHarness harness(DeviceClass::iPad);
    RecordingGateCaller caller;
    harness.openGate(caller);
    const auto& questions = caller.gate->validQuestions();
    ASSERT_EQ(questions.size(), 5u);
    for (const Question& q : questions) {
        EXPECT_EQ(q.number1() * q.number2(), q.answer());
        // The bounds keep every answer at two digits, matching the gate's judging at the second
        // key.
        EXPECT_GE(q.answer(), 10);
        EXPECT_LE(q.answer(), 99);
        // Both factors are drawn as pictures, so a factor of 7, for example, needs
        // kidlock_white_7.png among the resources.
        for (int factor : {q.number1(), q.number2()})
            EXPECT_TRUE(std::filesystem::exists(std::string(JIGSY_RESOURCE_DIR) +
                                                "/kidlock_white_" + std::to_string(factor) +
                                                ".png"))
                << factor;
    }
}

TEST(GateLanguage, IndexTableInRowOrder) {
    // Each row holds the preferred language, the locale's language and the expected index. Both
    // inputs matter: "es" gives 0 beside "en" but 11 beside "es" or "fi". "pt-PT" gives 9 as the
    // preferred language but 0 as the locale beside "en", where plain "pt" gives 9. Languages
    // without a row of their own, such as "zh", fall back to 0.
    const std::vector<std::tuple<std::string, std::string, int>> cases{
        {"en", "da", 12},   {"da", "en", 12},   {"nn-NO", "en", 13}, {"en", "nb", 13},
        {"it", "it", 1},    {"ko", "en", 4},    {"ru", "en", 3},     {"ja", "en", 2},
        {"sv", "en", 5},    {"de", "en", 6},    {"fr", "en", 7},     {"nl", "en", 8},
        {"pt-PT", "en", 9}, {"en", "pt-PT", 0}, {"en", "pt", 9},     {"tr", "en", 10},
        {"es", "en", 0},    {"es", "es", 11},   {"es", "fi", 11},    {"fi", "fi", 0},
        {"en-GB", "xx", 0}, {"zh", "zh", 0},
    };
    for (const auto& [preferred, locale, index] : cases)
        EXPECT_EQ(ChildLockViewController::languageIndexFor(preferred, locale), index)
            << preferred << " / " << locale;
}

TEST(GateLanguage, SizeFactorByDeviceAndLanguage) {
    using G = ChildLockViewController;
    // The arguments are iPad, 568-point phone and language index. Index 7 gives 1.0 on the iPad
    // but 0.84 on the smaller phone, and index 12 gives 0.86 on the 568-point phone but 0.9 on the
    // smaller one.
    EXPECT_FLOAT_EQ(G::sizeFactor(true, false, 7), 1.0f);
    EXPECT_FLOAT_EQ(G::sizeFactor(false, true, 0), 0.87f);
    EXPECT_FLOAT_EQ(G::sizeFactor(false, true, 12), 0.86f);
    const std::vector<std::pair<int, float>> phone{{1, 0.85f}, {2, 0.86f}, {3, 0.84f},
                                                   {6, 0.84f}, {7, 0.84f}, {8, 0.84f},
                                                   {0, 0.9f},  {12, 0.9f}, {13, 0.9f}};
    for (const auto& [index, k] : phone)
        EXPECT_FLOAT_EQ(G::sizeFactor(false, false, index), k) << index;
}

// The question row: pictures at k / s of their pixels, 24 / s apart, centred under the
// heading and halfway between the heading and the cancel button, which is centred too.
void expectRowLayout(const ChildLockViewController& gate, float k, float s) {
    const platform::Rect head = gate.header()->frame();
    const platform::Rect n1 = gate.number1View()->frame();
    const platform::Rect times = gate.multiplierView()->frame();
    const platform::Rect n2 = gate.number2View()->frame();
    const platform::Rect equals = gate.equalsSignView()->frame();
    const platform::Rect field = gate.textField()->frame();
    // The gap in points: 12 on a phone, where s is 2, and about 18.24 on the iPad, where s is
    // 1.3157895.
    const float g = 24 / s;
    const auto pixels = [](const platform::ImageView& v) {
        return platform::Size{static_cast<float>(v.image()->width()),
                              static_cast<float>(v.image()->height())};
    };
    // With k = 0.9 and s = 2, a picture 100 pixels wide has to be 45 points wide.
    EXPECT_NEAR(n1.size.width, pixels(*gate.number1View()).width * k / s, 1e-3);
    EXPECT_NEAR(n1.size.height, pixels(*gate.number1View()).height * k / s, 1e-3);
    EXPECT_NEAR(times.size.width, pixels(*gate.multiplierView()).width * k / s, 1e-3);
    EXPECT_NEAR(equals.size.height, pixels(*gate.equalsSignView()).height * k / s, 1e-3);
    EXPECT_NEAR(times.minX() - n1.maxX(), g, 1e-3);
    EXPECT_NEAR(n2.minX() - times.maxX(), g, 1e-3);
    EXPECT_NEAR(equals.minX() - n2.maxX(), g, 1e-3);
    EXPECT_NEAR(field.minX() - equals.maxX(), g, 1e-3);
    // Measured from the left edge of the first number to the right edge of the text field, so the
    // empty field counts towards the row's width.
    EXPECT_NEAR((n1.minX() + field.maxX()) / 2, head.midX(), 1e-3);
    // If the heading ended at 60 and the cancel button began at 260, every part of the row would
    // have its middle at 160.
    const float middle = (head.maxY() + gate.cancelButton()->frame().minY()) / 2;
    for (const platform::Rect& r : {n1, times, n2, equals, field})
        EXPECT_NEAR(r.midY(), middle, 1e-3);
    EXPECT_NEAR(gate.cancelButton()->frame().midX(), head.midX(), 1e-3);
    EXPECT_EQ(gate.textField()->text(), "");
}

// One device and language with the expected layout: k is the size factor, s the gate's scale
// factor, and heading the file name of the picture that has to remain.
struct LayoutCase {
    std::string name;
    DeviceClass device;
    std::string language;
    float k;
    float s;
    std::string heading;
};

// GoogleTest finds this through the type's namespace and shows the name for a failing case instead
// of the struct's raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

// Has no harness member, because the device is known only from the parameter; the test body builds
// its own.
class GateLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(GateLayoutTest, RowSizesGapsAndCentring) {
    const LayoutCase& c = GetParam();
    ScreenHarness harness(c.device, c.language, c.language);
    RecordingGateCaller caller;
    harness.openGate(caller);
    ChildLockViewController& gate = *caller.gate;
    EXPECT_FLOAT_EQ(gate.deviceScaleFactor(), c.s);
    expectRowLayout(gate, c.k, c.s);
    ASSERT_TRUE(gate.header()->image());
    EXPECT_EQ(gate.header()->image()->name(), c.heading);
    EXPECT_FALSE(gate.header()->isHidden());
    // The other headings are gone.
    int headings = 0;
    for (const auto& view : gate.view()->subviews())
        if (view->tag() >= ChildLockViewController::kHeaderTagBase) ++headings;
    EXPECT_EQ(headings, 1);
    // The whole row and the cancel button lie inside the screen.
    const platform::Size screen = platform::Device::screenSize();
    // The row runs from the first number to the text field without overlaps, so checking these two
    // covers the pictures between them.
    const std::vector<const platform::View*> edges{gate.number1View().get(), gate.textField().get(),
                                                   gate.cancelButton().get()};
    for (const platform::View* v : edges) {
        EXPECT_GE(v->frame().minX(), 0);
        EXPECT_LE(v->frame().maxX(), screen.width);
    }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Devices, GateLayoutTest,
    ::testing::Values(
        LayoutCase{"iPad_en", DeviceClass::iPad, "en", 1.0f, 1.3157895f, "kidlock_header_eng.png"},
        LayoutCase{"iPhone_en", DeviceClass::iPhone, "en", 0.9f, 2.0f, "kidlock_header_eng.png"},
        LayoutCase{"iPhone_de", DeviceClass::iPhone, "de", 0.84f, 2.0f, "kidlock_header_tys.png"},
        LayoutCase{"iPhone_it", DeviceClass::iPhone, "it", 0.85f, 2.0f, "kidlock_header_ita.png"},
        LayoutCase{"iPhone5_en", DeviceClass::iPhone5, "en", 0.87f, 2.0f, "kidlock_header_eng.png"},
        LayoutCase{"iPhone5_da", DeviceClass::iPhone5, "da", 0.86f, 2.0f,
                   "kidlock_header_dan.png"}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST(GateNib, InterfaceFileByDevice) {
    for (const auto& [device, nib] : std::vector<std::pair<DeviceClass, std::string>>{
             {DeviceClass::iPad, "ChildLockViewController_iPad"},
             {DeviceClass::iPhone5, "ChildLockViewController_iPhone5"},
             {DeviceClass::iPhone, "ChildLockViewController"}}) {
        // A new harness for each round, because the interface file's name is chosen from the
        // device configured at that moment.
        ScreenHarness harness(device);
        EXPECT_EQ(ChildLockViewController::nibNameForCurrentDevice(), nib);
        RecordingGateCaller caller;
        harness.openGate(caller);
        // Every key of the keypad is there, and every picture the file names was found.
        for (int tag = 0; tag <= ChildLockViewController::kCancelKeyTag; ++tag) {
            platform::Button* key = ScreenHarness::key(*caller.gate, tag);
            // Stops the test at a missing key, since the next line uses the pointer.
            ASSERT_NE(key, nullptr) << nib << " key " << tag;
            EXPECT_TRUE(key->image(platform::ControlState::Normal)) << nib << " key " << tag;
        }
        for (const auto& view : caller.gate->view()->subviews()) {
            if (auto* image = dynamic_cast<platform::ImageView*>(view.get())) {
                // The message gives the picture's horizontal position, since an image view without
                // a picture has no file name to report.
                EXPECT_TRUE(image->image()) << nib << " picture at " << image->frame().minX();
            }
        }
    }
}

}  // namespace
}  // namespace jigsy::test
