// Kiosk mode's way out: the parental gate over the whole screen, a right answer quits.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GateHarness.h"
#include "game/gate/QuitGate.h"

namespace {

using namespace jigsy;
using jigsy::test::RecordingGateCaller;
using jigsy::test::ScreenHarness;

std::string answerText(const ChildLockViewController& gate) {
    return std::to_string(gate.currentQuestion().answer());
}

class QuitGateTest : public testing::TestWithParam<platform::DeviceClass> {
protected:
    QuitGateTest() : harness(GetParam()) {}

    void request() {
        quitGate.request(*harness.window, [this] { ++quits; });
    }

    ScreenHarness harness;
    QuitGate quitGate;
    int quits = 0;
};

TEST_P(QuitGateTest, ARightAnswerQuitsAndOnlyThen) {
    request();
    ASSERT_TRUE(quitGate.isOpen());
    // Held here, so that its view can be looked at after the gate has let it go.
    const std::shared_ptr<ChildLockViewController> gate = quitGate.gate();
    // On top of everything, covering the whole screen.
    EXPECT_EQ(harness.window->subviews().back(), gate->view());
    harness.type(*gate, answerText(*gate));
    harness.runFor(ChildLockViewController::kCorrectAnswerDelay - 0.05);
    EXPECT_EQ(quits, 0) << "the gate's own pause first";
    harness.runFor(0.1);
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(quitGate.isOpen());
    EXPECT_EQ(gate->view()->superview(), nullptr);
}

TEST_P(QuitGateTest, AWrongAnswerOrCancelOnlyClosesTheGateAndTheNextRequestAsksAgain) {
    request();
    const std::string right = answerText(*quitGate.gate());
    harness.type(*quitGate.gate(), right == "99" ? "98" : "99");
    harness.runFor(2);
    EXPECT_FALSE(quitGate.isOpen());

    request();
    ASSERT_TRUE(quitGate.isOpen());
    harness.tapView(*quitGate.gate()->cancelButton());
    harness.runFor(0.1);
    EXPECT_FALSE(quitGate.isOpen());
    EXPECT_EQ(quits, 0);
}

TEST_P(QuitGateTest, OneGateAtATime) {
    request();
    auto first = quitGate.gate();
    request();  // the window's close button pressed twice
    EXPECT_EQ(quitGate.gate(), first);
    first->back();
    EXPECT_FALSE(quitGate.isOpen());

    // A store page's gate already open: asking to leave adds no second one over it.
    RecordingGateCaller store;
    harness.openGate(store);
    request();
    EXPECT_FALSE(quitGate.isOpen());
    store.gate->back();
    request();
    EXPECT_TRUE(quitGate.isOpen());
}

INSTANTIATE_TEST_SUITE_P(Devices, QuitGateTest,
                         testing::Values(platform::DeviceClass::iPad,
                                         platform::DeviceClass::iPhone5));

}  // namespace
