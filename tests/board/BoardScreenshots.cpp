// Writes a screenshot of every board of one kind on one screen, loose and solved, for a
// person to look at:
//   board_screenshots characters|scenes ipad|iphone|iphone5 OUT_FOLDER
// The boards run through their controllers exactly as in the tests and are drawn by the
// software renderer the game's screenshots use.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "character/BoardTestSupport.h"
#include "game/character/CharacterCatalogue.h"
#include "game/scene/SceneCatalogue.h"
#include "platform/media/ImageLoading.h"
#include "platform/render/OffscreenCanvas.h"
#include "platform/render/ViewRenderer.h"
#include "scene/SceneBoardHarness.h"

namespace {

using jigsy::test::centerOf;

void screenshot(platform::Window& window, const std::filesystem::path& path) {
    const platform::Size size = platform::Device::screenSize();
    const float scale = platform::Device::screenScale();
    auto canvas = platform::OffscreenCanvas::create(static_cast<int>(size.width * scale),
                                                    static_cast<int>(size.height * scale));
    platform::ViewRenderer::render(window, canvas->canvas(),
                                   platform::AffineTransform::makeScale(scale, scale),
                                   platform::Clock::now());
    const auto image = platform::Image::fromPixels(canvas->pixelWidth(), canvas->pixelHeight(),
                                                   canvas->readPixels(), path.filename());
    const std::vector<uint8_t> png = platform::encodePNG(*image);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

// Opens board `number`, shoots it as it starts, drags every piece home, lets the end run
// for `settle` seconds and shoots it again: NAME_start/_loose and NAME_solved.
template <class Harness, class Pieces, class Home>
void shootBoard(platform::DeviceClass device, int number, const std::filesystem::path& out,
                const std::string& name, const char* startSuffix, double settle, Pieces pieces,
                Home home) {
    Harness harness(device);
    auto& board = harness.open(number);
    screenshot(*harness.window, out / (name + startSuffix));
    for (const auto& piece : pieces(board))
        harness.drag(centerOf(piece->frame()), home(*piece));
    harness.runFor(settle);
    screenshot(*harness.window, out / (name + "_solved.png"));
}

}  // namespace

int main(int argc, char** argv) {
    const auto usage = [] {
        std::cerr << "usage: board_screenshots characters|scenes ipad|iphone|iphone5 OUT_FOLDER\n";
        return 2;
    };
    if (argc != 4) return usage();
    const std::string_view kind = argv[1];
    const auto device = platform::Device::parseDeviceClass(argv[2]);
    if (!device || (kind != "characters" && kind != "scenes")) return usage();
    const std::filesystem::path out = argv[3];
    std::filesystem::create_directories(out);
    const std::string screen = argv[2];
    if (kind == "characters") {
        for (int number = 1; number <= jigsy::character::kPuzzleCount; ++number)
            shootBoard<jigsy::test::BoardHarness>(
                *device, number, out, screen + "_puzzle" + std::to_string(number), "_loose.png", 2,
                [](auto& board) -> auto& { return board.imagesArray(); },
                [](const jigsy::PuzzlePiece& piece) { return centerOf(piece.correctPosition()); });
    } else {
        for (const jigsy::scene::Scene& scene : jigsy::scene::scenes())
            shootBoard<jigsy::test::SceneBoardHarness>(
                *device, scene.number, out, screen + "_scene" + std::to_string(scene.number),
                "_start.png", 1, [](auto& board) -> auto& { return board.puzzlePieces(); },
                [](const jigsy::PuzzlePiece& piece) {
                    return centerOf(piece.puzzleHole()->frame());
                });
    }
    return 0;
}
