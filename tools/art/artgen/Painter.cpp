/*
 * Turns a JSON description of a picture into PNG files in two steps, with the rendering done by
 * the caller in between. compose takes a copy of the SVG source, edits it as the description says
 * and returns a job with the size, the element and the final SVG text. finish takes the rendered
 * pixels for that job, applies the effects and, if asked, cuts the picture into pieces with a
 * table of their positions. Parsed sources are shared between calls and guarded by a mutex. Bad
 * input is reported by throwing.
 */
#include "Painter.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "artkit/Cutter.h"
#include "artkit/Png.h"
#include "artkit/Shapes.h"
#include "artkit/Table.h"

namespace artgen {

namespace {

using artkit::Colour;
using artkit::Raster;

// Ten significant digits instead of the stream's default six, which would turn 1234567.5 into
// 1.23457e+06. Whole values come out without a fraction, so 2.0 gives "2".
std::string number(double value) {
    std::ostringstream out;
    out.precision(10);
    out << value;
    return out.str();
}

// The size is checked before the entries are read. Entries may be numbers or strings that hold a
// number, as numberOf accepts both.
artkit::SvgBox boxOf(const nlohmann::json& value) {
    if (!value.is_array() || value.size() != 4) {
        throw std::runtime_error("a box is [x, y, width, height], not " + value.dump());
    }
    return {numberOf(value[0]), numberOf(value[1]), numberOf(value[2]), numberOf(value[3])};
}

// Scales and centres an element into a box (user units), shrinking only: text in another
// language may be longer than the box it was laid out in, never stretched when shorter.
void fitElement(artkit::SvgDocument& document, const std::string& id,
                const nlohmann::json& boxValue) {
    const artkit::SvgBox box = boxOf(boxValue);
    // Measured on the current text, so edits made to the document before this call count.
    const artkit::SvgBox ink = artkit::svgElementBounds(document.text(), id);
    // An element with no area needs no fitting, and the divisions below would be by zero.
    if (ink.width <= 0 || ink.height <= 0) return;
    // A box of 100 by 20 and ink of 200 by 20 give min(1, 0.5, 1) = 0.5. One factor for both
    // directions keeps the proportions.
    const double scale = std::min({1.0, box.width / ink.width, box.height / ink.height});
    const double cx = box.x + box.width / 2, cy = box.y + box.height / 2;
    const double ix = ink.x + ink.width / 2, iy = ink.y + ink.height / 2;
    // SVG applies the list from right to left: the ink's centre goes to the origin, is scaled
    // there, then moves to the centre of the box.
    document.addTransform(id, "translate(" + number(cx) + " " + number(cy) + ") scale(" +
                                  number(scale) + ") translate(" + number(-ix) + " " + number(-iy) +
                                  ")");
}

Colour colourOf(const nlohmann::json& params, const char* key, Colour fallback) {
    return params.contains(key) ? Colour::fromHex(params[key].get<std::string>()) : fallback;
}

// Returns a new picture and leaves its input alone. An effect without an "op" ends at the error
// below, like an unknown one.
Raster applyEffect(const Raster& picture, const nlohmann::json& effect) {
    const std::string kind = effect.value("op", "");
    if (kind == "shape") {
        // Everything is optional for a shape. The defaults give a white fill, with outline and
        // shadow fully transparent and of width 0.
        artkit::ShapeStyle style;
        style.fill = colourOf(effect, "fill", {255, 255, 255, 255});
        style.outline = colourOf(effect, "outline", {0, 0, 0, 0});
        style.outlineWidth = effect.contains("outlineWidth") ? numberOf(effect["outlineWidth"]) : 0;
        style.shadow = colourOf(effect, "shadow", {0, 0, 0, 0});
        style.shadowWidth = effect.contains("shadowWidth") ? numberOf(effect["shadowWidth"]) : 0;
        return artkit::shapeOf(picture, style);
    }
    if (kind == "border") {
        // The colour may be left out, but at() throws when the width is missing.
        return artkit::withBorder(picture, colourOf(effect, "colour", {255, 255, 255, 255}),
                                  numberOf(effect.at("width")))
            .image;
    }
    throw std::runtime_error("unknown effect " + effect.dump());
}

std::vector<std::string> cutPaths(const nlohmann::json& cut, const artkit::SvgDocument& document,
                                  int width, int height) {
    // A grid wins if the cut names both a grid and paths. Its outlines are made for the pixel size
    // passed in, while paths from the document stay in user units.
    if (cut.contains("grid")) {
        const nlohmann::json& grid = cut["grid"];
        return artkit::jigsawGrid(width, height, static_cast<int>(numberOf(grid.at("columns"))),
                                  static_cast<int>(numberOf(grid.at("rows"))),
                                  static_cast<unsigned>(numberOf(grid.value("seed", 1))));
    }
    // Takes direct <path> children of the group; paths nested in a further group are not picked
    // up.
    std::vector<std::string> paths;
    for (pugi::xml_node path :
         document.element(cut.at("paths").get<std::string>()).children("path")) {
        paths.emplace_back(path.attribute("d").value());
    }
    if (paths.empty()) throw std::runtime_error("cut group has no <path> children");
    return paths;
}

// A field of a params, or null (which iterates as empty) when the params does not have it. A
// reference, so range loops over its items() do not outlive a temporary.
const nlohmann::json& member(const nlohmann::json& params, const char* key) {
    // Static, so the reference handed out stays valid after the return.
    static const nlohmann::json none;
    const auto found = params.find(key);
    return found == params.end() ? none : *found;
}

}  // namespace

// Accepts 12.5 as well as "12.5" and throws for anything else.
double numberOf(const nlohmann::json& value) {
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        std::size_t used = 0;
        const double result = std::stod(text, &used);
        // stod stops at the first character it cannot use. For "12px" it uses 2 of 4 characters,
        // so the text is refused and not read as 12.
        if (used == text.size()) return result;
    }
    throw std::runtime_error("not a number: " + value.dump());
}

