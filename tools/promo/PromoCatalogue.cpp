/*
 * Turns a line-based description into a catalogue, and a catalogue into a JSON document with a
 * folder of PNG files. Parsing stops at the first line it cannot read and reports that line's
 * number. Writing copies the pictures first and the document last, so a picture that fails leaves
 * an existing document untouched. The addresses in the document match the copied files because
 * both are built by the same naming function, so a naming change belongs there.
 */
#include "PromoCatalogue.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace promo_tool {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDocumentName = "backend";
constexpr const char* kPictureFolder = "images";

// Searching backwards from position 0 can match only at the very start, so the rest of the text is
// not scanned.
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Splits at runs of whitespace; a blank line gives an empty list. A carriage return counts as
// whitespace too, so Windows line ends do no harm.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> result;
    for (std::string word; in >> word;)
        result.push_back(word);
    return result;
}

// The whole word must be a number. For "12x" stoi reads 12 but uses 2 of 3 characters, so the
// result is empty. Words without digits and values too large for an int make stoi throw and give
// the same result.
std::optional<int> parseInt(const std::string& word) {
    try {
        size_t used = 0;
        int value = std::stoi(word, &used);
        if (used == word.size()) return value;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

std::optional<bool> parseYesNo(const std::string& word) {
    if (word == "yes" || word == "true") return true;
    if (word == "no" || word == "false") return false;
    return std::nullopt;
}

// The name a published picture gets: from its role and app, never from the description.
std::string publishedName(const std::string& role, std::optional<int> appId) {
    // Role "icon" with app 7 gives "images/icon-7.png"; the title has no app and gives
    // "images/title.png".
    std::string name = role;
    if (appId) {
        name += '-';
        name += std::to_string(*appId);
    }
    return std::string(kPictureFolder) + "/" + name + ".png";
}

std::string addressOf(const Catalogue& catalogue, const Picture& picture, const std::string& role,
                      std::optional<int> appId) {
    // Web addresses and the word "default" go into the document unchanged.
    if (!picture.isLocalFile()) return picture.value;
    // Trailing slashes are dropped so that exactly one slash joins the base and the picture's
    // name.
    std::string base = catalogue.baseUrl;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + "/" + publishedName(role, appId);
}

bool isPng(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char magic[8] = {};
    in.read(magic, sizeof magic);
    // The stream is false for a missing file or one shorter than eight bytes. Only the PNG
    // signature is compared; the picture itself is not decoded.
    return in && std::string(magic, sizeof magic) == "\x89PNG\r\n\x1a\n";
}

}  // namespace

bool Picture::isLocalFile() const {
    return value != "default" && !startsWith(value, "http://") && !startsWith(value, "https://");
}

ParseResult parseDescription(const std::string& text) {
    Catalogue catalogue;
    std::istringstream in(text);
    int lineNumber = 0;
    // Captures the line number by reference, so a message names the line being read when it is
    // called.
    auto fail = [&](const std::string& message) {
        return ParseResult{std::nullopt, "line " + std::to_string(lineNumber) + ": " + message};
    };
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        // Without a '#' find returns npos and substr keeps the whole line. A '#' inside a value
        // also starts a comment, so an address with a fragment is cut there.
        line = line.substr(0, line.find('#'));
        std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        const std::string& key = w[0];
        const bool oneValue = w.size() == 2;
        // Looked up again for each line, because adding an app can move the vector's elements and
        // leave an older pointer dangling.
        App* app = catalogue.apps.empty() ? nullptr : &catalogue.apps.back();
        // A known key with a wrong number of words or an unreadable value matches no branch and
        // ends in the final error.
        if (key == "version" && oneValue && parseInt(w[1])) {
            catalogue.version = *parseInt(w[1]);
        } else if (key == "base-url" && oneValue) {
            catalogue.baseUrl = w[1];
        } else if (key == "title" && oneValue) {
            catalogue.title = Picture{w[1]};
        } else if (key == "new-app-splash" && oneValue && parseYesNo(w[1])) {
            catalogue.newAppSplash = *parseYesNo(w[1]);
        } else if (key == "rotate" || key == "popup") {
            // A line with no ids stores an empty list, which is not the same as no line: the
            // document then holds an empty array instead of leaving the key out. A repeated line
            // replaces the earlier list.
            std::vector<int> ids;
            for (size_t i = 1; i < w.size(); ++i) {
                auto id = parseInt(w[i]);
                if (!id) return fail("not an app id: " + w[i]);
                ids.push_back(*id);
            }
            (key == "rotate" ? catalogue.rotate : catalogue.popup) = ids;
        } else if (key == "app" && oneValue && parseInt(w[1])) {
            // The picture and store lines that follow belong to this app until the next app line.
            catalogue.apps.push_back(App{*parseInt(w[1]), {}, {}, {}, {}});
        } else if ((key == "icon" || key == "popup-icon" || key == "splash" || key == "store") &&
                   oneValue) {
            if (!app) return fail(key + " before the first app line");
            if (key == "icon") app->icon = Picture{w[1]};
            if (key == "popup-icon") app->popupIcon = Picture{w[1]};
            if (key == "splash") app->splash = Picture{w[1]};
            if (key == "store") app->store = w[1];
        } else {
            return fail("cannot read \"" + line + "\"");
        }
    }
    return ParseResult{catalogue, {}};
}

