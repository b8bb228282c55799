/*
 * Draws scene pictures from SVG sources. Constructing a drawing loads the scene with the shared
 * symbols and fits each piece into its picture; later renders work on copies, so the fitted
 * document stays unchanged. Backgrounds and single pieces are rendered by hiding everything else.
 * Holes and loose pieces are then derived from a placed piece's raster, while the menu icon nests
 * the finished scene as SVG text inside a framed card.
 */
#include "SceneArt.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "artkit/Shapes.h"

namespace scenes {

namespace fs = std::filesystem;
using jigsy::scene::Scene;
using jigsy::scene::Screen;

namespace {

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The scene's SVG with the shared symbols inserted at the start of its root element.
artkit::SvgDocument loadWithParts(const fs::path& svg, const fs::path& parts) {
    // The symbols are spliced in as text before parsing, so the scene and the symbols it refers to
    // end up in one document.
    std::string text = readText(svg);
    const std::string partsText = readText(parts);
    // Takes everything from the first opening tag to the last closing tag, so several defs blocks
    // are carried over together.
    const std::size_t defsOpen = partsText.find("<defs");
    const std::size_t defsClose = partsText.rfind("</defs>");
    if (defsOpen == std::string::npos || defsClose == std::string::npos)
        throw std::runtime_error(parts.string() + " has no <defs>");
    // The first '>' after "<svg" ends the root's opening tag; the symbols go right behind it. The
    // 7 below is the length of "</defs>".
    const std::size_t rootOpen = text.find('>', text.find("<svg")) + 1;
    text.insert(rootOpen, partsText.substr(defsOpen, defsClose + 7 - defsOpen));
    return artkit::SvgDocument::parse(text);
}

std::string pieceId(int id) {
    return "piece" + std::to_string(id);
}

// Ids start at 1 and the list at 0, so id 1 is the first piece. An id outside the range, 0
// included, makes at() throw.
const jigsy::scene::ScenePiece& pieceOf(const Scene& scene, int id) {
    return scene.pieces.at(static_cast<std::size_t>(id - 1));
}

// Names must match a key letter for letter; any other name gets the light blue.
const char* frameColour(std::string_view colour) {
    static const std::map<std::string_view, const char*> colours{
        {"red", "#f2474b"},       {"lightblue", "#5cc0f2"}, {"lightred", "#ff7b73"},
        {"green", "#66c94a"},     {"lightpink", "#ff9fcc"}, {"darkgrey", "#6a7480"},
        {"purple", "#9b5de5"},    {"darkblue", "#4270dc"},  {"grey", "#a7b0bc"},
        {"turqouise", "#2ec4b6"},
    };
    const auto found = colours.find(colour);
    return found == colours.end() ? "#5cc0f2" : found->second;
}

// An XML declaration may stand only at the very start of a document, so it must go before the text
// is nested in another SVG.
std::string withoutDeclaration(const std::string& text) {
    const std::size_t root = text.find("<svg");
    return root == std::string::npos ? text : text.substr(root);
}

}  // namespace

// Night scenes are picked by number, so a further one has to be added here.
bool isNightScene(const Scene& scene) {
    return scene.number == 2 || scene.number == 18;
}

// Numbers below 10 get a leading zero: scene 7 named "farm" is read from "07-farm.svg".
fs::path SceneDrawing::svgPath(const Scene& scene, const fs::path& sourceFolder) {
    std::ostringstream name;
    name << (scene.number < 10 ? "0" : "") << scene.number << '-' << scene.name << ".svg";
    return sourceFolder / name.str();
}

SceneDrawing::SceneDrawing(const Scene& scene, const fs::path& sourceFolder)
    : scene_(scene),
      document_(loadWithParts(svgPath(scene, sourceFolder), sourceFolder / "parts.svg")) {
    // Every piece of the scene must have an element in the SVG; a missing one stops construction.
    // Fitting happens only here, once per piece, and changes the stored document.
    for (int id = 1; id <= scene.nrOfPieces(); ++id) {
        if (!document_.has(pieceId(id)))
            throw std::runtime_error(svgPath(scene, sourceFolder).string() + " has no " +
                                     pieceId(id));
        fitIntoPicture(id);
    }
}

// Measures the piece by rendering it with room around its picture, then adds a transform if it
// reaches into the margin or beyond.
void SceneDrawing::fitIntoPicture(int id) {
    const jigsy::scene::ScenePiece& piece = pieceOf(scene_, id);
    const double w = piece.width, h = piece.height;
    // Draw the object on a canvas twice its picture's size to see how far it reaches.
    const int pad = static_cast<int>(std::max(w, h) / 2);
    artkit::SvgDocument copy = only(pieceId(id));
    // One unit stays one pixel. A piece of 100 by 60 has a pad of 50, so the view starts at (-50,
    // -50) and measures 200 by 160.
    copy.setViewBox(
        {-static_cast<double>(pad), -static_cast<double>(pad), w + 2 * pad, h + 2 * pad});
    const artkit::Raster wide =
        artkit::renderSvg(copy.text(), piece.width + 2 * pad, piece.height + 2 * pad);
    const artkit::PixelRect reach = artkit::opaqueBounds(wide);
    // A piece without opaque pixels has nothing to measure and is left as it is.
    if (reach.empty()) return;
    // Removing the pad turns pixel positions back into the piece's own coordinates: with a pad of
    // 50, a reach starting at pixel 40 gives a left edge of -10.
    const double left = reach.x - pad, top = reach.y - pad;
    const double right = left + reach.width, bottom = top + reach.height;
    const double m = kPictureMargin;
    if (left >= m && top >= m && right <= w - m && bottom <= h - m) return;
    // Shrink about the picture's middle until the drawing fits inside the margin, then slide
    // it in where it still reaches past one side.
    const double cx = w / 2, cy = h / 2;
    // Each ratio is the room from the middle to the margin divided by the drawing's reach on that
    // side; the smallest wins, and 1.0 prevents enlarging. With a width of 100, a margin of 4 and
    // a left edge at -10, the left side gives 46 / 60, about 0.77. The 1e-6 avoids dividing by
    // zero or less when the drawing does not reach that side of the middle.
    const double scale = std::min(
        {1.0, (cx - m) / std::max(cx - left, 1e-6), (w - m - cx) / std::max(right - cx, 1e-6),
         (cy - m) / std::max(cy - top, 1e-6), (h - m - cy) / std::max(bottom - cy, 1e-6)});
    const double sl = cx + (left - cx) * scale, sr = cx + (right - cx) * scale;
    const double st = cy + (top - cy) * scale, sb = cy + (bottom - cy) * scale;
    const double dx = sl < m ? m - sl : (sr > w - m ? w - m - sr : 0);
    const double dy = st < m ? m - st : (sb > h - m ? h - m - sb : 0);
    std::ostringstream fit;
    // Read from the right: the picture's middle moves to the origin, the drawing is scaled there,
    // then it moves back with the shift added.
    fit << "translate(" << cx + dx << ' ' << cy + dy << ") scale(" << scale << ") translate(" << -cx
        << ' ' << -cy << ')';
    document_.addTransform(pieceId(id), fit.str());
}

// The requested element is shown last because the steps before may have hidden it. Works on a
// copy, so callers can change the result freely.
artkit::SvgDocument SceneDrawing::only(const std::string& id) const {
    artkit::SvgDocument copy = document_;
    copy.hide("backdrop");
    for (int other = 1; other <= scene_.nrOfPieces(); ++other)
        copy.hide(pieceId(other));
    copy.show(id);
    return copy;
}

artkit::Raster SceneDrawing::background(Screen screen) const {
    const jigsy::scene::CanvasWindow window = jigsy::scene::canvasWindow(screen);
    artkit::SvgDocument copy = only("backdrop");
    // The view and the raster have the same size, so the background is drawn at one pixel per
    // unit.
    copy.setViewBox({window.x, window.y, static_cast<double>(window.width),
                     static_cast<double>(window.height)});
    copy.setAttribute("backdrop", "display", "inline");
    return artkit::renderSvg(copy.text(), window.width, window.height);
}

artkit::Raster SceneDrawing::placed(int id) const {
    const jigsy::scene::ScenePiece& piece = pieceOf(scene_, id);
    artkit::SvgDocument copy = only(pieceId(id));
    // Pieces are drawn around their own top left corner at (0, 0), not at their place in the
    // scene. Whatever lies outside this box is cut off, which is why the constructor fits them
    // first.
    copy.setViewBox({0, 0, static_cast<double>(piece.width), static_cast<double>(piece.height)});
    return artkit::renderSvg(copy.text(), piece.width, piece.height);
}

std::string SceneDrawing::finishedSceneSvg(double x, double y, double width, double height) const {
    artkit::SvgDocument copy = document_;
    for (int id = 1; id <= scene_.nrOfPieces(); ++id) {
        const jigsy::scene::ScenePiece& piece = pieceOf(scene_, id);
        std::ostringstream move;
        // Moves the piece's top left corner to its centre minus half its size. Dividing by 2.0
        // keeps half pixels: a centre at 300 and a width of 75 give 262.5.
        move << "translate(" << piece.canvasCentre.x - piece.width / 2.0 << ' '
             << piece.canvasCentre.y - piece.height / 2.0 << ')';
        copy.addTransform(pieceId(id), move.str());
    }
    // The finished scene is framed by the tablet's window, whatever box it is placed in.
    const jigsy::scene::CanvasWindow window = jigsy::scene::canvasWindow(Screen::Tablet);
    copy.setViewBox({window.x, window.y, static_cast<double>(window.width),
                     static_cast<double>(window.height)});
    // Placed inside another picture, the scene fills its box and crops its sides.
    copy.setAttribute("scene", "x", std::to_string(x));
    copy.setAttribute("scene", "y", std::to_string(y));
    copy.setAttribute("scene", "width", std::to_string(width));
    copy.setAttribute("scene", "height", std::to_string(height));
    copy.setAttribute("scene", "preserveAspectRatio", "xMidYMid slice");
    return copy.text();
}

artkit::Raster holeOf(const artkit::Raster& placed, bool onNightSky) {
    // An alpha of 120 out of 255 lets about half of the sky through the pale fill; 200 lets only
    // about a fifth through the dark one.
    artkit::ShapeStyle style;
    // On a night sky a dark hole would vanish: there it is a pale cut-out with a cream rim.
    // Both are dense enough that stripes, a rainbow or a hill line behind a hole stay faint
    // and the hole reads as one shape.
    style.fill =
        onNightSky ? artkit::Colour{0xff, 0xf8, 0xec, 120} : artkit::Colour{0x3a, 0x25, 0x44, 200};
    style.outline =
        onNightSky ? artkit::Colour::fromHex("#fff8ec") : artkit::Colour::fromHex("#3a2544");
    style.outlineWidth = 5;
    style.shadow = artkit::Colour{0x1e, 0x12, 0x24, 120};
    style.shadowWidth = 9;
    return artkit::shapeOf(placed, style);
}

artkit::Raster looseOf(const artkit::Raster& placed) {
    // The border has the same cream colour as the rim of a night hole.
    return artkit::withBorder(placed, artkit::Colour::fromHex("#fff8ec"),
                              jigsy::scene::kLooseBorder - 1)
        .image;
}

artkit::Raster menuIcon(const Scene& scene, const SceneDrawing& drawing) {
    const int width = 600, height = 400, border = 18;
    // With these numbers the scene's box is 564 by 364.
    const int inner = width - 2 * border, innerHeight = height - 2 * border;
    // The nested scene is placed at the border offset with the inner size, so it lines up with the
    // clip rectangle below.
    const std::string nested =
        withoutDeclaration(drawing.finishedSceneSvg(border, border, inner, innerHeight));
    // SVG paints in document order, so the shadow comes first, then the coloured frame, the
    // clipped scene, its outline and the highlight. The id 'card' shares one document with the
    // nested scene's ids and must differ from them.
    std::ostringstream s;
    s << "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
         "width='"
      << width << "' height='" << height << "' viewBox='0 0 " << width << ' ' << height << "'>"
      << "<defs><clipPath id='card'><rect x='" << border << "' y='" << border << "' width='"
      << inner << "' height='" << innerHeight << "' rx='40'/></clipPath></defs>"
      << "<rect x='6' y='10' width='" << width - 12 << "' height='" << height - 12
      << "' rx='54' fill='#3a2544' opacity='0.25'/>"
      << "<rect x='4' y='4' width='" << width - 8 << "' height='" << height - 12
      << "' rx='54' fill='" << frameColour(scene.backColour)
      << "' stroke='#3a2544' stroke-width='6'/>"
      << "<g clip-path='url(#card)'>" << nested << "</g>"
      << "<rect x='" << border << "' y='" << border << "' width='" << inner << "' height='"
      << innerHeight << "' rx='40' fill='none' stroke='#3a2544' stroke-width='5'/>"
      << "<rect x='" << border + 14 << "' y='" << border + 8 << "' width='" << inner - 28
      << "' height='12' rx='6' fill='#ffffff' opacity='0.35'/></svg>";
    return artkit::renderSvg(s.str(), width, height);
}

}  // namespace scenes
