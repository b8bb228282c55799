// The art check: every character and scene board on every screen, opened through the game
// binary and read from its view-tree dump and the pictures' alpha. It prints one row per
// board and fails on a breach that open_breaches.txt does not list, and on a listed breach
// that no longer happens (so that list only shrinks).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "MaskGeometry.h"
#include "support/JigsyRun.h"

namespace {

using art_check::Mask;
using nlohmann::json;
using test_support::PngPicture;

// A piece whose largest inscribed circle has a smaller radius is a breach. Circles and strips are
// measured in picture pixels and turned into points before they are compared.
constexpr double kMinDiscRadius = 14;  // phone points
constexpr double kMinStrip = 6;        // phone points
// Measured from the box around a piece's opaque pixels, not from its frame.
constexpr double kScreenMargin = 4;    // points
// A thin part smaller than this (phone points squared) is the tip of a corner, not a strip.
constexpr double kStripTolerance = 12;
// Overlaps smaller than this (points squared) are antialiased edges touching.
constexpr double kOverlapTolerance = 4;
// Two holes whose shapes agree by more than this count as the same shape.
constexpr double kSameShape = 0.9;

// In the units of the dump's frames. It stays all zero when the dump shows no such view; a back
// button left that way has no area and so overlaps no piece.
struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
};

Rect rectOf(const json& frame) {
    return {frame[0].get<double>(), frame[1].get<double>(), frame[2].get<double>(),
            frame[3].get<double>()};
}

// Reads a file on first use and keeps it for the rest of the process. A file that cannot be read
// is kept as an empty picture, which callers recognise by its width of 0. The returned reference
// stays valid as the cache grows, because a map does not move its elements.
const PngPicture& picture(const std::string& name) {
    static std::map<std::string, PngPicture> cache;
    auto found = cache.find(name);
    if (found == cache.end()) {
        auto png = test_support::readPngFile(std::string(JIGSY_RESOURCE_DIR) + "/" + name);
        found = cache.emplace(name, png ? *png : PngPicture{}).first;
    }
    return found->second;
}

Mask alphaMask(const PngPicture& png, int threshold) {
    Mask mask{png.width, png.height, std::vector<bool>(png.rgba.size() / 4)};
    // The fourth byte of a pixel is its alpha. Callers pass 128 for the solid body and 16 to let
    // in faint pixels as well.
    for (std::size_t i = 0; i < mask.on.size(); ++i)
        mask.on[i] = png.rgba[i * 4 + 3] >= threshold;
    return mask;
}

// A picture shown in a frame, sampled on a grid of whole points of the screen.
struct Shown {
    std::string image;
    Rect frame;
    // Maps a screen point back to the picture pixel drawn there. With a 60-pixel picture shown 30
    // points wide at x = 10, screen x 25 gives (25 - 10) / 30 * 60 = pixel 30. The left and top
    // edges belong to the frame, the right and bottom ones do not, so a frame of no width returns
    // before the division.
    bool covers(double x, double y) const {
        const PngPicture& png = picture(image);
        if (png.width == 0 || x < frame.x || y < frame.y || x >= frame.x + frame.w ||
            y >= frame.y + frame.h)
            return false;
        const int px = static_cast<int>((x - frame.x) / frame.w * png.width);
        const int py = static_cast<int>((y - frame.y) / frame.h * png.height);
        // Close to the right or bottom edge the product can round up to the full size, so the
        // index is held to the last pixel.
        return png.at(std::min(px, png.width - 1), std::min(py, png.height - 1))[3] >= 128;
    }
    Rect opaqueBox() const;
};

