// The scene art generator: draws each scene's backgrounds (one per screen), the loose,
// placed and hole pictures of its pieces and its selection icon from assets/art/scenes.
// The pieces' sizes and places come from the board's own catalogue, so every hole lies
// where the scene has its object and every placed piece fills its hole.
//
//   jigsy_scenes draw NUMBER --source DIR --out DIR [--depfile FILE --stamp FILE]
//   jigsy_scenes sheet --dir DIR --out FILE
//   jigsy_scenes scripts --out FOLDER

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "SceneArt.h"
#include "artkit/CommandLine.h"
#include "artkit/ContactSheet.h"
#include "artkit/Png.h"
#include "game/resources/SharedResources.h"
#include "game/scene/SceneCatalogue.h"

namespace {

namespace fs = std::filesystem;
using jigsy::scene::Scene;
using jigsy::scene::Screen;

using Arguments = artkit::CommandLine;

const Scene& sceneNamed(const std::string& word) {
    const Scene* scene = jigsy::scene::findScene(std::stoi(word));
    if (!scene) throw std::runtime_error("no scene " + word);
    return *scene;
}

int draw(const Arguments& arguments) {
    if (arguments.positional.size() != 1) throw std::runtime_error("draw needs one number");
    const Scene& scene = sceneNamed(arguments.positional[0]);
    const fs::path source = arguments.option("source");
    const fs::path out = arguments.option("out");
    const scenes::SceneDrawing drawing(scene, source);
    std::vector<std::string> written;
    auto write = [&](const artkit::Raster& picture, const std::string& name) {
        artkit::writePng(picture, out / name);
        written.push_back(name);
    };
    const std::vector<std::string>& prefixes = jigsy::res::devicePrefixes();
    const Screen screens[] = {Screen::Phone, Screen::Phone4Inch, Screen::Tablet};
    for (std::size_t i = 0; i < 3; ++i)
        write(drawing.background(screens[i]),
              prefixes.at(i) + "_" + jigsy::scene::backgroundImage(scene.number));
    for (int id = 1; id <= scene.nrOfPieces(); ++id) {
        const artkit::Raster placed = drawing.placed(id);
        write(placed, jigsy::scene::placedPieceImage(scene.number, id));
        write(scenes::holeOf(placed, scenes::isNightScene(scene)),
              jigsy::scene::holeImage(scene.number, id));
        write(scenes::looseOf(placed), jigsy::scene::loosePieceImage(scene.number, id));
    }
    write(scenes::menuIcon(scene, drawing), jigsy::scene::menuIconImage(scene.number));
    if (arguments.has("depfile")) {
        std::ofstream dep(arguments.option("depfile"));
        dep << arguments.option("stamp") << ": "
            << scenes::SceneDrawing::svgPath(scene, source).string() << ' '
            << (source / "parts.svg").string() << '\n';
    }
    if (arguments.has("stamp")) {
        std::ofstream stamp(arguments.option("stamp"));
        for (const std::string& name : written)
            stamp << name << '\n';
    }
    return 0;
}

int sheet(const Arguments& arguments) {
    const fs::path dir = arguments.option("dir");
    std::vector<artkit::SheetEntry> entries;
    for (const Scene& scene : jigsy::scene::scenes()) {
        entries.push_back({jigsy::scene::menuIconImage(scene.number),
                           artkit::readPng(dir / jigsy::scene::menuIconImage(scene.number))});
        for (int id = 1; id <= scene.nrOfPieces(); ++id)
            for (const std::string& name : {jigsy::scene::loosePieceImage(scene.number, id),
                                            jigsy::scene::holeImage(scene.number, id)})
                entries.push_back({name, artkit::readPng(dir / name)});
    }
    artkit::writePng(artkit::contactSheet(entries, 200, 10), arguments.option("out"));
    return 0;
}

// Automation scripts that solve every scene on every screen (FOLDER/<device>/sceneN.script):
// each piece is dragged from the middle of where it lies to the middle of its hole, then the
// script waits for the last piece's sound to end.
int scripts(const Arguments& arguments) {
    const fs::path out = arguments.option("out");
    const Screen screens[] = {Screen::Phone, Screen::Phone4Inch, Screen::Tablet};
    const char* devices[] = {"iphone", "iphone5", "ipad"};
    for (std::size_t k = 0; k < 3; ++k) {
        const Screen screen = screens[k];
        const double scale = screen == Screen::Tablet ? 1.0 : 2.0;
        fs::create_directories(out / devices[k]);
        for (const Scene& scene : jigsy::scene::scenes()) {
            std::ostringstream script;
            script << "# Solves scene puzzle " << scene.number << " (" << scene.name << ") on the "
                   << devices[k] << ": every piece from where it lies onto its hole.\nwait 0.5\n";
            for (int id = 1; id <= scene.nrOfPieces(); ++id) {
                const jigsy::scene::ScenePiece& p = scene.pieces[static_cast<std::size_t>(id - 1)];
                const double a = p.looseDivisor[screen] * scale;
                const double s = p.holeSizeFactor[screen] * scale;
                const double fromX = p.start[screen].x + p.looseWidth() / a / 2;
                const double fromY = p.start[screen].y + p.looseHeight() / a / 2;
                const double toX = p.hole[screen].x + p.width / s / 2;
                const double toY = p.hole[screen].y + p.height / s / 2;
                script << "# piece " << id << "\ndrag " << fromX << ' ' << fromY << ' ' << toX
                       << ' ' << toY << " 0.4\nwait 0.2\n";
            }
            script << "wait 4\n";
            std::ofstream(out / devices[k] / ("scene" + std::to_string(scene.number) + ".script"))
                << script.str();
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc < 2) throw std::runtime_error("usage: jigsy_scenes draw|sheet ...");
        const std::string command = argv[1];
        const Arguments arguments = artkit::parseCommandLine(argc, argv);
        if (command == "draw") return draw(arguments);
        if (command == "sheet") return sheet(arguments);
        if (command == "scripts") return scripts(arguments);
        throw std::runtime_error("unknown command " + command);
    } catch (const std::exception& error) {
        std::cerr << "jigsy_scenes: " << error.what() << '\n';
        return 1;
    }
}