// Optional settings that were not given leave their keys out of the document.
std::string promotionDocument(const Catalogue& catalogue) {
    nlohmann::json document = nlohmann::json::object();
    document["version"] = catalogue.version;
    document["displayNewAppSplash"] = catalogue.newAppSplash;
    if (catalogue.title)
        document["popupListTitleURL"] = addressOf(catalogue, *catalogue.title, "title", {});
    if (catalogue.rotate) document["appIdsToRotateOnStartPage"] = *catalogue.rotate;
    if (catalogue.popup) document["appIdsToShowInPopupListInOrder"] = *catalogue.popup;
    // Created as an array so that a catalogue without apps gives [] and not null.
    nlohmann::json apps = nlohmann::json::array();
    for (const App& app : catalogue.apps) {
        nlohmann::json entry = {{"appId", app.appId}};
        if (app.icon) entry["appIconURL"] = addressOf(catalogue, *app.icon, "icon", app.appId);
        if (app.popupIcon)
            entry["appIconInPopupURL"] =
                addressOf(catalogue, *app.popupIcon, "popup-icon", app.appId);
        if (app.splash)
            entry["splashPromotionURL"] = addressOf(catalogue, *app.splash, "splash", app.appId);
        if (app.store) entry["appstoreURL"] = *app.store;
        apps.push_back(entry);
    }
    document["appsPopupList"] = apps;
    // Plain ASCII, so it reads the same whatever charset a server declares.
    return document.dump(2, ' ', true) + "\n";
}

// Files already in the folder are overwritten when names match, but others stay, including
// pictures from an earlier run that the catalogue no longer uses.
bool writeCatalogueFolder(const Catalogue& catalogue, const std::string& pictureFolder,
                          const std::string& folder, std::string& error) {
    std::error_code ec;
    fs::create_directories(fs::path(folder) / kPictureFolder, ec);
    if (ec) {
        error = "cannot make " + folder + ": " + ec.message();
        return false;
    }
    auto publish = [&](const std::optional<Picture>& picture, const std::string& role,
                       std::optional<int> appId) {
        // An absent picture, an address or "default" needs no copy and counts as success.
        if (!picture || !picture->isLocalFile()) return true;
        // An absolute picture path replaces the picture folder when joined; a relative one is
        // looked up inside it.
        const fs::path source = fs::path(pictureFolder) / picture->value;
        if (!isPng(source)) {
            error = source.string() + " is not a PNG picture";
            return false;
        }
        fs::copy_file(source, fs::path(folder) / publishedName(role, appId),
                      fs::copy_options::overwrite_existing, ec);
        if (ec) error = "cannot copy " + source.string() + ": " + ec.message();
        return !ec;
    };
    if (!publish(catalogue.title, "title", {})) return false;
    for (const App& app : catalogue.apps) {
        // Stops at the first failure, so the error text describes that picture.
        if (!publish(app.icon, "icon", app.appId) ||
            !publish(app.popupIcon, "popup-icon", app.appId) ||
            !publish(app.splash, "splash", app.appId))
            return false;
    }
    // Binary mode keeps the line ends as they are on every platform.
    std::ofstream out(fs::path(folder) / kDocumentName, std::ios::binary | std::ios::trunc);
    out << promotionDocument(catalogue);
    if (!out) {
        error = "cannot write the promotion document in " + folder;
        return false;
    }
    return true;
}

}  // namespace promo_tool