// Holds everything a job consists of, so jobs with equal keys ask for the same rendering.
std::string RenderJob::key() const {
    return std::to_string(width) + "x" + std::to_string(height) + "#" + element + "\n" + svg;
}

// Hands out a copy, made while the lock is held, so callers can edit theirs without changing the
// stored document. Loading also happens under the lock: a second thread asking for the same file
// waits and then finds it. If loading throws, nothing is stored.
artkit::SvgDocument Painter::source(const std::string& name) {
    std::lock_guard lock(mutex_);
    auto found = sources_.find(name);
    if (found == sources_.end()) {
        found = sources_.emplace(name, artkit::SvgDocument::load(folder_ / name)).first;
    }
    return found->second;
}

RenderJob Painter::compose(const nlohmann::json& params) {
    artkit::SvgDocument document = source(params["source"].get<std::string>());
    for (const auto& [id, attributes] : member(params, "set").items()) {
        for (const auto& [name, value] : attributes.items()) {
            // Strings go in unchanged; other values have to be numbers and are written in the
            // short form of number().
            document.setAttribute(
                id, name, value.is_string() ? value.get<std::string>() : number(numberOf(value)));
        }
    }
    for (const auto& [id, text] : member(params, "text").items()) {
        document.setText(id, text.get<std::string>());
    }
    for (const auto& id : member(params, "hide"))
        document.hide(id);
    for (const auto& id : member(params, "show"))
        document.show(id);
    for (const auto& [id, transform] : member(params, "transform").items()) {
        document.addTransform(id, transform.get<std::string>());
    }
    // Comes after the text, visibility and transform edits because it measures the element as they
    // left it.
    for (const auto& [id, box] : member(params, "fit").items()) {
        fitElement(document, id, box);
    }
    // The cut outlines must not be drawn in the picture. They stay in the document, where finish
    // reads them.
    if (params.contains("cut") && params["cut"].contains("paths")) {
        document.hide(params["cut"]["paths"].get<std::string>());
    }
    if (params.contains("viewBox")) document.setViewBox(boxOf(params["viewBox"]));

    RenderJob job;
    // Read after any viewBox override, as it gives the size when the description has none.
    const artkit::SvgBox box = document.viewBox();
    if (params.contains("size")) {
        job.width = static_cast<int>(std::lround(numberOf(params["size"].at(0))));
        job.height = static_cast<int>(std::lround(numberOf(params["size"].at(1))));
    } else {
        job.width = static_cast<int>(std::lround(box.width));
        job.height = static_cast<int>(std::lround(box.height));
    }
    // Checked after rounding, so a width of 0.4, which rounds to 0, is refused too.
    if (job.width <= 0 || job.height <= 0) {
        throw std::runtime_error("picture " + params["output"].get<std::string>() + " has no size");
    }
    job.element = params.value("element", "");
    // Taken last, so the text holds every edit made above.
    job.svg = document.text();
    return job;
}

