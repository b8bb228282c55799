/*
 * Checks the answers Globals gives about the device: screen size, scale factor, device code, file
 * name prefix and the tests for older hardware. Two pieces of process-wide state feed these
 * answers, the profile given to platform::Device::configure and the launch flag given to
 * Globals::setIsIpad, and neither follows from the other. Each test therefore installs a profile,
 * sets the flag where it matters, and only then asks.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/shell/Globals.h"
#include "platform/ui/Device.h"

using namespace jigsy;
using platform::DeviceClass;

namespace {

// Starts from the class's stock profile and replaces three fields, so the screen size stays that
// of the device class. The launch flag is left alone and has to be set separately.
void configureDevice(DeviceClass deviceClass, float scale, const std::string& model, bool camera) {
    platform::DeviceProfile profile = platform::DeviceProfile::forClass(deviceClass);
    profile.screenScale = scale;
    profile.model = model;
    profile.cameraAvailable = camera;
    platform::Device::configure(profile);
}

}  // namespace

// Runs before anything in this process sets the flag (CTest runs each test on its own).
TEST(Globals, BeforeLaunchSetsItIsIpadIsFalseEvenOnAnIpad) {
    // With the flag unset, an iPad profile still gets the phone answers: 480 x 320, factor 2 and
    // code 1.
    configureDevice(DeviceClass::iPad, 1, "iPad2,1", true);
    EXPECT_FALSE(Globals::isIpad());
    EXPECT_EQ(Globals::screenWidth(), 480);
    EXPECT_EQ(Globals::screenHeight(), 320);
    EXPECT_EQ(Globals::deviceScaleFactor(), 2.0f);
    EXPECT_EQ(Globals::deviceCode(), 1);

    // The 568-point width comes from the profile and does not wait for the flag.
    configureDevice(DeviceClass::iPhone5, 2, "iPhone5,1", true);
    EXPECT_FALSE(Globals::isIpad());
    EXPECT_EQ(Globals::screenWidth(), 568);
}

TEST(Globals, DeviceTableAndHardwareAgeTests) {
    // The rows below fill this struct by position, inputs first and expected answers after them,
    // so a field may not be moved without moving its column.
    struct Case {
        const char* name;
        DeviceClass deviceClass;
        bool launchFlag;
        float scale;
        const char* model;
        bool camera;
        // Expected answers.
        bool isIphone5;
        bool isRetina;
        bool isIpad1orIphone3;
        bool isIphone4orIpad2;
        int width;
        int height;
        // Not the screen's scale: the iPhone 3GS row has scale 1 and expects 2, while the retina
        // iPad row has scale 2 and expects 1.
        float scaleFactor;
        int deviceCode;
        const char* prefix;
    };
    // In these rows an iPad counts as old hardware when it has no camera, even at scale 2, whereas
    // a phone counts when its scale is 1, camera or not.
    const Case cases[] = {
        {"iPad 2", DeviceClass::iPad, true, 1, "iPad2,1", true,  //
         false, false, false, true, 1024, 768, 1, 0, "ipad"},
        {"first iPad, no camera", DeviceClass::iPad, true, 1, "iPad1,1", false,  //
         false, false, true, false, 1024, 768, 1, 0, "ipad"},
        {"retina iPad", DeviceClass::iPad, true, 2, "iPad3,4", true,  //
         false, true, false, false, 1024, 768, 1, 0, "ipad"},
        {"retina iPad without camera", DeviceClass::iPad, true, 2, "iPad3,1", false,  //
         false, true, true, false, 1024, 768, 1, 0, "ipad"},
        {"iPhone 4", DeviceClass::iPhone, false, 2, "iPhone3,1", true,  //
         false, true, false, true, 480, 320, 2, 1, "iphone"},
        {"iPhone 3GS", DeviceClass::iPhone, false, 1, "iPhone2,1", true,  //
         false, false, true, false, 480, 320, 2, 1, "iphone"},
        {"non-retina phone without camera", DeviceClass::iPhone, false, 1, "iPod3,1", false,  //
         false, false, true, false, 480, 320, 2, 1, "iphone"},
        {"iPhone 5", DeviceClass::iPhone5, false, 2, "iPhone5,2", true,  //
         true, true, false, false, 568, 320, 2, 1, "iphone5"},
        {"568-point phone at scale 1", DeviceClass::iPhone5, false, 1, "x86_64", true,  //
         true, false, true, false, 568, 320, 2, 1, "iphone5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        configureDevice(c.deviceClass, c.scale, c.model, c.camera);
        // Set anew in every round, because the flag outlives the row before it.
        Globals::setIsIpad(c.launchFlag);
        EXPECT_EQ(Globals::isIpad(), c.launchFlag);
        EXPECT_EQ(Globals::isIphone5(), c.isIphone5);
        EXPECT_EQ(Globals::isRetina(), c.isRetina);
        EXPECT_EQ(Globals::isIpad1orIphone3(), c.isIpad1orIphone3);
        EXPECT_EQ(Globals::isIphone4orIpad2(), c.isIphone4orIpad2);
        EXPECT_EQ(Globals::screenWidth(), c.width);
        EXPECT_EQ(Globals::screenHeight(), c.height);
        EXPECT_EQ(Globals::deviceScaleFactor(), c.scaleFactor);
        EXPECT_EQ(Globals::deviceCode(), c.deviceCode);
        // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
        EXPECT_STREQ(Globals::devicePrefix(), c.prefix);
    }
}

// The flag is not touched here, so the profile's device class and screen size have to decide the
// answer.
TEST(Globals, IpadIsNeverA568PointPhoneWhateverItsScreen) {
    for (platform::Size screen :
         {platform::Size{568, 320}, platform::Size{320, 568}, platform::Size{1024, 768}}) {
        platform::DeviceProfile profile = platform::DeviceProfile::forClass(DeviceClass::iPad);
        profile.screenSize = screen;
        platform::Device::configure(profile);
        EXPECT_FALSE(Globals::isIphone5()) << screen.width << " x " << screen.height;
    }
    // A phone reports 568 in either orientation of its bounds.
    for (platform::Size screen : {platform::Size{568, 320}, platform::Size{320, 568}}) {
        platform::DeviceProfile profile = platform::DeviceProfile::forClass(DeviceClass::iPhone);
        profile.screenSize = screen;
        platform::Device::configure(profile);
        EXPECT_TRUE(Globals::isIphone5()) << screen.width << " x " << screen.height;
    }
}

// The model has to match exactly: another case, a trailing space or a missing number after the
// comma makes it fail.
TEST(Globals, OnlyTheSixIphone4AndIpad2ModelsCount) {
    struct Case {
        const char* model;
        bool matches;
    };
    const Case cases[] = {
        {"iPhone3,1", true},  {"iPhone3,2", true},  {"iPhone3,3", true},   {"iPad2,1", true},
        {"iPad2,2", true},    {"iPad2,3", true},    {"iPad2,4", false},    {"iPhone3,4", false},
        {"iPhone4,1", false}, {"iphone3,1", false}, {"iPhone3,1 ", false}, {"iPad2", false},
        {"", false},          {"x86_64", false},
    };
    for (const Case& c : cases) {
        // The iPad models are tried on a phone profile too, which shows that the model string
        // alone decides.
        configureDevice(DeviceClass::iPhone, 2, c.model, true);
        EXPECT_EQ(Globals::isIphone4orIpad2(), c.matches) << "'" << c.model << "'";
    }
}
