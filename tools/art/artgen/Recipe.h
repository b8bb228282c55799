#pragma once

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace artgen {

using Row = std::map<std::string, std::string>;

// Replaces every "{key}" in `text` by the row's value; throws std::runtime_error for a key
// the row does not have, so a misspelt field fails the build instead of naming a file wrong.
std::string substitute(const std::string& text, const Row& row);

// Substitutes into every string of a JSON value (object keys included).
nlohmann::json substituteAll(const nlohmann::json& value, const Row& row);

// A recipe file: named tables of rows, and pictures to draw from SVG sources, each picture
// params expanded once per row of the tables its "each" names (all combinations when it names
// several). assets/README.md describes the fields.
class Recipe {
public:
    static Recipe load(const std::filesystem::path& path);

    // One picture params per output file, with every "{key}" filled in.
    const std::vector<nlohmann::json>& pictures() const { return pictures_; }
    // The recipe, its included files and every SVG source its pictures read.
    const std::vector<std::filesystem::path>& inputs() const { return inputs_; }
    const std::filesystem::path& folder() const { return folder_; }

private:
    void readTables(const nlohmann::json& tables);
    std::vector<Row> rowsFor(const nlohmann::json& each) const;

    std::filesystem::path folder_;
    std::map<std::string, std::vector<Row>> tables_;
    std::vector<nlohmann::json> pictures_;
    std::vector<std::filesystem::path> inputs_;
};

}  // namespace artgen
