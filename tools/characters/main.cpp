// The character art generator: draws each character puzzle's pictures from its SVG and cut
// sheet, and writes the board's piece coordinate table from the drawn geometry.
//
//   jigsy_characters draw NUMBER --source DIR --out DIR --geometry FILE [--depfile FILE]
//   jigsy_characters table --source DIR --out FILE GEOMETRY...
//   jigsy_characters sheet --dir DIR --out FILE
//   jigsy_characters boards --source DIR --dir DIR --out FOLDER GEOMETRY...
//   jigsy_characters scripts --source DIR --out FOLDER GEOMETRY...
//   jigsy_characters finale-sheets --source DIR --dir DIR --out FOLDER

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "CharacterArt.h"
#include "FinaleArt.h"
#include "PieceLayout.h"
#include "artkit/CommandLine.h"
#include "artkit/ContactSheet.h"
#include "artkit/Png.h"
#include "game/character/CharacterCatalogue.h"

namespace {

using namespace characters;
namespace fs = std::filesystem;

using Arguments = artkit::CommandLine;

// Each piece becomes a plain array in the order x, y, width, height. readGeometry takes the values
// back by position, so the two functions must change together.
nlohmann::json geometryJson(const CharacterGeometry& geometry) {
    nlohmann::json pieces = nlohmann::json::array();
    for (const PieceBox& piece : geometry.pieces)
        pieces.push_back({piece.x, piece.y, piece.width, piece.height});
    return {{"number", geometry.number},
            {"width", geometry.width},
            {"height", geometry.height},
            {"pieces", pieces}};
}

// A missing key, a piece with fewer than four values or malformed JSON throws, and main turns that
// into an error message and exit code 1.
CharacterGeometry readGeometry(const fs::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    const nlohmann::json data = nlohmann::json::parse(in);
    CharacterGeometry geometry{data.at("number"), data.at("width"), data.at("height"), {}};
    for (const auto& piece : data.at("pieces"))
        geometry.pieces.push_back({piece.at(0), piece.at(1), piece.at(2), piece.at(3)});
    return geometry;
}

int draw(const Arguments& arguments) {
    if (arguments.positional.size() != 1) throw std::runtime_error("draw needs one number");
    const int number = std::stoi(arguments.positional[0]);
    const fs::path source = arguments.option("source");
    // Drawing comes first because it yields the geometry written below; if it throws, no geometry
    // file appears and the build does not take the command for finished.
    const DrawnCharacter drawn = drawCharacter(number, source, arguments.option("out"));
    // Always rewritten: it is the command's output, so the build knows the drawing is done.
    const std::string text = geometryJson(drawn.geometry).dump(1) + "\n";
    artkit::writeFileAtomically(arguments.option("geometry"), {text.begin(), text.end()});
    // The optional depfile is a make-style rule: the geometry file as target, then the SVG, the
    // cut sheet and whatever else the drawing read. A change to one of those lets the build draw
    // this character again.
    if (arguments.has("depfile")) {
        std::ofstream depfile(arguments.option("depfile"));
        depfile << arguments.option("geometry") << ": " << characterSvg(source, number).string()
                << ' ' << cutSheetPath(source, number).string();
        for (const fs::path& read : drawn.sources)
            depfile << ' ' << read.string();
        depfile << '\n';
    }
    return 0;
}

// Declared ahead of its definition because table calls it first; boards and scripts share it too.
std::vector<PieceRow> rowsFrom(const Arguments& arguments, std::vector<std::string>& warnings);

int table(const Arguments& arguments) {
    std::vector<std::string> warnings;
    const std::string text = pieceTable(rowsFrom(arguments, warnings));
    artkit::writeFileAtomically(arguments.option("out"), {text.begin(), text.end()});
    // Places outside the bounds are only reported: the table is already written and the exit code
    // stays 0.
    for (const std::string& warning : warnings)
        std::cerr << "jigsy_characters: " << warning << '\n';
    return 0;
}

// Gathers what pieceRows needs: one geometry and one cut sheet per puzzle, both indexed by puzzle
// number - 1. The geometry files may come in any order, since each is filed under the number it
// holds; if two hold the same number, the later one wins.
std::vector<PieceRow> rowsFrom(const Arguments& arguments, std::vector<std::string>& warnings) {
    const fs::path source = arguments.option("source");
    std::vector<CharacterGeometry> geometries(jigsy::character::kPuzzleCount);
    for (const std::string& path : arguments.positional) {
        CharacterGeometry geometry = readGeometry(path);
        // The checked access throws for a number outside 1 to kPuzzleCount. Reading
        // geometry.number in the same statement is fine, as std::move is only a cast and the
        // assignment runs after the index is worked out.
        geometries.at(geometry.number - 1) = std::move(geometry);
    }
    std::vector<CutSheet> sheets;
    for (int number = 1; number <= jigsy::character::kPuzzleCount; ++number) {
        // Each slot must hold its own number, so a puzzle whose geometry file was not passed stops
        // the run here instead of being laid out with empty sizes.
        if (geometries[number - 1].number != number)
            throw std::runtime_error("no geometry for puzzle " + std::to_string(number));
        sheets.push_back(CutSheet::load(cutSheetPath(source, number)));
    }
    return pieceRows(geometries, sheets, warnings);
}

// Every board as it starts and as it ends, on one sheet per screen, drawn from the table's
// coordinates: to look at the layout of the loose pieces without running the game.
int boards(const Arguments& arguments) {
    using jigsy::character::Screen;
    const fs::path dir = arguments.option("dir");
    std::vector<std::string> warnings;
    const std::vector<PieceRow> rows = rowsFrom(arguments, warnings);
    // Width and height are in points and scale is image pixels per point. The values repeat those
    // of screenLayouts in PieceLayout.cpp and must agree with them, or the boards drawn here would
    // not match the table's coordinates.
    const struct {
        Screen screen;
        const char* prefix;
        int width;
        int height;
        double scale;
    } screens[] = {{Screen::Phone, "iphone", 480, 320, 2.0},
                   {Screen::Phone4Inch, "iphone5", 568, 320, 2.0},
                   {Screen::Tablet, "ipad", 1024, 768, 1.0}};
    for (const auto& screen : screens) {
        std::vector<artkit::SheetEntry> entries;
        for (const auto& puzzle : jigsy::character::kCharacterPuzzles) {
            const double hole = puzzle.holeScale[screen.screen];
            const auto centre = puzzle.silhouetteCentre[screen.screen];
            artkit::Raster background =
                artkit::readPng(dir / (std::string(screen.prefix) + "_" +
                                       jigsy::character::backgroundImage(puzzle)));
            // Paints one board from back to front: background, centre picture, then the loose
            // pieces if asked for. The canvas has one pixel per point, so table coordinates are
            // used on it unchanged.
            const auto board = [&](const std::string& centreImage, bool loose) {
                artkit::Raster canvas(screen.width, screen.height);
                artkit::drawScaled(canvas, background, 0, 0, screen.width, screen.height);
                const artkit::Raster main = artkit::readPng(dir / centreImage);
                // Pixels become points by dividing by the screen's scale and the puzzle's hole
                // scale, as pieceRows does for the silhouette: 400 pixels at scale 2.0 and hole
                // scale 1.25 are 160 points.
                const double w = main.width() / (screen.scale * hole);
                const double h = main.height() / (screen.scale * hole);
                artkit::drawScaled(canvas, main, centre.x - w / 2, centre.y - h / 2, w, h);
                // The solved board needs no pieces, because its centre picture is the full-colour
                // one.
                if (!loose) return canvas;
                for (const PieceRow& row : rows) {
                    if (row.puzzle != puzzle.number) continue;
                    const artkit::Raster piece =
                        artkit::readPng(dir / jigsy::character::pieceImage(puzzle, row.piece));
                    // Loose pieces have their own shrink instead of the hole scale. It has to be
                    // the one pieceRows used for the sizes it laid out, or pieces would seem to
                    // overlap or stand apart where the layout has them otherwise.
                    const double shrink =
                        jigsy::character::pieceShrink(puzzle, row.piece, screen.screen);
                    // The Screen value doubles as the index into start and place, just as
                    // pieceRows filled them. The point is a top-left corner, so it goes to
                    // drawScaled without an offset.
                    const auto& start = row.start[static_cast<int>(screen.screen)];
                    artkit::drawScaled(canvas, piece, start[0], start[1],
                                       piece.width() / (screen.scale * shrink),
                                       piece.height() / (screen.scale * shrink));
                }
                return canvas;
            };
            const std::string name = "puzzle " + std::to_string(puzzle.number);
            entries.push_back({name + " loose", board(jigsy::character::silhouetteImage(
                                                          puzzle, screen.screen == Screen::Tablet),
                                                      true)});
            entries.push_back(
                {name + " solved", board(jigsy::character::fullColourImage(puzzle), false)});
        }
        artkit::writePng(
            artkit::contactSheet(entries, 400, 6),
            fs::path(arguments.option("out")) / ("boards_" + std::string(screen.prefix) + ".png"));
    }
    return 0;
}

// One automation script per puzzle and screen that drags every piece from the middle of
// where it lies to the middle of its place, then waits for the end: for the game binary's
// --open-puzzle 1:N --script FILE, on the device the file is named after.
int scripts(const Arguments& arguments) {
    using jigsy::character::Screen;
    std::vector<std::string> warnings;
    const std::vector<PieceRow> rows = rowsFrom(arguments, warnings);
    // The rows hold corners only, while a drag needs middles, so the files are read once more for
    // the piece sizes. rowsFrom has already made sure that every puzzle has a geometry, so the
    // lookup by number below finds one.
    std::map<int, CharacterGeometry> geometries;
    for (const std::string& path : arguments.positional) {
        CharacterGeometry geometry = readGeometry(path);
        geometries[geometry.number] = std::move(geometry);
    }
    const struct {
        Screen screen;
        const char* name;
        double scale;
    } screens[] = {{Screen::Phone, "iphone", 2.0},
                   {Screen::Phone4Inch, "iphone5", 2.0},
                   {Screen::Tablet, "ipad", 1.0}};
    const fs::path out = arguments.option("out");
    for (const auto& screen : screens) {
        fs::create_directories(out / screen.name);
        for (const auto& puzzle : jigsy::character::kCharacterPuzzles) {
            std::ostringstream script;
            script << "# Solves character puzzle " << puzzle.number << " (" << puzzle.namePattern
                   << ") on the " << screen.name << ": every piece from where it lies to its "
                   << "place.\nwait 0.5\n";
            // Index of this screen in each row's start and place arrays.
            const int s = static_cast<int>(screen.screen);
            const double hole = puzzle.holeScale[screen.screen];
            for (const PieceRow& row : rows) {
                if (row.puzzle != puzzle.number) continue;
                const PieceBox& box = geometries.at(puzzle.number).pieces.at(row.piece - 1);
                const double shrink =
                    jigsy::character::pieceShrink(puzzle, row.piece, screen.screen);
                // The middle is the corner plus half the size in points, and the loose size
                // depends on shrink: start 100, width 80 pixels, scale 2.0 and shrink 1.6 give 100
                // + 25 / 2 = 112.5.
                const double fromX = row.start[s][0] + box.width / (screen.scale * shrink) / 2;
                const double fromY = row.start[s][1] + box.height / (screen.scale * shrink) / 2;
                // At its place the piece has the size of the silhouette's hole, so the hole scale
                // replaces shrink: place 200 with the same 80 pixels and hole scale 1.25 gives 200
                // + 32 / 2 = 216. Using one size for both ends would put the drop off the middle.
                const double toX = row.place[s][0] + box.width / (screen.scale * hole) / 2;
                const double toY = row.place[s][1] + box.height / (screen.scale * hole) / 2;
                // Coordinates are rounded to tenths of a point, so 112.34 is written as 112.3. The
                // order is from x, from y, to x, to y.
                script << "# piece " << row.piece << "\ndrag " << std::round(fromX * 10) / 10 << ' '
                       << std::round(fromY * 10) / 10 << ' ' << std::round(toX * 10) / 10 << ' '
                       << std::round(toY * 10) / 10 << " 0.4\nwait 0.2\n";
            }
            script << "wait 2.5\n";
            const std::string text = script.str();
            artkit::writeFileAtomically(
                out / screen.name / ("puzzle" + std::to_string(puzzle.number) + ".script"),
                {text.begin(), text.end()});
        }
    }
    return 0;
}

// Every picture of the character puzzles on one sheet, to look at them together.
int sheet(const Arguments& arguments) {
    const fs::path dir = arguments.option("dir");
    std::vector<artkit::SheetEntry> entries;
    for (const auto& puzzle : jigsy::character::kCharacterPuzzles) {
        std::vector<std::string> names{jigsy::character::fullColourImage(puzzle),
                                       jigsy::character::silhouetteImage(puzzle, false),
                                       jigsy::character::menuIconImage(puzzle.number)};
        // Pieces are numbered from 1, both here and in the file names, unlike the geometry's list,
        // which starts at 0.
        for (int piece = 1; piece <= puzzle.nrOfPieces; ++piece)
            names.push_back(jigsy::character::pieceImage(puzzle, piece));
        for (const std::string& name : names)
            entries.push_back({name, artkit::readPng(dir / name)});
    }
    artkit::writePng(artkit::contactSheet(entries, 160, 12), arguments.option("out"));
    return 0;
}

// One sheet per character of its finale: the full-colour picture, every frame in the order
// the finale first shows it and every prop, to look at each little story at once.
int finaleSheets(const Arguments& arguments) {
    // The source folder has the frames files that say which pictures exist; dir has the drawn
    // pictures themselves, so the drawing must have run before.
    const fs::path source = arguments.option("source");
    const fs::path dir = arguments.option("dir");
    const fs::path out = arguments.option("out");
    fs::create_directories(out);
    for (const auto& puzzle : jigsy::character::kCharacterPuzzles) {
        const fs::path sheetPath = finaleSheetPath(source, puzzle.number);
        // An empty path means that the puzzle has no finale, and it simply gets no sheet.
        if (sheetPath.empty()) continue;
        const FinaleSheet finale = FinaleSheet::load(sheetPath);
        std::vector<std::string> names{jigsy::character::fullColourImage(puzzle)};
        for (const EditedFrame& frame : finale.frames)
            names.push_back(finaleFrameImage(puzzle, frame.number));
        for (const FinaleProp& prop : finale.props) {
            // A full-screen prop has one picture per screen; the tablet's stands for them all
            // here.
            if (prop.perDevice) {
                names.push_back("ipad_" + prop.output);
                continue;
            }
            // A prop without frames is a single picture whose output is the file name as it
            // stands; the loop below then adds nothing.
            if (prop.frames.empty()) names.push_back(prop.output);
            for (const EditedFrame& frame : prop.frames) {
                std::string name = prop.output;
                // The three characters of "{k}" give way to the frame number: "star_{k}.png" with
                // frame 2 becomes "star_2.png". An output that has frames but no "{k}" makes
                // replace throw, which ends the command with an error.
                name.replace(name.find("{k}"), 3, std::to_string(frame.number));
                names.push_back(name);
            }
        }
        std::vector<artkit::SheetEntry> entries;
        for (const std::string& name : names)
            entries.push_back({name, artkit::readPng(dir / name)});
        artkit::writePng(artkit::contactSheet(entries, 300, 5),
                         out / ("finale_puzzle" + std::to_string(puzzle.number) + ".png"));
    }
    return 0;
}

}  // namespace

// Commands report failure by throwing, and the one handler here prints the message and returns 1.
// draw has to run for each puzzle before table, boards or scripts, which take the geometry files
// it writes.
int main(int argc, char** argv) {
    try {
        // Checked before argv[1] is read, since without a command there is nothing there to
        // compare.
        if (argc < 2) throw std::runtime_error("usage: jigsy_characters draw|table|sheet ...");
        const std::string command = argv[1];
        const Arguments arguments = artkit::parseCommandLine(argc, argv);
        if (command == "draw") return draw(arguments);
        if (command == "table") return table(arguments);
        if (command == "sheet") return sheet(arguments);
        if (command == "boards") return boards(arguments);
        if (command == "scripts") return scripts(arguments);
        if (command == "finale-sheets") return finaleSheets(arguments);
        throw std::runtime_error("unknown command " + command);
    } catch (const std::exception& error) {
        std::cerr << "jigsy_characters: " << error.what() << '\n';
        return 1;
    }
}
