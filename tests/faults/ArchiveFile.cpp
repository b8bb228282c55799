/*
 * Decodes an archive in steps, giving nullopt at the first that fails; the version lookup builds
 * on that result.
 */
#include "ArchiveFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace faults {

std::optional<nlohmann::json> readArchiveValues(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    // "JKAR", a version byte, then the root object as CBOR.
    const std::string marker = "JKAR";
    // The size is tested first because std::equal would read past the end of a shorter file. The
    // fifth byte must exist but its value is not compared.
    if (bytes.size() < 5 || !std::equal(marker.begin(), marker.end(), bytes.begin()))
        return std::nullopt;
    // `true` demands that the CBOR fill the rest of the file; `false` makes a parse error a
    // discarded value instead of an exception.
    auto root = nlohmann::json::from_cbor(bytes.begin() + 5, bytes.end(), true, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("$values") ||
        !root["$values"].is_object())
        return std::nullopt;
    return root["$values"];
}

std::optional<int> archiveVersion(const std::string& path) {
    auto values = readArchiveValues(path);
    // A missing "version" becomes null through operator[] and fails the integer test.
    if (!values || !(*values)["version"].is_number_integer()) return std::nullopt;
    return (*values)["version"].get<int>();
}

std::vector<std::string> temporaryFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp-") != std::string::npos) names.push_back(name);
    }
    return names;
}

}  // namespace faults
