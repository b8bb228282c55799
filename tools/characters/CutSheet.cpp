/*
 * Locates a character's files by puzzle number and turns its cut sheet from JSON into a CutSheet.
 * Both path functions share one folder search and differ only in the suffix; the path from
 * cutSheetPath is what load expects. A missing file or a broken rule ends in an exception, so a
 * returned sheet is complete.
 */
#include "CutSheet.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace characters {

namespace {

// The suffix must begin at the name's first dot: with ".svg", 07-cat.svg passes (dot at 6, 10 - 4
// = 6) but 07-cat.old.svg does not (6 against 10). If several names match, the first one the
// directory yields wins, in no fixed order.
std::filesystem::path findSource(const std::filesystem::path& folder, int number,
                                 const std::string& suffix) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02d-", number);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(suffix) &&
            name.find('.') == name.size() - suffix.size())
            return entry.path();
    }
    throw std::runtime_error("no " + std::string(prefix) + "*" + suffix + " in " + folder.string());
}

std::array<std::array<double, 2>, 3> screenPoints(const nlohmann::json& list) {
    std::array<std::array<double, 2>, 3> points{};
    if (list.size() != 3) throw std::runtime_error("coordinates need three screens");
    for (std::size_t i = 0; i < 3; ++i)
        points[i] = {list.at(i).at(0).get<double>(), list.at(i).at(1).get<double>()};
    return points;
}

}  // namespace

CutSheet CutSheet::load(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    const nlohmann::json data = nlohmann::json::parse(in);
    CutSheet sheet;
    for (const auto& piece : data.at("pieces"))
        sheet.piecePaths.push_back(piece.get<std::string>());
    // "origins" switches hand-fixed placing on: "coordinates" is then required, and without it
    // "coordinates" is not read and both lists stay empty.
    if (data.contains("origins")) {
        for (const auto& origin : data.at("origins"))
            sheet.fixedOrigins.push_back({origin.at(0).get<int>(), origin.at(1).get<int>()});
        for (const auto& row : data.at("coordinates"))
            sheet.fixedCoordinates.push_back(
                {screenPoints(row.at("start")), screenPoints(row.at("place"))});
        // Entries are matched to pieces by index alone, so all three lists must be equally long.
        if (sheet.fixedOrigins.size() != sheet.piecePaths.size() ||
            sheet.fixedCoordinates.size() != sheet.piecePaths.size())
            throw std::runtime_error(path.string() + ": one origin and one row per piece");
    }
    sheet.overlap = data.value("overlap", 0);
    if (sheet.overlap < 0 || sheet.overlap > 8)
        throw std::runtime_error(path.string() + ": overlap is 0 to 8 pixels");
    sheet.scene = data.at("scene").get<std::string>();
    return sheet;
}

std::filesystem::path characterSvg(const std::filesystem::path& folder, int number) {
    return findSource(folder, number, ".svg");
}

std::filesystem::path cutSheetPath(const std::filesystem::path& folder, int number) {
    return findSource(folder, number, ".cut.json");
}

}  // namespace characters
