// Writes screenshots of the parental gate on every screen, for a person to look at:
// gate_screenshots OUT_FOLDER. The gate runs through its controller exactly as in the tests
// and is drawn by the software renderer the game's screenshots use.

#include <filesystem>
#include <iostream>
#include <string>

#include "GateHarness.h"
#include "app/ScreenshotWriter.h"

namespace {

void screenshot(platform::Window& window, const std::filesystem::path& path) {
    static app::ScreenshotWriter writer;
    std::string error;
    if (!writer.write(window, platform::Clock::now(), path.string(), error))
        std::cerr << error << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: gate_screenshots OUT_FOLDER\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    const std::vector<std::pair<std::string, platform::DeviceClass>> devices{
        {"ipad", platform::DeviceClass::iPad},
        {"iphone", platform::DeviceClass::iPhone},
        {"iphone5", platform::DeviceClass::iPhone5}};
    for (const auto& [name, device] : devices) {
        for (const std::string language : {"en", "de"}) {
            jigsy::test::ScreenHarness harness(device, language, language);
            jigsy::test::RecordingGateCaller caller;
            harness.openGate(caller);
            harness.type(*caller.gate, "4");
            screenshot(*harness.window, out / ("gate_" + name + "_" + language + ".png"));
            harness.type(*caller.gate, "4");
            harness.runFor(0.6);
            screenshot(*harness.window, out / ("gate_" + name + "_" + language + "_wrong.png"));
        }
    }
    return 0;
}
