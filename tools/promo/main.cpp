// promo_catalogue: writes a promotion catalogue that any static web server can serve.
//
//   promo_catalogue [--base-url URL] [--pictures DIR] DESCRIPTION OUTPUT_FOLDER
//
// The description's pictures are read from DIR (default: the description's folder); the
// base URL (or the description's "base-url" line) is where OUTPUT_FOLDER will be served.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PromoCatalogue.h"

namespace {

// Exit code 2 stands for a wrong command line or description, 1 for files that cannot be read,
// used or written.
int usage() {
    std::fputs(
        "usage: promo_catalogue [--base-url URL] [--pictures DIR] DESCRIPTION OUTPUT_FOLDER\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string baseUrl;
    std::string pictures;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        // Options may stand before, between or after the two paths. One given last without a value
        // fails the size check and falls through to the usage message.
        if ((args[i] == "--base-url" || args[i] == "--pictures") && i + 1 < args.size()) {
            std::string& setting = args[i] == "--base-url" ? baseUrl : pictures;
            // Steps over the value, so the loop does not read it again as a path or an option.
            setting = args[++i];
        } else if (args[i].rfind("--", 0) == 0)
            return usage();
        else
            positional.push_back(args[i]);
    }
    if (positional.size() != 2) return usage();

    std::ifstream in(positional[0]);
    if (!in) {
        std::fprintf(stderr, "promo_catalogue: cannot read %s\n", positional[0].c_str());
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    promo_tool::ParseResult parsed = promo_tool::parseDescription(text.str());
    if (!parsed.catalogue) {
        std::fprintf(stderr, "promo_catalogue: %s: %s\n", positional[0].c_str(),
                     parsed.error.c_str());
        return 2;
    }
    // Done after parsing so that the command line wins over the description's own base-url line.
    if (!baseUrl.empty()) parsed.catalogue->baseUrl = baseUrl;
    if (parsed.catalogue->baseUrl.empty()) {
        std::fputs("promo_catalogue: no base URL (--base-url or a base-url line)\n", stderr);
        return 2;
    }
    // An empty --pictures value counts as not given.
    std::filesystem::path pictureFolder = pictures.empty()
                                              ? std::filesystem::path(positional[0]).parent_path()
                                              : std::filesystem::path(pictures);
    // A description named without a folder, such as "promo.txt", has an empty parent path; its
    // pictures are then looked for in the current directory.
    if (pictureFolder.empty()) pictureFolder = std::filesystem::current_path();
    std::string error;
    if (!promo_tool::writeCatalogueFolder(*parsed.catalogue, pictureFolder.string(), positional[1],
                                          error)) {
        std::fprintf(stderr, "promo_catalogue: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
