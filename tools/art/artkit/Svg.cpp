/*
 * Edits SVG documents as a pugixml tree and renders or measures them with librsvg. The two sides
 * meet as text: a document is loaded, changed by element id and serialised, and each rendering
 * call parses that text into its own handle. Rendering goes through a cairo canvas straight into
 * the raster that is returned. Parse and library failures surface as runtime_error.
 */
#include "artkit/Svg.h"

#include <librsvg/rsvg.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "artkit/CairoCanvas.h"

namespace artkit {

namespace {

// An RsvgHandle is a reference-counted GObject, so it is released by dropping the reference rather
// than with delete.
struct HandleDeleter {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
using Handle = std::unique_ptr<RsvgHandle, HandleDeleter>;

// Takes ownership of the error: its message is copied before it is freed. A null error just leaves
// out the detail.
[[noreturn]] void raise(const std::string& what, GError* error) {
    std::string message = what;
    if (error) {
        message += ": ";
        message += error->message;
        g_error_free(error);
    }
    throw std::runtime_error(message);
}

Handle openHandle(const std::string& svgText) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svgText.data()),
                                                   svgText.size(), &error);
    if (!handle) raise("cannot read SVG", error);
    return Handle(handle);
}

// librsvg addresses elements in the form "#id", while the rest of this code passes bare ids.
std::string elementRef(const std::string& id) {
    return "#" + id;
}

}  // namespace

SvgDocument SvgDocument::load(const std::filesystem::path& path) {
    SvgDocument document;
    // The extra flag keeps whitespace that is an element's sole content, such as a tspan holding
    // one space; the default parse drops it.
    const pugi::xml_parse_result result = document.document_.load_file(
        path.c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!result) {
        throw std::runtime_error(path.string() + ": " + result.description() + " at offset " +
                                 std::to_string(result.offset));
    }
    return document;
}

SvgDocument SvgDocument::parse(const std::string& text) {
    SvgDocument document;
    const pugi::xml_parse_result result = document.document_.load_string(text.c_str());
    if (!result) throw std::runtime_error(std::string("SVG text: ") + result.description());
    return document;
}

SvgDocument::SvgDocument(const SvgDocument& other) {
    // A pugixml document cannot be copied by construction, so reset clones the whole tree. Nodes
    // obtained from one document do not refer to its copy.
    document_.reset(other.document_);
}

SvgDocument& SvgDocument::operator=(const SvgDocument& other) {
    // The self check matters because reset clears the tree before it copies, which would leave a
    // self-assigned document empty.
    if (this != &other) document_.reset(other.document_);
    return *this;
}

bool SvgDocument::has(const std::string& id) const {
    return document_.find_node([&](pugi::xml_node node) {
        return node.type() == pugi::node_element && id == node.attribute("id").value();
    });
}

pugi::xml_node SvgDocument::element(const std::string& id) const {
    // The search walks the tree in document order and stops at the first match, so with duplicate
    // ids the first element is the one edited.
    const pugi::xml_node node = document_.find_node([&](pugi::xml_node candidate) {
        return candidate.type() == pugi::node_element && id == candidate.attribute("id").value();
    });
    if (!node) throw std::runtime_error("no SVG element with id \"" + id + "\"");
    return node;
}

void SvgDocument::setAttribute(const std::string& id, const std::string& name,
                               const std::string& value) {
    pugi::xml_node node = element(id);
    pugi::xml_attribute attribute = node.attribute(name.c_str());
    if (!attribute) attribute = node.append_attribute(name.c_str());
    attribute.set_value(value.c_str());
}

void SvgDocument::setText(const std::string& id, const std::string& text) {
    pugi::xml_node node = element(id);
    // Removes nested elements such as tspans along with the text, so their styling and positions
    // go too.
    while (node.first_child())
        node.remove_child(node.first_child());
    node.append_child(pugi::node_pcdata).set_value(text.c_str());
}

void SvgDocument::hide(const std::string& id) {
    setAttribute(id, "display", "none");
}

void SvgDocument::show(const std::string& id) {
    // Overwrites the value that hide sets. A display property in the element's style would still
    // win, since CSS outranks presentation attributes.
    setAttribute(id, "display", "inline");
}

