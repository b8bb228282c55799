/*
 * Draws the pictures of a character's finale from SVG sources and a JSON sheet of edits.
 * FinaleSheet::load turns the sheet into frames, each an ordered list of SvgEdits, and props.
 * drawFinale applies each frame's edits to a copy of the character, checks that the result has not
 * run over the picture's edge and writes a PNG, then hands the props to drawProp. Inputs used are
 * added to the caller's sources and the written files are returned. Errors gain the name of the
 * sheet or picture on their way up.
 */
#include "FinaleArt.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "CharacterBackgrounds.h"
#include "artkit/Png.h"

namespace characters {

namespace {

using jigsy::character::CharacterPuzzle;
namespace fs = std::filesystem;

// A missing key gives an empty list, which makes the name lists in a sheet optional.
std::vector<std::string> names(const nlohmann::json& data, const char* key) {
    std::vector<std::string> list;
    if (data.contains(key))
        for (const auto& name : data.at(key))
            list.push_back(name.get<std::string>());
    return list;
}

// Frames name their shared poses; a misspelt pose fails with the frame that asks for it.
std::vector<EditedFrame> parseFrames(const nlohmann::json& data) {
    // Poses are looked up only in the object passed in, so a prop sees the poses of its own entry
    // and not those at the top of the sheet.
    std::map<std::string, SvgEdit> poses;
    if (data.contains("poses"))
        for (const auto& [name, pose] : data.at("poses").items())
            poses.emplace(name, SvgEdit::parse(pose));
    std::vector<EditedFrame> frames;
    if (!data.contains("frames")) return frames;
    for (const auto& entry : data.at("frames")) {
        EditedFrame frame{entry.at("frame").get<int>(), {}};
        if (frame.number < 0) throw std::runtime_error("a frame number is never negative");
        for (const std::string& pose : names(entry, "poses")) {
            const auto found = poses.find(pose);
            if (found == poses.end())
                throw std::runtime_error("frame " + std::to_string(frame.number) + ": no pose " +
                                         pose);
            frame.edits.push_back(found->second);
        }
        // The frame's own edit goes last, after its poses in the order listed, so it can override
        // an attribute that a pose has set.
        frame.edits.push_back(SvgEdit::parse(entry));
        frames.push_back(std::move(frame));
    }
    return frames;
}

artkit::Raster drawFrame(const artkit::SvgDocument& source, const EditedFrame& frame, int width,
                         int height) {
    // Edits change the document, so each frame works on a fresh copy; otherwise one frame's
    // changes would carry over into the next.
    artkit::SvgDocument document = source;
    for (const SvgEdit& edit : frame.edits)
        edit.applyTo(document);
    return artkit::renderSvg(document.text(), width, height);
}

// Pixels on the outermost ring of a picture that show something.
int edgePixels(const artkit::Raster& picture) {
    int count = 0;
    const auto seen = [&](int x, int y) { count += picture.alpha(x, y) > 24 ? 1 : 0; };
    for (int x = 0; x < picture.width(); ++x) {
        seen(x, 0);
        seen(x, picture.height() - 1);
    }
    // The rows above already counted the corners, so the columns leave out the first and last row:
    // a 4 x 3 picture has 8 pixels in its rows and 2 more here, 10 in all.
    for (int y = 1; y + 1 < picture.height(); ++y) {
        seen(0, y);
        seen(picture.width() - 1, y);
    }
    return count;
}

// Each search starts again from the beginning, so value must not contain field or the loop would
// not end. The frame numbers put in for {k} are plain digits and meet this.
std::string replaced(std::string text, const std::string& field, const std::string& value) {
    for (std::size_t at = text.find(field); at != std::string::npos; at = text.find(field))
        text.replace(at, field.size(), value);
    return text;
}

// The screens' windows of a full-screen picture drawn at 1136 x 768 (see assets/README.md).
struct DeviceWindow {
    const char* prefix;
    artkit::SvgBox window;
};
// Each window is centred in the 1136 x 768 picture: 56 + 1024 + 56 = 1136 across for the first, 64
// + 640 + 64 = 768 down for the second.
constexpr DeviceWindow kDeviceWindows[] = {
    {"ipad", {56, 0, 1024, 768}}, {"iphone5", {0, 64, 1136, 640}}, {"iphone", {88, 64, 960, 640}}};

// Per-device props are drawn once per window and return early, so their frames are not used;
// overScene matters only there. Other props are drawn at the size of their own view box, once as
// they stand or once per frame. Each written path is appended to files.
void drawProp(const FinaleProp& prop, const fs::path& sourceFolder, const std::string& sceneTheme,
              const fs::path& out, std::vector<fs::path>& files) {
    const artkit::SvgDocument source = artkit::SvgDocument::load(sourceFolder / prop.source);
    const auto write = [&](const artkit::Raster& picture, const std::string& name) {
        artkit::writePng(picture, out / name);
        files.push_back(out / name);
    };
    if (prop.perDevice) {
        for (const DeviceWindow& device : kDeviceWindows) {
            const int width = static_cast<int>(device.window.width);
            const int height = static_cast<int>(device.window.height);
            artkit::SvgDocument document = source;
            document.setViewBox(device.window);
            // The scene is painted at the window's own size rather than cropped from a larger one,
            // and the prop is laid over it.
            artkit::Raster picture =
                prop.overScene
                    ? artkit::renderSvg(backgroundSvg(sceneTheme, width, height), width, height)
                    : artkit::Raster(width, height);
            artkit::drawOver(picture, artkit::renderSvg(document.text(), width, height), 0, 0);
            write(picture, std::string(device.prefix) + "_" + prop.output);
        }
        return;
    }
    const artkit::SvgBox box = source.viewBox();
    const int width = static_cast<int>(box.width), height = static_cast<int>(box.height);
    if (prop.frames.empty()) {
        write(artkit::renderSvg(source.text(), width, height), prop.output);
        return;
    }
    // The output name needs {k} when there are several frames: "ball_{k}.png" gives ball_2.png and
    // ball_3.png, while a name without it would have each frame overwrite the one before.
    for (const EditedFrame& frame : prop.frames)
        write(drawFrame(source, frame, width, height),
              replaced(prop.output, "{k}", std::to_string(frame.number)));
}

}  // namespace

SvgEdit SvgEdit::parse(const nlohmann::json& data) {
    // "frame" and "poses" are read by parseFrames, not here, but a frame's entry is passed in
    // whole, so they must be accepted. Any other key is refused, so that a misspelt one fails
    // instead of being ignored.
    static const char* const kKeys[] = {"frame", "poses", "show", "hide", "transform", "set"};
    for (const auto& [key, value] : data.items())
        if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys))
            throw std::runtime_error("unknown field " + key);
    SvgEdit edit;
    edit.show = names(data, "show");
    edit.hide = names(data, "hide");
    if (data.contains("transform"))
        for (const auto& [id, transform] : data.at("transform").items())
            edit.transforms.emplace_back(id, transform.get<std::string>());
    if (data.contains("set"))
        for (const auto& [id, attributes] : data.at("set").items())
            for (const auto& [name, value] : attributes.items())
                edit.attributes.push_back({id, {name, value.get<std::string>()}});
    return edit;
}

