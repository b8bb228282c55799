// artgen: the build-time art generator.
//
//   artgen run RECIPE.json --out DIR [--generated DIR] [--stamp FILE] [--depfile FILE] [--jobs N]
//       draws every picture of a recipe into DIR
//   artgen render IN.svg OUT.png [WIDTH HEIGHT]
//       renders one SVG (at its own size unless given), to look at a drawing while making it
//   artgen compose OUT.png WIDTH HEIGHT LAYER...
//       lays pictures over each other, to preview a screen; a LAYER is FILE[@X,Y[,SCALE]]
//       with X, Y the top-left corner (default 0, 0) and SCALE a size divisor (default 1)
//   artgen contact-sheet OUT.png [--cell N] [--columns N] [--dir DIR] ITEM...
//       lays pictures on one sheet; an ITEM is a PNG file or @LIST, a file naming one PNG a
//       line (a recipe's stamp), relative to --dir

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "Runner.h"
#include "artkit/ContactSheet.h"
#include "artkit/Png.h"
#include "artkit/Svg.h"

namespace {

int usage() {
    std::fputs(
        "usage: artgen run RECIPE.json --out DIR [--generated DIR] [--stamp FILE] [--depfile FILE]"
        " [--jobs N]\n"
        "       artgen render IN.svg OUT.png [WIDTH HEIGHT]\n"
        "       artgen compose OUT.png WIDTH HEIGHT FILE[@X,Y[,SCALE]]...\n"
        "       artgen contact-sheet OUT.png [--cell N] [--columns N] [--dir DIR] ITEM...\n",
        stderr);
    return 2;
}

// Reads "--name value" options; everything else is positional.
struct Arguments {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;

    static bool parse(int argc, char** argv, Arguments& out) {
        for (int i = 2; i < argc; ++i) {
            const std::string argument = argv[i];
            if (argument.rfind("--", 0) == 0) {
                if (i + 1 >= argc) return false;
                out.options.emplace_back(argument.substr(2), argv[++i]);
            } else {
                out.positional.push_back(argument);
            }
        }
        return true;
    }

    std::string option(const std::string& name, const std::string& fallback = "") const {
        for (const auto& [key, value] : options) {
            if (key == name) return value;
        }
        return fallback;
    }
};

int runCommand(const Arguments& arguments) {
    if (arguments.positional.size() != 1 || arguments.option("out").empty()) return usage();
    artgen::RunOptions options;
    options.recipe = arguments.positional[0];
    options.outputFolder = arguments.option("out");
    options.generatedFolder = arguments.option("generated");
    options.stamp = arguments.option("stamp");
    options.depfile = arguments.option("depfile");
    options.jobs = static_cast<unsigned>(std::stoul(arguments.option("jobs", "0")));
    artgen::runRecipe(options);
    return 0;
}

int renderCommand(const Arguments& arguments) {
    const auto& args = arguments.positional;
    if (args.size() != 2 && args.size() != 4) return usage();
    const artkit::SvgDocument document = artkit::SvgDocument::load(args[0]);
    const artkit::SvgBox box = document.viewBox();
    const int width = args.size() == 4 ? std::stoi(args[2]) : static_cast<int>(box.width);
    const int height = args.size() == 4 ? std::stoi(args[3]) : static_cast<int>(box.height);
    artkit::writePng(artkit::renderSvg(document.text(), width, height), args[1]);
    return 0;
}

int composeCommand(const Arguments& arguments) {
    const auto& args = arguments.positional;
    if (args.size() < 4) return usage();
    artkit::Raster screen(std::stoi(args[1]), std::stoi(args[2]));
    for (std::size_t i = 3; i < args.size(); ++i) {
        const std::size_t at = args[i].find('@');
        const artkit::Raster layer = artkit::readPng(args[i].substr(0, at));
        double x = 0, y = 0, divisor = 1;
        if (at != std::string::npos) {
            if (std::sscanf(args[i].c_str() + at + 1, "%lf,%lf,%lf", &x, &y, &divisor) < 2) {
                return usage();
            }
        }
        artkit::drawScaled(screen, layer, x, y, layer.width() / divisor, layer.height() / divisor);
    }
    artkit::writePng(screen, args[0]);
    return 0;
}

int contactSheetCommand(const Arguments& arguments) {
    if (arguments.positional.size() < 2) return usage();
    const std::filesystem::path folder = arguments.option("dir", ".");
    std::vector<artkit::SheetEntry> entries;
    const auto addPicture = [&](const std::filesystem::path& path) {
        const std::filesystem::path full = path.is_absolute() ? path : folder / path;
        entries.push_back({full.filename().string(), artkit::readPng(full)});
    };
    for (std::size_t i = 1; i < arguments.positional.size(); ++i) {
        const std::string& item = arguments.positional[i];
        if (item.rfind('@', 0) != 0) {
            addPicture(item);
            continue;
        }
        std::ifstream list(item.substr(1));
        if (!list) throw std::runtime_error("cannot read list " + item.substr(1));
        for (std::string line; std::getline(list, line);) {
            if (!line.empty()) addPicture(line);
        }
    }
    const artkit::Raster sheet =
        artkit::contactSheet(entries, std::stoi(arguments.option("cell", "220")),
                             std::stoi(arguments.option("columns", "0")));
    artkit::writePng(sheet, arguments.positional[0]);
    std::printf("%zu pictures on %s\n", entries.size(), arguments.positional[0].c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    Arguments arguments;
    if (!Arguments::parse(argc, argv, arguments)) return usage();
    const std::string command = argv[1];
    try {
        if (command == "run") return runCommand(arguments);
        if (command == "render") return renderCommand(arguments);
        if (command == "compose") return composeCommand(arguments);
        if (command == "contact-sheet") return contactSheetCommand(arguments);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "artgen %s: %s\n", command.c_str(), error.what());
        return 1;
    }
    return usage();
}
