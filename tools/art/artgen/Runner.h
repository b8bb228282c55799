#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace artgen {

struct RunOptions {
    std::filesystem::path recipe;
    std::filesystem::path outputFolder;     // the resource folder
    std::filesystem::path generatedFolder;  // coordinate tables (empty: not written)
    std::filesystem::path stamp;            // lists the outputs; written last, on success
    std::filesystem::path depfile;          // Makefile-style inputs of the stamp (optional)
    unsigned jobs = 0;                      // worker threads (0: one per core, at most 4)
};

// Draws every picture of a recipe, rendering each distinct SVG once, with several threads.
// Returns the names of the files written into the output folder.
std::vector<std::string> runRecipe(const RunOptions& options);

}  // namespace artgen