// Finds the outermost pixels with an alpha of at least 128 and scales them to the frame, so
// transparent margins do not count as part of a piece.
Rect Shown::opaqueBox() const {
    const PngPicture& png = picture(image);
    int x0 = png.width, y0 = png.height, x1 = -1, y1 = -1;
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x)
            if (png.at(x, y)[3] >= 128) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    // x1 is still -1 when no pixel is solid. The whole frame then stands in, which also keeps an
    // unreadable picture from causing a division by 0 below.
    if (x1 < 0) return frame;
    const double kx = frame.w / png.width, ky = frame.h / png.height;
    // The last pixel counts in full, hence the + 1. Solid columns 2 to 7 of a 10-pixel picture in
    // a 20-point frame at x = 0 begin at 4 and are (7 + 1 - 2) * 2 = 12 points wide.
    return {frame.x + x0 * kx, frame.y + y0 * ky, (x1 + 1 - x0) * kx, (y1 + 1 - y0) * ky};
}

// Points (on a half-point grid) where both pictures are opaque, in points squared.
double sharedArea(const Shown& a, const Shown& b) {
    // The search is limited to where the frames meet. When they lie apart, the end is not beyond
    // the start, the loops do not run and the area is 0.
    const double x0 = std::max(a.frame.x, b.frame.x),
                 x1 = std::min(a.frame.x + a.frame.w, b.frame.x + b.frame.w);
    const double y0 = std::max(a.frame.y, b.frame.y),
                 y1 = std::min(a.frame.y + a.frame.h, b.frame.y + b.frame.h);
    double area = 0;
    // Samples the middle of each half-point cell, worth 0.5 * 0.5 = 0.25; the tolerance of 4
    // points squared is therefore 16 cells.
    for (double y = y0 + 0.25; y < y1; y += 0.5)
        for (double x = x0 + 0.25; x < x1; x += 0.5)
            if (a.covers(x, y) && b.covers(x, y)) area += 0.25;
    return area;
}

// Uses the grid step and alpha limit of sharedArea(), so that dividing one by the other gives a
// fair share of a piece.
double opaqueArea(const Shown& a) {
    double area = 0;
    for (double y = a.frame.y + 0.25; y < a.frame.y + a.frame.h; y += 0.5)
        for (double x = a.frame.x + 0.25; x < a.frame.x + a.frame.w; x += 0.5)
            if (a.covers(x, y)) area += 0.25;
    return area;
}

// What the checks need from one opened board. Breach keys number the pieces by their place in
// loose, plus 1, and the holes by their place in targets, so a changed order of views also changes
// the keys that open_breaches.txt has to list.
struct Board {
    std::string device;
    int type = 0;  // 1 character, 2 scene
    int number = 0;
    Rect screen;
    Rect backButton;
    std::vector<Shown> loose;
    std::vector<Shown> targets;  // the silhouette or the holes
    std::vector<std::string> placedPictures;
};

// Walks the tree depth first. A view that is hidden or fully transparent drops out with everything
// inside it. Frames are taken as they stand, without adding a parent's offset, so the comparisons
// rely on the dump giving them all in screen coordinates.
void collect(const json& view, Board& board) {
    if (view.value("alpha", 1.0) > 0 && !view.value("hidden", false)) {
        const std::string cls = view["class"];
        const auto found = view.find("image");
        const std::string image =
            found != view.end() && found->is_string() ? found->get<std::string>() : "";
        if (cls == "UIBackButton") board.backButton = rectOf(view["frame"]);
        if (cls == "PuzzlePiece") board.loose.push_back({image, rectOf(view["frame"])});
        if (cls == "PuzzleHole") board.targets.push_back({image, rectOf(view["frame"])});
        // On a character board the silhouette is the sprite view with tag 1; sprites with another
        // tag or without a picture are passed over.
        if (cls == "SpriteImageView" && view.value("tag", 0) == 1 && !image.empty())
            board.targets.push_back({image, rectOf(view["frame"])});
        for (const json& sub : view.value("subviews", json::array()))
            collect(sub, board);
    }
}

