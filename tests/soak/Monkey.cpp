/*
 * Turns dumps of the game's view tree into places to touch, and those into a random touch script.
 * TouchMap::addDump walks a dump from the root, converts each shown view to window coordinates and
 * sorts its centre into buttons, back buttons or pieces. monkeyScript hands the map to a Writer,
 * which appends random steps until their estimated time reaches the length asked for. All choices
 * draw from one seeded generator, so adding, removing or reordering a draw changes the rest of the
 * script for every seed.
 */
#include "Monkey.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <sstream>

namespace soak {

using nlohmann::json;

namespace {

// Missing keys count as visible and opaque. The walk stops at a view that fails this, so its
// subviews are left out with it.
bool isShown(const json& view) {
    return !view.value("hidden", false) && view.value("alpha", 1.0) > 0.0;
}

// Views a child can touch on purpose: everything interactive but the plain containers.
bool isTouchTarget(const json& view) {
    static const std::vector<std::string> containers{"View", "Window", "ImageView", "ScrollView",
                                                     "CustomScrollView"};
    // A view without a class gets an empty name, which is no container, so it counts as a target
    // if it is interactive.
    const std::string cls = view.value("class", "");
    return view.value("userInteraction", false) &&
           std::find(containers.begin(), containers.end(), cls) == containers.end();
}

// The centre of a rectangle given in the coordinates of a parent at (x, y).
Spot centreOf(const json& rect, float x, float y) {
    // A rectangle is x, y, width, height. With the parent at (100, 50), [10, 20, 40, 60] gives
    // (100 + 10 + 20, 50 + 20 + 30) = (130, 100).
    return {x + rect[0].get<float>() + rect[2].get<float>() / 2,
            y + rect[1].get<float>() + rect[3].get<float>() / 2};
}

// Good for one script: text and time pile up in the object. It keeps a reference to the map, which
// must outlive it.
class Writer {
public:
    Writer(const TouchMap& map, uint32_t seed) : map_(map), random_(seed) {}

    std::string script(double seconds) {
        // Steps are never cut short, so the script may run past the limit by part of its last
        // step. Zero or fewer seconds give just the quit line.
        while (time_ < seconds)
            step();
        out_ << "quit\n";
        return out_.str();
    }

private:
    double uniform(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random_);
    }
    int integer(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }
    bool chance(double p) { return uniform(0, 1) < p; }
    template <class T>
    const T& pick(const std::vector<T>& items) {
        // The list must not be empty, as the upper bound would then be -1, below the lower one.
        // Callers test for that first.
        return items[static_cast<size_t>(integer(0, static_cast<int>(items.size()) - 1))];
    }

    Spot anywhere() {
        // Staying a point below the width and height keeps the spot on the screen: at 1024 wide, x
        // ends at 1023.
        return {static_cast<float>(uniform(0, map_.width - 1)),
                static_cast<float>(uniform(0, map_.height - 1))};
    }
    // Fingers are not precise.
    Spot near(Spot spot) {
        // The braces fix the order of the two draws, x before y, which two function arguments
        // would not.
        return {std::clamp(spot.x + static_cast<float>(uniform(-8, 8)), 0.0f, map_.width - 1),
                std::clamp(spot.y + static_cast<float>(uniform(-8, 8)), 0.0f, map_.height - 1)};
    }
    Spot target() {
        if (!map_.buttons.empty() && chance(0.8)) return near(pick(map_.buttons));
        return anywhere();
    }
    static std::string at(Spot s) {
        std::ostringstream text;
        text << static_cast<int>(s.x) << ' ' << static_cast<int>(s.y);
        return text.str();
    }

    void wait(double seconds) {
        out_ << "wait " << seconds << "\n";
        time_ += seconds;
    }
    void tap(Spot spot) {
        out_ << "tap " << at(spot) << "\n";
        time_ += 1.0 / 60;
    }
    void drag(Spot from, Spot to, double seconds) {
        out_ << "drag " << at(from) << ' ' << at(to) << ' ' << seconds << "\n";
        time_ += seconds;
    }

    // Two to five fingers go down, wander together, and lift together or one by one (or
    // the system cancels one).
    void fingers() {
        const int count = integer(2, 5);
        std::vector<Spot> spots;
        for (int i = 0; i < count; ++i)
            spots.push_back(chance(0.5) && !map_.pieces.empty() ? near(pick(map_.pieces).from)
                                                                : target());
        auto line = [&](const char* verb, int first, int last) {
            out_ << verb;
            // The script numbers fingers from 1, the vector from 0: line("up", 1, 1) writes finger
            // 2.
            for (int i = first; i <= last; ++i)
                out_ << ' ' << i + 1 << ' ' << at(spots[static_cast<size_t>(i)]);
            out_ << "\n";
        };
        line("down", 0, count - 1);
        for (int moves = integer(1, 6); moves > 0; --moves) {
            wait(1.0 / 60 * integer(1, 6));
            // Each move starts from the last position, so a finger drifts at most 8 points per
            // axis a move, 48 over six moves.
            for (Spot& s : spots)
                s = near(s);
            line("move", 0, count - 1);
        }
        if (chance(0.15)) {
            // The last finger is cancelled and the others lift, so no finger stays down into the
            // next step. With two fingers that is "cancel 2", then "up 1" with its position.
            out_ << "cancel " << count << "\n";
            line("up", 0, count - 2);
        } else if (chance(0.5)) {
            line("up", 0, count - 1);
        } else {
            for (int i = 0; i < count; ++i) {
                wait(1.0 / 60 * integer(0, 4));
                line("up", i, i);
            }
        }
    }

