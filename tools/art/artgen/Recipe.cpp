/*
 * Turns a recipe's JSON into a flat list of picture params with the placeholders filled in.
 * Loading reads the tables first, the included files' before the recipe's own, because expanding a
 * picture looks its tables up by name. Each picture is then copied once per combined row of its
 * tables, and the row's text replaces the placeholders in its strings and keys. Along the way the
 * load gathers the paths it read or will need, which the runner writes out as build dependencies.
 */
#include "Recipe.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace artgen {

namespace {

nlohmann::json readJson(const std::filesystem::path& path) {
    std::ifstream file(path);
    if (!file) throw std::runtime_error("cannot read " + path.string());
    // With exceptions turned off, a syntax error gives a discarded value instead of a throw, so
    // the error below can name the file.
    nlohmann::json value = nlohmann::json::parse(file, nullptr, false);
    if (value.is_discarded()) throw std::runtime_error(path.string() + ": not valid JSON");
    return value;
}

std::string valueText(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    // Integers must be tested before the general number case, which also accepts them.
    if (value.is_number_integer()) return std::to_string(value.get<long long>());
    if (value.is_number()) {
        // A stream prints 0.5 as "0.5", where std::to_string would give "0.500000" and put the
        // zeros into names. It keeps six significant digits.
        std::ostringstream out;
        out << value.get<double>();
        return out.str();
    }
    throw std::runtime_error("table values must be strings or numbers, not " + value.dump());
}

}  // namespace

// Copies the text between placeholders and looks up each key. With lang = de, "icon_{lang}.png"
// has its braces at 5 and 10, so the result grows from "icon_" to "icon_de", and the scan resumes
// at 11 for ".png". Inserted values are not scanned again, so a value holding braces stays as it
// is.
std::string substitute(const std::string& text, const Row& row) {
    std::string result;
    std::size_t position = 0;
    while (true) {
        const std::size_t open = text.find('{', position);
        if (open == std::string::npos) break;
        const std::size_t close = text.find('}', open);
        if (close == std::string::npos) throw std::runtime_error("unclosed { in \"" + text + "\"");
        const std::string key = text.substr(open + 1, close - open - 1);
        const auto found = row.find(key);
        if (found == row.end()) {
            throw std::runtime_error("no field \"" + key + "\" for \"" + text + "\"");
        }
        result += text.substr(position, open - position);
        result += found->second;
        position = close + 1;
    }
    return result + text.substr(position);
}

// Rebuilds the value recursively. Numbers, booleans and null pass through unchanged, and a string
// stays a string even when its placeholder becomes a number, which is why numeric params may
// arrive as text.
nlohmann::json substituteAll(const nlohmann::json& value, const Row& row) {
    if (value.is_string()) return substitute(value.get<std::string>(), row);
    if (value.is_array()) {
        nlohmann::json result = nlohmann::json::array();
        for (const auto& item : value)
            result.push_back(substituteAll(item, row));
        return result;
    }
    if (value.is_object()) {
        nlohmann::json result = nlohmann::json::object();
        for (const auto& [key, item] : value.items()) {
            result[substitute(key, row)] = substituteAll(item, row);
        }
        return result;
    }
    return value;
}

Recipe Recipe::load(const std::filesystem::path& path) {
    Recipe recipe;
    recipe.folder_ = path.parent_path();
    recipe.inputs_.push_back(path);
    const nlohmann::json root = readJson(path);
    // Include paths are relative to the recipe's folder. Only the "tables" of an included file are
    // used, so its own includes are not followed.
    for (const auto& include : root.value("include", nlohmann::json::array())) {
        const std::filesystem::path included = recipe.folder_ / include.get<std::string>();
        recipe.inputs_.push_back(included);
        recipe.readTables(readJson(included).value("tables", nlohmann::json::object()));
    }
    recipe.readTables(root.value("tables", nlohmann::json::object()));

    std::set<std::string> outputs;
    std::set<std::filesystem::path> sources;
    for (const auto& params : root.value("pictures", nlohmann::json::array())) {
        if (!params.contains("output") || !params.contains("source")) {
            throw std::runtime_error("a picture needs \"output\" and \"source\": " + params.dump());
        }
        nlohmann::json body = params;
        // "each" only steers the expansion, so it is removed before substitution and does not
        // reach the painter.
        body.erase("each");
        for (const Row& row : recipe.rowsFor(params.value("each", nlohmann::json()))) {
            nlohmann::json picture = substituteAll(body, row);
            const std::string output = picture["output"].get<std::string>();
            // Checked after substitution, so this also catches a table field missing from the
            // output name, which would make two rows write the same file.
            if (!outputs.insert(output).second) {
                throw std::runtime_error("two pictures write " + output);
            }
            sources.insert(recipe.folder_ / picture["source"].get<std::string>());
            recipe.pictures_.push_back(std::move(picture));
        }
    }
    // The set has already dropped repeated sources and sorted them, so the input list has a stable
    // order.
    recipe.inputs_.insert(recipe.inputs_.end(), sources.begin(), sources.end());
    return recipe;
}

void Recipe::readTables(const nlohmann::json& tables) {
    for (const auto& [name, table] : tables.items()) {
        std::vector<Row> rows;
        // Both ends count: [1, 3] gives rows 1, 2 and 3. A last value below the first gives no
        // rows, and so no pictures.
        if (table.is_object() && table.contains("range")) {
            // {"range": [first, last], "key": "n"}: one row per whole number.
            const int first = table["range"].at(0), last = table["range"].at(1);
            const std::string key = table.value("key", "n");
            for (int n = first; n <= last; ++n)
                rows.push_back({{key, std::to_string(n)}});
        } else if (table.is_array()) {
            for (const auto& item : table) {
                Row row;
                for (const auto& [key, value] : item.items())
                    row[key] = valueText(value);
                rows.push_back(std::move(row));
            }
        } else {
            throw std::runtime_error("table " + name + " must be a list of rows or a range");
        }
        // Replaces a whole table of the same name rather than adding rows to it, so the table read
        // last wins.
        tables_[name] = std::move(rows);
    }
}

std::vector<Row> Recipe::rowsFor(const nlohmann::json& each) const {
    std::vector<std::string> names;
    if (each.is_string()) names.push_back(each.get<std::string>());
    if (each.is_array()) {
        for (const auto& name : each)
            names.push_back(name.get<std::string>());
    }
    // One empty row is the neutral start of the product: a picture without "each" still expands
    // once, whereas an empty list would yield nothing. Tables of 2 and 3 rows give 6 rows, the
    // last named table varying fastest.
    std::vector<Row> rows{Row{}};
    for (const std::string& name : names) {
        const auto table = tables_.find(name);
        if (table == tables_.end()) throw std::runtime_error("no table named " + name);
        std::vector<Row> combined;
        for (const Row& left : rows) {
            for (const Row& right : table->second) {
                Row row = left;
                for (const auto& [key, value] : right) {
                    // emplace leaves an existing field alone and reports it, so a clash between
                    // tables stops the load instead of one value silently winning.
                    if (!row.emplace(key, value).second) {
                        throw std::runtime_error("field " + key + " is in more than one table of " +
                                                 each.dump());
                    }
                }
                combined.push_back(std::move(row));
            }
        }
        rows = std::move(combined);
    }
    return rows;
}

}  // namespace artgen