// Runs the game headless, waits a second, dumps the tree and quits. Type 2 and number 3 are passed
// as --open-puzzle 2:3.
Board openBoard(const std::string& device, int type, int number) {
    test_support::ScratchFolder folder;
    const std::string dump = folder.file("board.json");
    const auto run = test_support::runHeadless(
        folder, "wait 1\ndump " + dump + "\nquit\n",
        {"--device", device, "--open-puzzle", std::to_string(type) + ":" + std::to_string(number)});
    EXPECT_EQ(run.process.exitStatus, 0) << run.process.err;
    Board board{device, type, number};
    const json tree = test_support::readJsonFile(dump);
    // Without a dump the board returns with no pieces, which the calling test reports through its
    // check for loose pieces.
    if (tree.is_null()) return board;
    board.screen = rectOf(tree["root"]["frame"]);
    collect(tree["root"], board);
    return board;
}

// The full-colour picture a character's pieces are cut from: the piece name with "_1" for its
// number.
std::string fullColourOf(const std::string& pieceImage) {
    // Cuts off the four characters of the extension, then the digits at the end: a_piece12.png
    // becomes a_piece and then a_piece_1.png.
    std::string name = pieceImage.substr(0, pieceImage.size() - 4);
    while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back())))
        name.pop_back();
    return name + "_1.png";
}

std::string scenePlacedOf(const std::string& looseImage) {
    // 1_puzzleN_piece_0K.png -> 1_puzzleN_piece_K.png
    const std::size_t at = looseImage.rfind("_0");
    // Keeps the underscore at `at` and skips the zero behind it, so 1_puzzle3_piece_04.png gives
    // 1_puzzle3_piece_4.png. The name has to contain "_0"; the last one found is used.
    return looseImage.substr(0, at + 1) + looseImage.substr(at + 2);
}

// Any alpha above 0 on the outermost rows and columns counts, a sign that the drawing runs into
// the picture's edge. The rows include the corners, so the columns leave out their first and last
// pixel.
int opaqueBorderPixels(const PngPicture& png) {
    int count = 0;
    for (int x = 0; x < png.width; ++x)
        count += (png.at(x, 0)[3] > 0) + (png.at(x, png.height - 1)[3] > 0);
    for (int y = 1; y + 1 < png.height; ++y)
        count += (png.at(0, y)[3] > 0) + (png.at(png.width - 1, y)[3] > 0);
    return count;
}

// Visible pixels further than 2 pixels from the picture's opaque body: a haze or a fringe.
int fringePixels(const PngPicture& png) {
    // The body is inverted so that the distance is measured from outside pixels to the nearest
    // body pixel.
    const Mask body = alphaMask(png, 128);
    Mask away{body.width, body.height, std::vector<bool>(body.on.size())};
    for (std::size_t i = 0; i < body.on.size(); ++i)
        away.on[i] = !body.on[i];
    const std::vector<double> d = art_check::squaredDistanceInside(away);
    int count = 0;
    // Distances are squared. Between whole pixels the next value after 2 * 2 = 4 is 2 * 2 + 1 * 1
    // = 5, so 4.5 lets a pixel exactly 2 away pass and counts one that is 2 across and 1 down.
    for (std::size_t i = 0; i < d.size(); ++i)
        count += png.rgba[i * 4 + 3] >= 16 && d[i] > 4.5;
    return count;
}

// The test builds the same words as a prefix to pick the listed breaches of its device and type,
// so the two have to change together.
std::string label(const Board& board) {
    return board.device + (board.type == 1 ? " puzzle " : " scene ") + std::to_string(board.number);
}

// Every breach of one board, as lines "<device> <puzzle|scene> N: what".
struct Breach {
    std::string key;  // what open_breaches.txt lists
    // Kept out of the key, so a breach whose measured number shifts still matches its listed line.
    std::string measure;
};

