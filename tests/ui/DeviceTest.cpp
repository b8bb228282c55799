/*
 * Tests the device profiles and the languages read from the environment. Device::configure changes
 * settings shared by the whole process, and environment variables are shared as well, so each test
 * puts back a known state: the first configures the iPad profile at its end, the second relies on
 * ScopedEnvironment's destructor.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/Device.h"

using namespace platform;

namespace {

// Sets environment variables for one test and restores them after.
class ScopedEnvironment {
public:
    // A null value unsets the variable for the object's lifetime. The name is kept as a pointer
    // and must outlive the object, as a literal does.
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // The old value is copied because the pointer from getenv may become invalid once the
            // variable changes.
            old_ = old;
            hadValue_ = true;
        }
        set(value);
    }
    ~ScopedEnvironment() { set(hadValue_ ? old_.c_str() : nullptr); }

private:
    void set(const char* value) {
        if (value) {
            setenv(name_, value, 1);
        } else {
            unsetenv(name_);
        }
    }

    const char* name_;
    std::string old_;
    // Tells a variable that was unset from one that was set but empty, so each is restored as it
    // was.
    bool hadValue_ = false;
};

}  // namespace

TEST(DeviceTest, ClassesHaveTheirScreensScalesAndIdioms) {
    struct Case {
        const char* name;
        Size screen;
        float scale;
        InterfaceIdiom idiom;
    };
    const Case cases[] = {{"ipad", {1024, 768}, 1, InterfaceIdiom::Pad},
                          {"iphone", {480, 320}, 2, InterfaceIdiom::Phone},
                          {"iphone5", {568, 320}, 2, InterfaceIdiom::Phone}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto deviceClass = Device::parseDeviceClass(c.name);
        // Stops the test here on an unknown name, before the empty result is dereferenced below.
        ASSERT_TRUE(deviceClass);
        DeviceProfile profile = DeviceProfile::forClass(*deviceClass);
        EXPECT_EQ(profile.screenSize, c.screen);
        EXPECT_EQ(profile.screenScale, c.scale);
        EXPECT_EQ(profile.interfaceIdiom(), c.idiom);
        EXPECT_EQ(profile.model, Device::systemModel());
        EXPECT_FALSE(profile.model.empty());
    }
    EXPECT_FALSE(Device::parseDeviceClass("ipod"));

    DeviceProfile phone = DeviceProfile::forClass(DeviceClass::iPhone5);
    phone.cameraAvailable = false;
    phone.model = "iPhone5,2";
    Device::configure(phone);
    EXPECT_EQ(Device::screenSize(), (Size{568, 320}));
    EXPECT_EQ(Device::model(), "iPhone5,2");
    EXPECT_FALSE(Device::isCameraAvailable());
    // Later tests in the same process would otherwise see the phone without a camera.
    Device::configure(DeviceProfile::forClass(DeviceClass::iPad));
}

TEST(DeviceTest, LanguagesComeFromTheEnvironment) {
    struct Case {
        const char* language;
        const char* lang;
        std::vector<std::string> preferred;
        std::string locale;
    };
    // A LANGUAGE list decides the preferred languages, while the locale still comes from LANG:
    // nn_NO:nb:en with nb_NO.UTF-8 gives nn-NO first but nb as locale. An empty LANGUAGE counts as
    // unset, suffixes after a dot or @ are dropped, and C or nothing at all gives en.
    const Case cases[] = {
        {nullptr, "da_DK.UTF-8", {"da-DK"}, "da"},
        {"nn_NO:nb:en", "nb_NO.UTF-8", {"nn-NO", "nb", "en"}, "nb"},
        {"", "pt_PT@euro", {"pt-PT"}, "pt"},
        {nullptr, "C", {"en"}, "en"},
        {nullptr, nullptr, {"en"}, "en"},
    };
    // Cleared for the whole test, since LC_ALL takes precedence over LANG and a value on the host
    // could change the results.
    ScopedEnvironment noLcAll("LC_ALL", nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang ? c.lang : "unset");
        // Both objects end with each pass, so every case starts from the host's own values.
        ScopedEnvironment language("LANGUAGE", c.language);
        ScopedEnvironment lang("LANG", c.lang);
        EXPECT_EQ(Device::environmentLanguages(), c.preferred);
        EXPECT_EQ(Device::environmentLocaleLanguage(), c.locale);
    }
}