PaintResult Painter::finish(const nlohmann::json& params, const RenderJob& job,
                            const Raster& rendered) {
    Raster picture = rendered;
    // Effects run in the listed order, each on the result of the one before, so changing the order
    // can change the picture.
    for (const auto& effect : member(params, "effects")) {
        picture = applyEffect(picture, effect);
    }
    PaintResult result;
    // The whole picture is the first file in the result, also when pieces follow.
    result.files.push_back({params["output"].get<std::string>(), artkit::encodePng(picture)});
    if (!params.contains("cut")) return result;

    const nlohmann::json& cut = params["cut"];
    // Parsed from the job's text and not from the source file, so edits to the cut paths and the
    // viewBox apply here too.
    const artkit::SvgDocument document = artkit::SvgDocument::parse(job.svg);
    const artkit::SvgBox box = document.viewBox();
    // Maps user units to pixels. A viewBox at (10, 20) of 200 by 100 drawn at 400 by 200 gives
    // scale(2 2) translate(-10 -20), which takes x 60 to 100.
    const std::string toPixels = "scale(" + number(job.width / box.width) + " " +
                                 number(job.height / box.height) + ") translate(" + number(-box.x) +
                                 " " + number(-box.y) + ")";
    // Grid outlines are already in pixels and get no transform. The cut works on the picture after
    // its effects.
    const std::vector<artkit::Piece> pieces =
        artkit::cutPicture(picture, cutPaths(cut, document, job.width, job.height),
                           cut.contains("grid") ? std::string() : toPixels);
    artkit::CoordinateTable table;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // "%d" in the pattern takes the piece number, as the game's own file patterns do.
        std::string name = cut.at("output").get<std::string>();
        const std::size_t slot = name.find("%d");
        // Without the slot all pieces would get the same name.
        if (slot == std::string::npos) throw std::runtime_error("cut output needs %d: " + name);
        // Numbers start at 1: with "piece_%d.png" the third piece is "piece_3.png". Just the first
        // %d is replaced.
        name.replace(slot, 2, std::to_string(i + 1));
        result.files.push_back({name, artkit::encodePng(pieces[i].image)});
        table.add({name, static_cast<double>(pieces[i].x), static_cast<double>(pieces[i].y),
                   static_cast<double>(pieces[i].image.width()),
                   static_cast<double>(pieces[i].image.height())});
    }
    // The table is optional. Both texts come from the same rows, so the JSON and the header list
    // the same pieces.
    if (cut.contains("table")) {
        const std::string name = cut["table"].get<std::string>();
        result.texts.push_back({name + ".json", table.json()});
        result.texts.push_back({name + ".h", table.cppHeader("art", "PieceRect", name)});
    }
    return result;
}

}  // namespace artgen