    void step() {
        // One roll picks the step by cumulative limits: 35% aimed taps, 7% stray taps, 20% piece
        // drags, 10% free drags, 12% several fingers, 6% back, 10% waiting. A branch whose list is
        // empty passes its share down: without pieces free drags get 30%, without back buttons
        // waiting gets 16%.
        const double roll = uniform(0, 1);
        if (roll < 0.35) {
            tap(target());
            // Back straight after a tap: during the slide of a new screen or a piece's flight.
            if (!map_.backButtons.empty() && chance(0.25)) {
                wait(uniform(0.02, 0.6));
                tap(near(pick(map_.backButtons)));
            }
        } else if (roll < 0.42) {
            tap(anywhere());
        } else if (roll < 0.62 && !map_.pieces.empty()) {
            // A piece towards its place, often close enough to snap in.
            const TouchMap::Piece& piece = pick(map_.pieces);
            Spot to = chance(0.7) ? piece.to : anywhere();
            drag(near(piece.from), near(to), uniform(0.1, 1.2));
            if (!map_.backButtons.empty() && chance(0.1)) tap(near(pick(map_.backButtons)));
        } else if (roll < 0.72) {
            drag(target(), anywhere(), uniform(0.05, 1.5));
        } else if (roll < 0.84) {
            fingers();
        } else if (roll < 0.9 && !map_.backButtons.empty()) {
            tap(near(pick(map_.backButtons)));
        } else {
            // Long enough now and then for finales, rewards and slides to play out.
            wait(chance(0.3) ? uniform(2, 9) : uniform(0.3, 2));
        }
        // This is at least 0.02 seconds, so every step moves the time on and the loop in script()
        // ends.
        wait(uniform(0.02, 0.4));
    }

    const TouchMap& map_;
    std::mt19937 random_;
    std::ostringstream out_;
    double time_ = 0;
};

}  // namespace

// Adds to what the map already holds, so several dumps can be merged. Duplicates stay, and a
// button seen in many dumps is picked more often.
void TouchMap::addDump(const json& dump, bool topScreenOnly) {
    // The last controller listed is the top one. Without any, the name is empty and matches views
    // that name no controller.
    const std::string top = dump.contains("controllers") && !dump["controllers"].empty()
                                ? dump["controllers"].back()
                                : "";
    std::optional<Spot> lastHole;
    // ox and oy are the window position of the parent's coordinate origin. The inside flag is
    // passed by value, so it holds for a whole subtree but not for its siblings.
    std::function<void(const json&, float, float, bool)> walk = [&](const json& view, float ox,
                                                                    float oy, bool inside) {
        if (!isShown(view)) return;
        inside = inside || !topScreenOnly || view.value("controller", "") == top;
        const json& frame = view["frame"];
        const float x = ox + frame[0].get<float>(), y = oy + frame[1].get<float>();
        const Spot centre = centreOf(frame, ox, oy);
        // The centre alone decides: a view that is partly visible but centred off the screen is
        // left out.
        const bool onScreen =
            centre.x >= 0 && centre.y >= 0 && centre.x < width && centre.y < height;
        const std::string cls = view.value("class", "");
        if (!inside) {
        } else if (cls == "PuzzleHole") {
            lastHole = centre;
        } else if (cls == "PuzzlePiece" && view.contains("correctPosition") && onScreen) {
            // A character piece knows its place; a scene piece's hole comes just before it.
            const json& place = view["correctPosition"];
            // A width of zero means the piece has no place of its own, so the last hole met in the
            // walk is used; with no hole yet, the piece is dropped.
            if (place[2].get<float>() > 0)
                pieces.push_back({centre, centreOf(place, ox, oy)});
            else if (lastHole)
                pieces.push_back({centre, *lastHole});
        } else if (cls == "UIBackButton" && onScreen)
            backButtons.push_back(centre);
        else if (isTouchTarget(view) && onScreen)
            buttons.push_back(centre);
        // Views outside the top screen get this far too, since the top controller's view may lie
        // deeper in the tree.
        if (!view.contains("subviews")) return;
        // The bounds origin is the scroll offset. In a scroll view at x 0 scrolled by 200, a child
        // at x 250 appears at 0 - 200 + 250 = 50.
        const json& bounds = view["bounds"];
        for (const json& child : view["subviews"])
            walk(child, x - bounds[0].get<float>(), y - bounds[1].get<float>(), inside);
    };
    walk(dump["root"], 0, 0, false);
}

std::string monkeyScript(const TouchMap& map, uint32_t seed, double seconds) {
    return Writer(map, seed).script(seconds);
}

}  // namespace soak
