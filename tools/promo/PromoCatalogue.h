#pragma once

#include <optional>
#include <string>
#include <vector>

// A promotion catalogue as its author describes it in a plain text file, and the folder a
// web server serves it from: the promotion document "backend" and the pictures in images/.
namespace promo_tool {

// A picture of the catalogue: a local file to publish, an address used as it is, or the
// literal "default" (the game keeps the picture it ships with).
struct Picture {
    std::string value;
    bool isLocalFile() const;
};

struct App {
    int appId = 0;
    std::optional<Picture> icon;
    std::optional<Picture> popupIcon;
    std::optional<Picture> splash;
    std::optional<std::string> store;
};

struct Catalogue {
    int version = 0;
    std::string baseUrl;  // where the folder is served, e.g. http://127.0.0.1:8000
    std::optional<Picture> title;
    bool newAppSplash = false;
    std::optional<std::vector<int>> rotate;
    std::optional<std::vector<int>> popup;
    std::vector<App> apps;
};

struct ParseResult {
    std::optional<Catalogue> catalogue;
    std::string error;  // "line 3: ..." when the text cannot be read
};

// Reads a description: one setting a line, "#" starts a comment. See README.md.
ParseResult parseDescription(const std::string& text);

// Writes `folder`/backend and copies the local pictures (resolved against `pictureFolder`)
// into `folder`/images under names of its own. False with a message on failure.
bool writeCatalogueFolder(const Catalogue& catalogue, const std::string& pictureFolder,
                          const std::string& folder, std::string& error);

// The promotion document of a catalogue, with the published pictures' addresses.
std::string promotionDocument(const Catalogue& catalogue);

}  // namespace promo_tool
