/*
 * Turns one character's SVG and cut sheet into the puzzle's picture files and the geometry of its
 * pieces. drawCharacter leads: it renders the SVG, has cutCharacter split the picture, draws the
 * scene for three screens, and uses the tablet scene and the cut pieces to choose the silhouette's
 * fill before drawing silhouettes, icon and finale. The piece count and scene name are checked
 * before the first file is written, and bad input ends in a std::runtime_error.
 */
#include "CharacterArt.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "CharacterBackgrounds.h"
#include "FinaleArt.h"
#include "SilhouetteColour.h"
#include "artkit/Cutter.h"
#include "artkit/Png.h"
#include "artkit/Shapes.h"
#include "artkit/Svg.h"
#include "game/character/CharacterCatalogue.h"

namespace characters {

namespace {

using jigsy::character::CharacterPuzzle;

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The silhouette shows where the character goes: an opaque shape in a muted tone that its
// pieces and its scene stand out from (silhouetteFill), so nothing of the scene shows
// through, with an ink outline and a soft inner shadow along its top-left edge so it reads as
// a place to fill. The phones show pictures at half size, so theirs has the thick outline.
artkit::Raster silhouette(const artkit::Raster& picture, artkit::Colour fill, double outlineWidth) {
    artkit::ShapeStyle style;
    style.fill = fill;
    style.outline = artkit::Colour::fromHex("#3a2544");
    style.outlineWidth = outlineWidth;
    // The outline's ink with 40 as a fourth byte, an alpha of 64 out of 255 or about a quarter.
    style.shadow = artkit::Colour::fromHex("#3a254440");
    // Twice the outline's width lets the shadow show beyond the outline: 6 pixels for an outline
    // of 3, 12 for one of 6.
    style.shadowWidth = outlineWidth * 2;
    return artkit::shapeOf(picture, style);
}

// Frame colours of the selection icons: the puzzle's back-button colour.
const char* frameColour(std::string_view colour) {
    // The views point at string literals, so they stay valid as long as the map does. A key must
    // equal the puzzle's backButtonColour letter for letter to be found.
    static const std::map<std::string_view, const char*> colours{
        {"lightblue", "#5cc0f2"}, {"brown", "#b8743f"}, {"turqouise", "#2ec4b6"},
        {"orange", "#ff9a2e"},    {"pink", "#f45da8"},  {"lightred", "#ff7b73"},
        {"red", "#f2474b"},       {"green", "#66c94a"},
    };
    const auto found = colours.find(colour);
    // An unlisted colour is no error; it gets the same blue as lightblue.
    return found == colours.end() ? "#5cc0f2" : found->second;
}

// The character's drawing (the content of its root element), placed and scaled to sit in
// another document.
std::string placedCharacter(const std::string& svgText, double x, double y, double scale) {
    // Searching from the <svg tag skips an XML prolog before it. The tag ends at the first >
    // found, so none may stand inside its attributes. Its own attributes are dropped with it, and
    // nothing drawn can inherit from them here.
    const std::size_t open = svgText.find('>', svgText.find("<svg")) + 1;
    // The last closing tag is the root's; an earlier one may belong to a nested svg, which has to
    // stay in the content.
    const std::size_t close = svgText.rfind("</svg>");
    std::ostringstream s;
    s << "<g transform='translate(" << x << ' ' << y << ") scale(" << scale << ")'>"
      << svgText.substr(open, close - open) << "</g>";
    return s.str();
}

// The selection icon: the character standing in its own scene inside a rounded frame.
std::string menuIconSvg(const CharacterPuzzle& puzzle, const std::string& characterSvg,
                        const std::string& theme, int pictureWidth, int pictureHeight) {
    const int width = 600, height = 400, border = 18;
    const double inner = width - 2 * border, innerHeight = height - 2 * border;
    // The smaller factor wins, so the whole character fits. With the inner area of 564 by 364, a
    // picture of 800 by 800 gives 0.578 across and 0.391 down; 0.391 is used and the character
    // becomes about 313 pixels high.
    const double scale = std::min(inner * 0.82 / pictureWidth, innerHeight * 0.86 / pictureHeight);
    const double w = pictureWidth * scale, h = pictureHeight * scale;
    std::ostringstream s;
    // The order of the elements is the stacking order: shadow, frame, scene, inner line, gloss,
    // character. The nested svg gives the scene its own origin inside the border and the clip path
    // rounds its corners. The character is outside the clipped group and comes last, so it covers
    // the gloss.
    s << "<svg xmlns='http://www.w3.org/2000/svg' width='" << width << "' height='" << height
      << "' viewBox='0 0 " << width << ' ' << height << "'>"
      << "<defs><clipPath id='card'><rect x='" << border << "' y='" << border << "' width='"
      << inner << "' height='" << innerHeight << "' rx='40'/></clipPath></defs>"
      << "<rect x='6' y='10' width='" << width - 12 << "' height='" << height - 12
      << "' rx='54' fill='#000000' opacity='0.18'/>"
      << "<rect x='4' y='4' width='" << width - 8 << "' height='" << height - 12
      << "' rx='54' fill='" << frameColour(puzzle.backButtonColour)
      << "' stroke='#3b3a4a' stroke-width='6'/>"
      << "<g clip-path='url(#card)'><svg x='" << border << "' y='" << border << "' width='" << inner
      << "' height='" << innerHeight << "'>"
      << backgroundElements(theme, static_cast<int>(inner), static_cast<int>(innerHeight))
      << "</svg></g>"
      << "<rect x='" << border << "' y='" << border << "' width='" << inner << "' height='"
      << innerHeight << "' rx='40' fill='none' stroke='#3b3a4a' stroke-width='5'/>"
      << "<rect x='" << border + 10 << "' y='" << border + 8 << "' width='" << inner - 20
      << "' height='14' rx='7' fill='#ffffff' opacity='0.35'/>"
      << placedCharacter(characterSvg, (width - w) / 2, border + (innerHeight - h) / 2 + 6, scale)
      << "</svg>";
    return s.str();
}

}  // namespace

// The two vectors run in step: boxes[i] tells where pictures[i] belongs. Without fixed origins the
// cropped pieces are passed on as they are. With them the picture is cut twice, once without
// overlap to check the origins and once with it for the pictures that are kept.
CutPicture cutCharacter(const artkit::Raster& picture, const CutSheet& sheet) {
    CutPicture cut;
    if (sheet.fixedOrigins.empty()) {
        for (const artkit::Piece& piece :
             artkit::cutPicture(picture, sheet.piecePaths, "", sheet.overlap)) {
            cut.pictures.push_back(piece.image);
            cut.boxes.push_back({piece.x, piece.y, piece.image.width(), piece.image.height()});
        }
        return cut;
    }
    // Hand-fixed coordinates: each picture starts at its origin. The pieces themselves may not
    // reach past it; what reaches under a neighbour stops there too.
    const std::vector<artkit::Piece> exact = artkit::cutPicture(picture, sheet.piecePaths);
    // Origins and pieces are matched by position, so the sheet must give one origin for each piece
    // path, in the same order.
    std::vector<artkit::Corner> corners;
    for (const PixelOrigin& origin : sheet.fixedOrigins)
        corners.push_back({origin.x, origin.y});
    const std::vector<artkit::Piece> pieces =
        artkit::cutPicture(picture, sheet.piecePaths, "", sheet.overlap, corners);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const artkit::Piece& own = exact[i];
        const PixelOrigin origin = sheet.fixedOrigins[i];
        // The piece without overlap is tested, because the overlap is allowed to run up against
        // the origin and be stopped there, while the piece itself would lose part of its drawing.
        if (own.x < origin.x || own.y < origin.y)
            throw std::runtime_error("piece " + std::to_string(i + 1) + " reaches past its " +
                                     "fixed origin (starts at " + std::to_string(own.x) + ", " +
                                     std::to_string(own.y) + ")");
        const artkit::Piece& piece = pieces[i];
        // The size is counted from the origin, not from the first drawn pixel. With the origin at
        // 100 and a piece of width 50 starting at 103, the picture becomes 53 wide and the piece
        // is drawn 3 pixels in, leaving clear columns before it.
        const int width = piece.x + piece.image.width() - origin.x;
        const int height = piece.y + piece.image.height() - origin.y;
        artkit::Raster padded(width, height);
        artkit::drawOver(padded, piece.image, piece.x - origin.x, piece.y - origin.y);
        cut.pictures.push_back(std::move(padded));
        cut.boxes.push_back({origin.x, origin.y, width, height});
    }
    return cut;
}