// Measures the layout on any device: pieces against one another, the back button, the targets and
// the screen's edge. The pictures' own shapes are measured for "iphone" alone. Adds one row to the
// table and returns the breaches in the order found.
std::vector<Breach> breachesOf(const Board& board, std::ostringstream& table) {
    std::vector<Breach> breaches;
    auto breach = [&](const std::string& what, const std::string& measure = {}) {
        breaches.push_back({label(board) + ": " + what, measure});
    };
    char text[200];
    double worstOverlap = 0;
    for (std::size_t i = 0; i < board.loose.size(); ++i)
        for (std::size_t j = i + 1; j < board.loose.size(); ++j) {
            const double shared = sharedArea(board.loose[i], board.loose[j]);
            if (shared <= kOverlapTolerance) continue;
            // The share is taken of the smaller piece: 30 points squared shared by pieces of 300
            // and 600 make 10%.
            const double share =
                shared / std::min(opaqueArea(board.loose[i]), opaqueArea(board.loose[j]));
            worstOverlap = std::max(worstOverlap, share);
            std::snprintf(text, sizeof text, "loose pieces %zu and %zu overlap", i + 1, j + 1);
            breach(text);
        }
    int overButton = 0, overTarget = 0, offScreen = 0;
    double closestEdge = 1e9;
    // Holds the button's frame without a picture; only the frame is read below, so the whole
    // rectangle counts as button.
    const Shown button{"", board.backButton};
    for (std::size_t i = 0; i < board.loose.size(); ++i) {
        const Shown& piece = board.loose[i];
        const Rect box = piece.opaqueBox();
        // Both overlaps are held at 0 or above. For a piece away from the button in both
        // directions, two negative lengths would otherwise multiply to a positive area.
        const double ox = std::max(0.0, std::min(box.x + box.w, button.frame.x + button.frame.w) -
                                            std::max(box.x, button.frame.x));
        const double oy = std::max(0.0, std::min(box.y + box.h, button.frame.y + button.frame.h) -
                                            std::max(box.y, button.frame.y));
        if (ox * oy > kOverlapTolerance) {
            ++overButton;
            breach("loose piece " + std::to_string(i + 1) + " over the back button");
        }
        for (const Shown& target : board.targets)
            if (sharedArea(piece, target) > kOverlapTolerance) {
                ++overTarget;
                breach("loose piece " + std::to_string(i + 1) + " over " + target.image);
            }
        // The smallest gap between the solid box and the four edges, negative when the piece
        // sticks out. A box ending at x = 478 on a 480-point screen has a gap of 2 and breaches
        // the margin of 4.
        const double edge =
            std::min({box.x - board.screen.x, box.y - board.screen.y,
                      board.screen.w - (box.x + box.w), board.screen.h - (box.y + box.h)});
        closestEdge = std::min(closestEdge, edge);
        // The 0.01 lets a piece placed exactly at the margin pass in spite of rounding in the
        // scaled box.
        if (edge < kScreenMargin - 0.01) {
            ++offScreen;
            std::snprintf(text, sizeof text, "(%.1f points)", edge);
            breach("loose piece " + std::to_string(i + 1) + " too near the screen's edge", text);
        }
    }
    // Shapes, in phone points: measured once, on the 480-point phone.
    double smallestDisc = 0, thinnest = 0;
    int components = 1, fringe = 0, border = 0, sameHoles = 0;
    if (board.device == "iphone") {
        // Starts high so that the first piece measured lowers it; for other devices the table
        // shows the 0 set above.
        smallestDisc = 1e9;
        for (std::size_t i = 0; i < board.loose.size(); ++i) {
            const Shown& piece = board.loose[i];
            const PngPicture& png = picture(piece.image);
            if (png.width == 0) {
                breach("no picture " + piece.image);
                continue;
            }
            // A 120-pixel picture shown 60 points wide gives 0.5. Lengths are multiplied by this
            // once and areas twice; the width's scale is used for the height as well.
            const double pointsPerPixel = piece.frame.w / png.width;
            // A scene's loose picture carries a cream border; the shape is what it holds.
            const Mask mask = alphaMask(png, 128);
            const double disc = art_check::largestDiscRadius(mask) * pointsPerPixel;
            smallestDisc = std::min(smallestDisc, disc);
            if (disc < kMinDiscRadius) {
                std::snprintf(text, sizeof text, "(%.1f points)", disc);
                breach("piece " + std::to_string(i + 1) + " holds no disc of 14 points", text);
            }
            // Takes half the smallest width, in pixels: at 0.5 points per pixel that is 6 / 2 /
            // 0.5 = 6.
            const Mask narrow = art_check::narrowParts(mask, kMinStrip / 2 / pointsPerPixel);
            const std::vector<int> parts = art_check::componentSizes(narrow);
            // Relies on the sizes coming largest first. A part of 40 pixels at 0.5 points per
            // pixel is 40 * 0.5 * 0.5 = 10 points squared, within the tolerance of 12.
            const double strip =
                parts.empty() ? 0 : parts.front() * pointsPerPixel * pointsPerPixel;
            thinnest = std::max(thinnest, strip);
            if (strip > kStripTolerance) {
                std::snprintf(text, sizeof text, "(%.0f points squared)", strip);
                breach("piece " + std::to_string(i + 1) + " has a part narrower than 6 points",
                       text);
            }
            // The low limit of 16 also reveals faint specks beside the piece. Comparing with 1
            // rather than asking for more than 1 catches a picture with nothing visible too.
            const std::size_t pieces = art_check::componentSizes(alphaMask(png, 16)).size();
            components = std::max(components, static_cast<int>(pieces));
            if (pieces != 1)
                breach("piece " + std::to_string(i + 1) + " is more than one shape",
                       "(" + std::to_string(pieces) + ")");
            const int haze = fringePixels(png);
            fringe += haze;
            if (haze > 0)
                breach("piece " + std::to_string(i + 1) + " has a fringe",
                       "(" + std::to_string(haze) + " pixels)");
            const std::string whole =
                board.type == 1 ? fullColourOf(piece.image) : scenePlacedOf(piece.image);
            // Character pieces lead to one shared full-colour picture, so it is measured with the
            // first piece; a scene's pieces have a placed picture each.
            if (board.type == 2 || i == 0) {
                if (picture(whole).width == 0) breach("no picture " + whole);
                const int edge = opaqueBorderPixels(picture(whole));
                border += edge;
                if (edge > 0)
                    breach(whole + " is cut by its border",
                           "(" + std::to_string(edge) + " pixels)");
            }
        }
        if (board.type == 2)
            for (std::size_t i = 0; i < board.targets.size(); ++i)
                for (std::size_t j = i + 1; j < board.targets.size(); ++j) {
                    const PngPicture& a = picture(board.targets[i].image);
                    const PngPicture& b = picture(board.targets[j].image);
                    // Compares the proportions before the costlier shape comparison: 100 x 50
                    // against 82 x 40 gives 100 * 40 / (82 * 50) = 0.976, which is within 5%.
                    const double aspect = static_cast<double>(a.width) * b.height /
                                          (static_cast<double>(b.width) * a.height);
                    if (std::abs(aspect - 1) < 0.05 &&
                        art_check::shapeAgreement(alphaMask(a, 128), alphaMask(b, 128)) >
                            kSameShape) {
                        ++sameHoles;
                        breach("holes " + std::to_string(i + 1) + " and " + std::to_string(j + 1) +
                               " share a shape");
                    }
                }
    }
    std::snprintf(text, sizeof text,
                  "%-22s %8.0f%% %6d %7d %6d %7.1f %7.1f %7.0f %6d %7d %7d %6d %s\n",
                  label(board).c_str(), worstOverlap * 100, overButton, overTarget, offScreen,
                  closestEdge, smallestDisc, thinnest, components, fringe, border, sameHoles,
                  breaches.empty() ? "ok" : "BREACH");
    table << text;
    return breaches;
}

