#include "artkit/Table.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace artkit {

std::string CoordinateTable::json() const {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const Row& row : rows_) {
        rows.push_back({{"name", row.name},
                        {"x", row.x},
                        {"y", row.y},
                        {"width", row.width},
                        {"height", row.height}});
    }
    return rows.dump(2) + "\n";
}

std::string CoordinateTable::cppHeader(const std::string& ns, const std::string& rowType,
                                       const std::string& arrayName) const {
    std::ostringstream out;
    out << "// Generated with the artwork by artgen; do not edit.\n#pragma once\n\nnamespace " << ns
        << " {\n\n#ifndef ARTGEN_ROW_TYPE_" << rowType << "\n#define ARTGEN_ROW_TYPE_" << rowType
        << "\nstruct " << rowType
        << " {\n    const char* name;\n    double x;\n    double y;\n    double width;\n"
           "    double height;\n};\n#endif\n\ninline constexpr "
        << rowType << ' ' << arrayName << "[] = {\n";
    for (const Row& row : rows_) {
        out << "    {" << nlohmann::json(row.name).dump() << ", " << row.x << ", " << row.y << ", "
            << row.width << ", " << row.height << "},\n";
    }
    out << "};\n\n}  // namespace " << ns << "\n";
    return out.str();
}

void writeTextIfChanged(const std::filesystem::path& path, const std::string& text) {
    {
        std::ifstream existing(path, std::ios::binary);
        if (existing) {
            std::ostringstream content;
            content << existing.rdbuf();
            if (content.str() == text) return;
        }
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace artkit