DrawnCharacter drawCharacter(int number, const std::filesystem::path& sourceFolder,
                             const std::filesystem::path& out) {
    const CharacterPuzzle& puzzle = jigsy::character::characterPuzzle(number);
    const std::filesystem::path svgPath = characterSvg(sourceFolder, number);
    const CutSheet sheet = CutSheet::load(cutSheetPath(sourceFolder, number));
    if (static_cast<int>(sheet.piecePaths.size()) != puzzle.nrOfPieces)
        throw std::runtime_error(svgPath.string() + ": the cut sheet needs " +
                                 std::to_string(puzzle.nrOfPieces) + " pieces");
    // An unknown scene throws here, before any picture is written.
    checkBackgroundTheme(sheet.scene);

    const std::string svgText = readText(svgPath);
    // The viewBox sets the size, so one SVG unit becomes one pixel and the cut paths can share the
    // drawing's coordinates; a fraction is cut off.
    const artkit::SvgBox box = artkit::SvgDocument::parse(svgText).viewBox();
    const int width = static_cast<int>(box.width), height = static_cast<int>(box.height);
    const artkit::Raster picture = artkit::renderSvg(svgText, width, height);

    DrawnCharacter drawn;
    // Writing and recording go together, so a picture written through this helper is also listed
    // in drawn.files, in the order written.
    const auto write = [&](const artkit::Raster& raster, const std::string& name) {
        artkit::writePng(raster, out / name);
        drawn.files.push_back(out / name);
    };
    write(picture, jigsy::character::fullColourImage(puzzle));

    const CutPicture cut = cutCharacter(picture, sheet);
    // Piece numbers in the file names start at 1, the vector at 0.
    for (std::size_t i = 0; i < cut.pictures.size(); ++i)
        write(cut.pictures[i], jigsy::character::pieceImage(puzzle, static_cast<int>(i) + 1));

    // The ipad row has to stay: it fills tabletScene, and the clamps further down need a scene at
    // least one pixel wide and high.
    const struct {
        const char* prefix;
        int width;
        int height;
    } screens[] = {{"iphone", 960, 640}, {"iphone5", 1136, 640}, {"ipad", 1024, 768}};
    artkit::Raster tabletScene;
    for (const auto& screen : screens) {
        artkit::Raster scene = artkit::renderSvg(
            backgroundSvg(sheet.scene, screen.width, screen.height), screen.width, screen.height);
        write(scene, std::string(screen.prefix) + "_" + jigsy::character::backgroundImage(puzzle));
        // The scene is moved away only after it has been written.
        if (std::string_view(screen.prefix) == "ipad") tabletScene = std::move(scene);
    }

    // What lies behind the silhouette on the tablet, where it is shown one pixel per point.
    const double holeScale = puzzle.holeScale.tablet;
    const auto centre = puzzle.silhouetteCentre.tablet;
    // Half the picture's width on screen is taken off the centre: a centre of 512, a width of 800
    // and a scale of 2 give 512 - 200 = 312. The clamp keeps the corner inside the scene, and the
    // crop below is cut short at the far edges, so at least one column is left.
    const int left =
        std::clamp(static_cast<int>(centre.x - width / holeScale / 2), 0, tabletScene.width() - 1);
    const int top = std::clamp(static_cast<int>(centre.y - height / holeScale / 2), 0,
                               tabletScene.height() - 1);
    const artkit::Colour fill = silhouetteFill(
        cut.pictures,
        artkit::crop(
            tabletScene,
            {left, top, std::min(static_cast<int>(width / holeScale), tabletScene.width() - left),
             std::min(static_cast<int>(height / holeScale), tabletScene.height() - top)}));
    // This puzzle has one silhouette file for all screens, with an outline between the two widths
    // used otherwise. For the others, 6 pixels shown at half size look like the tablet's 3.
    if (number == jigsy::character::kSingleSilhouettePuzzle) {
        write(silhouette(picture, fill, 4), jigsy::character::silhouetteImage(puzzle, true));
    } else {
        write(silhouette(picture, fill, 3), jigsy::character::silhouetteImage(puzzle, true));
        write(silhouette(picture, fill, 6), jigsy::character::silhouetteImage(puzzle, false));
    }
    write(artkit::renderSvg(menuIconSvg(puzzle, svgText, sheet.scene, width, height), 600, 400),
          jigsy::character::menuIconImage(number));

    // The finale writes its files itself, so their paths are added here and not through write. The
    // returned list lives until the loop ends, which makes it fine to move the paths out of it.
    for (std::filesystem::path& file :
         drawFinale(puzzle, sourceFolder, svgText, sheet.scene, out, drawn.sources))
        drawn.files.push_back(std::move(file));

    drawn.geometry = {number, width, height, cut.boxes};
    return drawn;
}

}  // namespace characters