// The order is fixed whatever the sheet's own order: an id listed under both show and hide gets
// the hide call last, and attributes are set after transforms are added.
void SvgEdit::applyTo(artkit::SvgDocument& document) const {
    for (const std::string& id : show)
        document.show(id);
    for (const std::string& id : hide)
        document.hide(id);
    for (const auto& [id, transform] : transforms)
        document.addTransform(id, transform);
    for (const auto& [id, attribute] : attributes)
        document.setAttribute(id, attribute.first, attribute.second);
}

FinaleSheet FinaleSheet::load(const fs::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    // Parse errors, missing keys and unknown poses are all rethrown with the sheet's path in
    // front; the open failure above already names it and stays outside.
    try {
        const nlohmann::json data = nlohmann::json::parse(in);
        FinaleSheet sheet;
        sheet.frames = parseFrames(data);
        if (data.contains("props"))
            for (const auto& entry : data.at("props"))
                sheet.props.push_back({entry.at("output").get<std::string>(),
                                       entry.at("source").get<std::string>(), parseFrames(entry),
                                       entry.value("devices", false), entry.value("scene", false)});
        return sheet;
    } catch (const std::exception& error) {
        throw std::runtime_error(path.string() + ": " + error.what());
    }
}

// A character without a finale is normal, so no match gives an empty path instead of an exception;
// drawFinale then returns no files.
fs::path finaleSheetPath(const fs::path& folder, int number) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02d-", number);
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(".frames.json")) return entry.path();
    }
    return {};
}

// The puzzle number is not padded here, unlike in the source names: puzzle 7 with the pattern
// "cat" and frame 3 gives 2_puzzle7_cat_3.png.
std::string finaleFrameImage(const CharacterPuzzle& puzzle, int frame) {
    return "2_puzzle" + std::to_string(puzzle.number) + "_" + std::string(puzzle.namePattern) +
           "_" + std::to_string(frame) + ".png";
}

std::vector<fs::path> drawFinale(const CharacterPuzzle& puzzle, const fs::path& sourceFolder,
                                 const std::string& characterSvgText, const std::string& sceneTheme,
                                 const fs::path& out, std::vector<fs::path>& sources) {
    const fs::path sheetPath = finaleSheetPath(sourceFolder, puzzle.number);
    if (sheetPath.empty()) return {};
    // Sources are recorded before they are read, so the caller's list already holds the sheet or
    // prop file when loading or drawing it throws.
    sources.push_back(sheetPath);
    const FinaleSheet sheet = FinaleSheet::load(sheetPath);

    const artkit::SvgDocument character = artkit::SvgDocument::parse(characterSvgText);
    const artkit::SvgBox box = character.viewBox();
    const int width = static_cast<int>(box.width), height = static_cast<int>(box.height);
    // The unedited picture sets the baseline, because a character may touch the edge by design;
    // only what an edit adds counts against a frame.
    const int pictureEdge = edgePixels(artkit::renderSvg(characterSvgText, width, height));
    std::vector<fs::path> files;
    for (const EditedFrame& frame : sheet.frames) {
        const std::string name = finaleFrameImage(puzzle, frame.number);
        // Frame 1 is the full-colour picture the pieces are cut from: never redrawn.
        if (frame.number <= 1) throw std::runtime_error(name + " is the character's picture");
        artkit::Raster picture;
        try {
            picture = drawFrame(character, frame, width, height);
        } catch (const std::exception& error) {
            throw std::runtime_error(name + ": " + error.what());
        }
        // A little slack for antialiasing where the picture itself touches its edge.
        if (edgePixels(picture) > pictureEdge + 12)
            throw std::runtime_error(name + " is cut by the picture's edge (" +
                                     std::to_string(edgePixels(picture)) + " edge pixels, " +
                                     std::to_string(pictureEdge) + " in the picture)");
        artkit::writePng(picture, out / name);
        files.push_back(out / name);
    }
    for (const FinaleProp& prop : sheet.props) {
        sources.push_back(sourceFolder / prop.source);
        try {
            drawProp(prop, sourceFolder, sceneTheme, out, files);
        } catch (const std::exception& error) {
            throw std::runtime_error(prop.output + ": " + error.what());
        }
    }
    return files;
}

}  // namespace characters
