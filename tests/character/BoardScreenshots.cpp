// Writes a screenshot of every character board, loose and solved, on one screen, for a
// person to look at: character_board_screenshots ipad|iphone|iphone5 OUT_FOLDER. The boards
// run through their controllers exactly as in the tests and are drawn by the software
// renderer the game's screenshots use.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "BoardTestSupport.h"
#include "game/character/CharacterCatalogue.h"
#include "platform/media/ImageLoading.h"
#include "platform/render/OffscreenCanvas.h"
#include "platform/render/ViewRenderer.h"

namespace {

using jigsy::test::BoardHarness;

// Draws the window as it stands at the current virtual time, so a shot taken during an animation
// shows that moment of it. The target folder must exist already, because opening an output stream
// does not create one.
void screenshot(BoardHarness& harness, const std::filesystem::path& path) {
    const platform::Size size = platform::Device::screenSize();
    const float scale = platform::Device::screenScale();
    // The canvas is measured in pixels and the views in points, so the same scale sizes the canvas
    // and goes into the transform. A 480 x 320 point screen at scale 2 needs 960 x 640 pixels.
    auto canvas = platform::OffscreenCanvas::create(static_cast<int>(size.width * scale),
                                                    static_cast<int>(size.height * scale));
    platform::ViewRenderer::render(*harness.window, canvas->canvas(),
                                   platform::AffineTransform::makeScale(scale, scale),
                                   platform::Clock::now());
    const auto image = platform::Image::fromPixels(canvas->pixelWidth(), canvas->pixelHeight(),
                                                   canvas->readPixels(), path.filename());
    const std::vector<uint8_t> png = platform::encodePNG(*image);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: character_board_screenshots ipad|iphone|iphone5 OUT_FOLDER\n";
        return 2;
    }
    const auto device = platform::Device::parseDeviceClass(argv[1]);
    // An unknown device name ends with the same exit code as a wrong argument count, before any
    // folder is made.
    if (!device) return 2;
    const std::filesystem::path out = argv[2];
    std::filesystem::create_directories(out);
    for (int number = 1; number <= jigsy::character::kPuzzleCount; ++number) {
        // A fresh harness for each puzzle keeps placed pieces and running animations of one board
        // out of the next one's pictures.
        BoardHarness harness(*device);
        jigsy::GamePlayViewController_IP& board = harness.open(number);
        const std::string name = std::string(argv[1]) + "_puzzle" + std::to_string(number);
        screenshot(harness, out / (name + "_loose.png"));
        for (const auto& piece : board.imagesArray())
            harness.drag(jigsy::test::centerOf(piece->frame()),
                         jigsy::test::centerOf(piece->correctPosition()));
        // Gives what the last snap started two seconds of virtual time before the second shot.
        harness.runFor(2);
        screenshot(harness, out / (name + "_solved.png"));
    }
    return 0;
}
