#pragma once

#include <filesystem>
#include <string>

#include <pugixml.hpp>

#include "artkit/Raster.h"

namespace artkit {

// Rectangle in an SVG document's user units.
struct SvgBox {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// An editable SVG document. Elements are addressed by their id; every edit throws
// std::runtime_error naming the id when no element has it, so a typo in a recipe fails loudly.
class SvgDocument {
public:
    static SvgDocument load(const std::filesystem::path& path);
    static SvgDocument parse(const std::string& text);

    SvgDocument(const SvgDocument& other);
    SvgDocument& operator=(const SvgDocument& other);

    bool has(const std::string& id) const;
    pugi::xml_node element(const std::string& id) const;

    void setAttribute(const std::string& id, const std::string& name, const std::string& value);
    // Replaces the element's text content (for <text> and <tspan>).
    void setText(const std::string& id, const std::string& text);
    void hide(const std::string& id);
    void show(const std::string& id);
    // Applies `transform` on top of the element's own transform (the new one acts last).
    void addTransform(const std::string& id, const std::string& transform);

    // The root's viewBox (or its width and height when it has none).
    SvgBox viewBox() const;
    void setViewBox(const SvgBox& box);

    std::string text() const;

private:
    SvgDocument() = default;
    pugi::xml_document document_;
};

// Renders a whole SVG document into a picture of the given pixel size (the document's
// viewBox is fitted to that size, keeping its aspect ratio as the document asks).
Raster renderSvg(const std::string& svgText, int width, int height);

// Renders only one element (with its ancestors' transforms) at the document's placement.
Raster renderSvgElement(const std::string& svgText, const std::string& id, int width, int height);

// Ink bounds of an element in the document's user units (empty box for an element that
// draws nothing).
SvgBox svgElementBounds(const std::string& svgText, const std::string& id);

}  // namespace artkit