void SvgDocument::addTransform(const std::string& id, const std::string& transform) {
    pugi::xml_node node = element(id);
    const std::string existing = node.attribute("transform").value();
    // The leftmost transform is the outermost, so the new one acts in the parent's coordinates,
    // after the existing ones. Adding "translate(10 0)" to "scale(2)" moves the element by 10
    // parent units, not 20.
    setAttribute(id, "transform", existing.empty() ? transform : transform + " " + existing);
}

SvgBox SvgDocument::viewBox() const {
    const pugi::xml_node root = document_.document_element();
    SvgBox box;
    std::istringstream values(root.attribute("viewBox").value());
    // Needs four numbers separated by whitespace; if any fails to read, the box comes from width
    // and height instead.
    if (values >> box.x >> box.y >> box.width >> box.height) return box;
    // Replaces all four fields, including any the failed read had already filled. as_double takes
    // the leading number and ignores a unit, so "100mm" counts as 100; a missing attribute gives
    // 0.
    box = {0, 0, root.attribute("width").as_double(), root.attribute("height").as_double()};
    return box;
}

void SvgDocument::setViewBox(const SvgBox& box) {
    pugi::xml_node root = document_.document_element();
    std::ostringstream value;
    value << box.x << ' ' << box.y << ' ' << box.width << ' ' << box.height;
    // Width and height are set to the same size as the viewBox, so one user unit stays one pixel
    // of the document's natural size.
    const auto set = [&](const char* name, const std::string& text) {
        pugi::xml_attribute attribute = root.attribute(name);
        if (!attribute) attribute = root.append_attribute(name);
        attribute.set_value(text.c_str());
    };
    set("viewBox", value.str());
    set("width", std::to_string(box.width));
    set("height", std::to_string(box.height));
}

std::string SvgDocument::text() const {
    std::ostringstream out;
    // Raw format adds no indentation or line breaks, which could otherwise show up as spaces
    // inside text elements.
    document_.save(out, "", pugi::format_raw);
    return out.str();
}

Raster renderSvg(const std::string& svgText, int width, int height) {
    Handle handle = openHandle(svgText);
    Raster picture(width, height);
    CairoCanvas canvas(picture);
    // The viewport is in raster pixels; librsvg scales the document to fit it, following its
    // viewBox and aspect ratio rules.
    const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    GError* error = nullptr;
    if (!rsvg_handle_render_document(handle.get(), canvas.context(), &viewport, &error)) {
        raise("cannot render SVG", error);
    }
    return picture;
}

Raster renderSvgElement(const std::string& svgText, const std::string& id, int width, int height) {
    Handle handle = openHandle(svgText);
    if (!rsvg_handle_has_sub(handle.get(), elementRef(id).c_str())) {
        throw std::runtime_error("no SVG element with id \"" + id + "\"");
    }
    Raster picture(width, height);
    CairoCanvas canvas(picture);
    const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    GError* error = nullptr;
    // Draws the element where it sits in the whole document instead of enlarging it to the
    // viewport, so elements rendered at the same size line up when stacked.
    if (!rsvg_handle_render_layer(handle.get(), canvas.context(), elementRef(id).c_str(), &viewport,
                                  &error)) {
        raise("cannot render SVG element " + id, error);
    }
    return picture;
}

SvgBox svgElementBounds(const std::string& svgText, const std::string& id) {
    // The text is parsed twice: by pugixml for the viewBox and by librsvg for the geometry.
    const SvgBox box = SvgDocument::parse(svgText).viewBox();
    Handle handle = openHandle(svgText);
    if (!rsvg_handle_has_sub(handle.get(), elementRef(id).c_str())) {
        throw std::runtime_error("no SVG element with id \"" + id + "\"");
    }
    // A viewport equal to the viewBox maps user units one to one.
    const RsvgRectangle viewport{box.x, box.y, box.width, box.height};
    // The ink rectangle includes strokes and the logical one does not; the ink one is returned, in
    // user units.
    RsvgRectangle ink{}, logical{};
    GError* error = nullptr;
    if (!rsvg_handle_get_geometry_for_layer(handle.get(), elementRef(id).c_str(), &viewport, &ink,
                                            &logical, &error)) {
        raise("cannot measure SVG element " + id, error);
    }
    return {ink.x, ink.y, ink.width, ink.height};
}

}  // namespace artkit