// Lines have to match a breach key exactly; empty lines and those starting with # are skipped. If
// the file cannot be opened the set is empty, and any breach found counts as new.
std::set<std::string> openBreaches() {
    std::set<std::string> listed;
    std::ifstream in(std::string(JIGSY_SOURCE_DIR) + "/tests/art/open_breaches.txt");
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') listed.insert(line);
    return listed;
}

struct Screen {
    const char* device;
    int type;
};

void PrintTo(const Screen& screen, std::ostream* out) {
    *out << screen.device << (screen.type == 1 ? " characters" : " scenes");
}

class ArtCheck : public ::testing::TestWithParam<Screen> {};

TEST_P(ArtCheck, EveryBoardKeepsTheRulesOfTheArt) {
    const Screen screen = GetParam();
    // How many boards of the type are opened; a board beyond this number is not checked.
    const int count = screen.type == 1 ? 15 : 19;
    std::ostringstream table;
    table << "board                  overlap button outline offscr  margin    disc   strip  parts "
             "fringe  border sameho\n";
    const std::set<std::string> listed = openBreaches();
    std::set<std::string> seen;
    std::ostringstream notes;
    for (int number = 1; number <= count; ++number) {
        const Board board = openBoard(screen.device, screen.type, number);
        // A board that failed to open has no pieces and hence no overlaps or edge breaches, so
        // without this check it could pass unnoticed.
        EXPECT_FALSE(board.loose.empty()) << label(board) << " shows no loose piece";
        for (const Breach& found : breachesOf(board, table)) {
            seen.insert(found.key);
            const bool open = listed.count(found.key) > 0;
            notes << (open ? "open " : "NEW  ") << found.key << ' ' << found.measure << '\n';
            EXPECT_TRUE(open) << found.key << ' ' << found.measure;
        }
    }
    std::cout << table.str() << notes.str();
    const std::string prefix =
        std::string(screen.device) + (screen.type == 1 ? " puzzle " : " scene ");
    for (const std::string& open : listed) {
        // This run has opened the boards of one device and type, so it can judge just their lines.
        // The space after the device name keeps "iphone" from also picking the lines of "iphone5".
        if (open.rfind(prefix, 0) != 0) continue;
        EXPECT_TRUE(seen.count(open)) << "mended, remove from open_breaches.txt: " << open;
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, ArtCheck,
                         ::testing::Values(Screen{"iphone", 1}, Screen{"iphone5", 1},
                                           Screen{"ipad", 1}, Screen{"iphone", 2},
                                           Screen{"iphone5", 2}, Screen{"ipad", 2}),
                         [](const auto& info) {
                             // Test names take letters, digits and underscores, so the space used
                             // by PrintTo() cannot serve here.
                             return std::string(info.param.device) +
                                    (info.param.type == 1 ? "_characters" : "_scenes");
                         });

// The finished character and the big back button beside it: once the finale has ended, no
// part of the character comes within two points of the button, on any screen.
struct FinishedBoard {
    Shown character;
    Shown bigBackButton;
};

// Skips invisible views with their contents, as collect() does. The button's class is on the
// parent and its picture name on a child, so the parent looks through its children and the
// parent's frame is stored. A later match replaces an earlier one.
void collectFinished(const json& view, FinishedBoard& board) {
    if (view.value("alpha", 1.0) <= 0 || view.value("hidden", false)) return;
    const auto image = view.find("image");
    const bool named = image != view.end() && image->is_string();
    if (view["class"] == "SpriteImageView" && view.value("tag", 0) == 1 && named)
        board.character = {image->get<std::string>(), rectOf(view["frame"])};
    for (const json& sub : view.value("subviews", json::array())) {
        const auto face = sub.find("image");
        if (view["class"] == "Button" && face != sub.end() && face->is_string() &&
            face->get<std::string>().rfind("back_button_big", 0) == 0)
            board.bigBackButton = {face->get<std::string>(), rectOf(view["frame"])};
        collectFinished(sub, board);
    }
}

// Gives an empty text when the file cannot be opened, which the caller reports as a missing
// script.
std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Points squared of the character within `gap` points of the button's opaque pixels.
double areaNear(const Shown& character, const Shown& button, double gap) {
    double area = 0;
    // Walks the button's frame widened by gap on all sides, in the half-point cells of
    // sharedArea(); the rest of the character is too far away to matter.
    for (double y = button.frame.y - gap + 0.25; y < button.frame.y + button.frame.h + gap;
         y += 0.5)
        for (double x = button.frame.x - gap + 0.25; x < button.frame.x + button.frame.w + gap;
             x += 0.5) {
            if (!character.covers(x, y)) continue;
            bool near = false;
            // Looks for the button at nine points: the sample itself and those one gap away along
            // x, y or both. With a gap of 2 the offsets are -2, 0 and 2. The gap has to be above
            // 0, or the loops would not advance.
            for (double dy = -gap; dy <= gap && !near; dy += gap)
                for (double dx = -gap; dx <= gap && !near; dx += gap)
                    near = button.covers(x + dx, y + dy);
            if (near) area += 0.25;
        }
    return area;
}

class FinishedCharacter : public ::testing::TestWithParam<const char*> {};

TEST_P(FinishedCharacter, StandsClearOfTheBigBackButton) {
    const std::string device = GetParam();
    for (int number = 1; number <= 15; ++number) {
        test_support::ScratchFolder folder;
        const std::string dump = folder.file("finished.json");
        const std::string solve =
            readText(std::string(JIGSY_RESOURCE_DIR) + "/../character_scripts/" + device +
                     "/puzzle" + std::to_string(number) + ".script");
        ASSERT_FALSE(solve.empty()) << device << " puzzle " << number << " has no solve script";
        // Long enough for every finale to end and the button to fade in.
        const auto run = test_support::runHeadless(
            folder, solve + "\nwait 12\ndump " + dump + "\nquit\n",
            {"--device", device, "--open-puzzle", "1:" + std::to_string(number)});
        ASSERT_EQ(run.process.exitStatus, 0) << run.process.err;
        FinishedBoard board;
        collectFinished(test_support::readJsonFile(dump)["root"], board);
        // Both pictures have to be found before measuring: an empty one covers nothing, so the
        // area would be 0 and the check would pass without having seen anything.
        ASSERT_FALSE(board.bigBackButton.image.empty())
            << device << " puzzle " << number << ": no big back button shows";
        ASSERT_FALSE(board.character.image.empty()) << device << " puzzle " << number;
        EXPECT_EQ(areaNear(board.character, board.bigBackButton, 2.0), 0.0)
            << device << " puzzle " << number << ": " << board.character.image
            << " touches the big back button";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, FinishedCharacter,
                         ::testing::Values("iphone", "iphone5", "ipad"));

// The measures themselves, on small shapes whose answers are known.
TEST(MaskGeometry, MeasuresDiscsStripsAndPieces) {
    Mask square{40, 40, std::vector<bool>(1600, true)};
    EXPECT_NEAR(art_check::largestDiscRadius(square), 20, 0.6);
    // A circle of radius 3 cannot reach right into the corners of a square, so a few pixels there
    // may remain.
    EXPECT_EQ(art_check::narrowParts(square, 3).count() < 20, true);
    // A 30 x 30 block with a 3-pixel-wide, 20-long tail: the tail is the narrow part.
    Mask tailed{60, 30, std::vector<bool>(1800, false)};
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            tailed.on[static_cast<std::size_t>(y * 60 + x)] =
                x < 30 || (x < 50 && y >= 14 && y < 17);
    // The tail has 20 * 3 = 60 pixels. A few beside the block may be covered by a circle that fits
    // in the block, so 55 are enough.
    EXPECT_GE(art_check::componentSizes(art_check::narrowParts(tailed, 3)).front(), 55);
    EXPECT_EQ(art_check::componentSizes(tailed).size(), 1u);
    // Index 59 is the last pixel of the top row, well away from the block, which ends at x = 29,
    // and the tail, which ends at x = 49.
    tailed.on[59] = true;  // a stray pixel
    EXPECT_EQ(art_check::componentSizes(tailed).size(), 2u);
    Mask other = square;
    EXPECT_GT(art_check::shapeAgreement(square, other), 0.99);
    EXPECT_LT(art_check::shapeAgreement(square, tailed), 0.9);
}

}  // namespace
