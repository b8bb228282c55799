// Writes a screenshot of every scene board, at the start and with every piece placed, on
// one screen, for a person to look at: scene_board_screenshots ipad|iphone|iphone5 OUT_FOLDER.
// The boards run through their controllers exactly as in the tests and are drawn by the
// software renderer the game's screenshots use.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "SceneBoardHarness.h"
#include "game/scene/SceneCatalogue.h"
#include "platform/media/ImageLoading.h"
#include "platform/render/OffscreenCanvas.h"
#include "platform/render/ViewRenderer.h"

namespace {

using jigsy::test::SceneBoardHarness;

void screenshot(SceneBoardHarness& harness, const std::filesystem::path& path) {
    const platform::Size size = platform::Device::screenSize();
    const float scale = platform::Device::screenScale();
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
        std::cerr << "usage: scene_board_screenshots ipad|iphone|iphone5 OUT_FOLDER\n";
        return 2;
    }
    const auto device = platform::Device::parseDeviceClass(argv[1]);
    if (!device) return 2;
    const std::filesystem::path out = argv[2];
    std::filesystem::create_directories(out);
    for (const jigsy::scene::Scene& scene : jigsy::scene::scenes()) {
        SceneBoardHarness harness(*device);
        jigsy::GamePlayLocationViewController_IP& board = harness.open(scene.number);
        const std::string name = std::string(argv[1]) + "_scene" + std::to_string(scene.number);
        screenshot(harness, out / (name + "_start.png"));
        for (const auto& piece : board.puzzlePieces())
            harness.drag(piece->center(), jigsy::test::centerOf(piece->puzzleHole()->frame()));
        harness.runFor(1);
        screenshot(harness, out / (name + "_solved.png"));
    }
    return 0;
}
