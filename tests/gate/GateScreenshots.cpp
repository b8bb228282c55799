// Writes screenshots of the parental gate on every screen, for a person to look at:
// gate_screenshots OUT_FOLDER. The gate runs through its controller exactly as in the tests
// and is drawn by the software renderer the game's screenshots use.

#include <filesystem>
#include <iostream>
#include <string>

#include "GateHarness.h"
#include "app/ScreenshotWriter.h"
#include "game/promotion/VantoPopupWindow.h"
#include "game/shell/Utils.h"

namespace {

void screenshot(platform::Window& window, const std::filesystem::path& path) {
    // One writer is built at the first call and kept for the rest of the run.
    static app::ScreenshotWriter writer;
    std::string error;
    // A failed write is reported on stderr and does not stop the run, so the remaining pictures
    // are still attempted.
    if (!writer.write(window, platform::Clock::now(), path.string(), error))
        std::cerr << error << "\n";
}

// The shipped catalogue of the English game with these apps, in this order.
jigsy::AppInfoCollectionPtr shippedCatalogue(const jigsy::AppIdList& apps) {
    // The dictionary holds one record per id, while the popup order passed on below keeps repeats:
    // {5, 6, 9, 12, 13, 13, 9} gives five records and seven popup entries.
    jigsy::AppInfoDictionary dictionary;
    for (int32_t id : apps) {
        auto record = std::make_shared<jigsy::AppInfo>();
        record->setAppId(id);
        record->setAppIcon(jigsy::Utils::load("appIconId" + std::to_string(id) + ".png"));
        record->setAppIconInPopup(
            jigsy::Utils::load("appIconInPopupId" + std::to_string(id) + "_eng.png"));
        record->setAppstoreURL("http://store.test/app/id" + std::to_string(id));
        dictionary[id] = record;
    }
    // The first app alone forms the rotation, so the list must not be empty: front() needs an
    // element.
    return jigsy::AppInfoCollection::initWith(dictionary, "default",
                                              jigsy::Utils::load("popupListTitle_eng.png"), false,
                                              jigsy::AppIdList{apps.front()}, apps, 8, "eng");
}

void popupScreenshots(const std::string& name, platform::DeviceClass device,
                      const std::filesystem::path& out) {
    // The lists must differ in length, because their size is what keeps the file names apart, as
    // in popup_ipad_3.png and popup_ipad_7.png.
    for (const jigsy::AppIdList& apps :
         {jigsy::AppIdList{13, 9, 12}, jigsy::AppIdList{5, 6, 9, 12, 13, 13, 9}}) {
        jigsy::test::ScreenHarness harness(device);
        auto window = std::make_shared<jigsy::VantoPopupWindow>();
        window->initWithDevice(device == platform::DeviceClass::iPad ? 0 : 1, 0,
                               shippedCatalogue(apps));
        // The button must be on the screen before it can be pictured and tapped; the tap then
        // opens the popup for the second picture.
        window->addButtonForView(harness.screen());
        const std::string stem = "popup_" + name + "_" + std::to_string(apps.size());
        screenshot(*harness.window, out / (stem + "_button.png"));
        harness.tapView(*window->button());
        harness.runFor(1.2);
        screenshot(*harness.window, out / (stem + ".png"));
    }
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
    // Each device gives four popup pictures and four gate pictures, 24 in all when no write fails.
    for (const auto& [name, device] : devices) {
        popupScreenshots(name, device, out);
        for (const std::string language : {"en", "de"}) {
            jigsy::test::ScreenHarness harness(device, language, language);
            jigsy::test::RecordingGateCaller caller;
            harness.openGate(caller);
            // The gate is reached through the caller, so openGate has to run first. One digit
            // leaves the answer half typed for the picture.
            harness.type(*caller.gate, "4");
            screenshot(*harness.window, out / ("gate_" + name + "_" + language + ".png"));
            // The second 4 completes the answer 44, and the picture shows the screen 0.6 s later.
            harness.type(*caller.gate, "4");
            harness.runFor(0.6);
            screenshot(*harness.window, out / ("gate_" + name + "_" + language + "_wrong.png"));
        }
    }
    return 0;
}
