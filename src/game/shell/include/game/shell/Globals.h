#pragma once

namespace jigsy {

// The device profile every screen lays itself out from. Class operations only: the one
// stored value is the iPad flag, set once at launch; everything else is answered on each
// call from the platform's device profile or from that flag.
class Globals {
public:
    Globals() = delete;

    // Stores the iPad flag (launch only). Until then isIpad() answers false.
    static void setIsIpad(bool isIpad);
    // The stored flag, not a hardware query.
    static bool isIpad();

    // A phone whose landscape screen is 568 points wide; never an iPad.
    static bool isIphone5();
    // The main screen's scale is above 1.
    static bool isRetina();
    // The oldest, slowest hardware of each family: a phone without a retina screen, or an
    // iPad without a camera.
    static bool isIpad1orIphone3();
    // An iPhone 4 or an iPad 2, by hardware model string.
    static bool isIphone4orIpad2();

    // Landscape screen in points, from isIpad() and isIphone5().
    static int screenWidth();
    static int screenHeight();
    // Image pixels per point: artwork is drawn at two pixels per point on every phone.
    static float deviceScaleFactor();

    // How the launch names the device class to the cross-promotion set-up.
    static constexpr int kDeviceCodeIpad = 0;
    static constexpr int kDeviceCodeIphone = 1;
    static int deviceCode();

    // Prefix word of device-specific background file names: "ipad", "iphone5" or "iphone".
    static const char* devicePrefix();
};

}  // namespace jigsy
