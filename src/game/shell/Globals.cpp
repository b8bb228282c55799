#include "game/shell/Globals.h"

#include <atomic>
#include <string>

#include "platform/ui/Device.h"

namespace jigsy {

namespace {

// Written once at launch on the main thread; the audio thread may read it later.
std::atomic<bool> storedIsIpad{false};

constexpr float kIphone5ScreenWidth = 568;

}  // namespace

void Globals::setIsIpad(bool isIpad) {
    storedIsIpad.store(isIpad);
}

bool Globals::isIpad() {
    return storedIsIpad.load();
}

bool Globals::isIphone5() {
    if (platform::Device::interfaceIdiom() != platform::InterfaceIdiom::Phone) return false;
    // Either dimension, so the test holds whichever way round the screen reports itself.
    const platform::Size screen = platform::Device::screenSize();
    return screen.height == kIphone5ScreenWidth || screen.width == kIphone5ScreenWidth;
}

bool Globals::isRetina() {
    return platform::Device::screenScale() > 1.0f;
}

bool Globals::isIpad1orIphone3() {
    if (platform::Device::interfaceIdiom() != platform::InterfaceIdiom::Pad) return !isRetina();
    // A first-generation iPad is the only iPad without a camera.
    return !platform::Device::isCameraAvailable();
}

bool Globals::isIphone4orIpad2() {
    static const char* const kModels[] = {"iPhone3,1", "iPhone3,2", "iPhone3,3",
                                          "iPad2,1",   "iPad2,2",   "iPad2,3"};
    const std::string& model = platform::Device::model();
    for (const char* candidate : kModels) {
        if (model == candidate) return true;
    }
    return false;
}

int Globals::screenWidth() {
    if (isIpad()) return 1024;
    return isIphone5() ? 568 : 480;
}

int Globals::screenHeight() {
    return isIpad() ? 768 : 320;
}

float Globals::deviceScaleFactor() {
    return isIpad() ? 1.0f : 2.0f;
}

int Globals::deviceCode() {
    return isIpad() ? kDeviceCodeIpad : kDeviceCodeIphone;
}

const char* Globals::devicePrefix() {
    if (isIphone5()) return "iphone5";
    if (isIpad()) return "ipad";
    return "iphone";
}

}  // namespace jigsy
