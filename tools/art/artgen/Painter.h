#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "artkit/Raster.h"
#include "artkit/Svg.h"

namespace artgen {

// What one picture params renders: the edited SVG text and the pixel size (and element) to
// render it at. Equal render keys give equal pixels, so the runner renders each key once.
struct RenderJob {
    std::string svg;
    int width = 0;
    int height = 0;
    std::string element;  // empty: the whole document

    std::string key() const;
};

struct OutputFile {
    std::string name;
    std::vector<uint8_t> png;
};

// A generated text file (coordinate tables) for the build's generated-sources folder.
struct GeneratedText {
    std::string name;
    std::string text;
};

struct PaintResult {
    std::vector<OutputFile> files;
    std::vector<GeneratedText> texts;
};

// Turns expanded picture specs (see Recipe) into pictures: applies the SVG edits, renders,
// applies the effects and cuts pieces. Safe to use from several threads at once.
class Painter {
public:
    explicit Painter(std::filesystem::path folder) : folder_(std::move(folder)) {}

    RenderJob compose(const nlohmann::json& params);
    PaintResult finish(const nlohmann::json& params, const RenderJob& job,
                       const artkit::Raster& rendered);

private:
    artkit::SvgDocument source(const std::string& name);

    std::filesystem::path folder_;
    std::mutex mutex_;
    std::map<std::string, artkit::SvgDocument> sources_;
};

// A JSON number, or a string holding one (table fields substituted into numbers are strings).
double numberOf(const nlohmann::json& value);

}  // namespace artgen
