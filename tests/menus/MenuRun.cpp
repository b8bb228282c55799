/*
 * Turns a device and a script into a headless game run, then digests what the run leaves behind.
 * Button spots become script text through at(), runGame() plays that text and loads the event log,
 * and the remaining helpers search either those events or a view dump. Dump searches share
 * placedViews(), whose results point into the caller's json, so the dump must outlive them.
 */
#include "MenuRun.h"

#include <functional>

namespace menus_test {

using nlohmann::json;

std::string at(Spot spot) {
    return std::to_string(spot.x) + " " + std::to_string(spot.y);
}

Spot playButton(const Device& device) {
    // On a 1024 by 768 screen this gives 512, 404.
    return {device.width / 2, device.height / 2 + 20};
}

Spot piecesButton(const Device& device) {
    if (device.name == "ipad") return {772, 384};
    return {static_cast<float>(device.name == "iphone" ? 362 : 428), 160};
}

Spot placeButton(const Device& device) {
    if (device.name == "ipad") return {262, 384};
    return {static_cast<float>(device.name == "iphone" ? 123 : 145), 160};
}

Spot selectionBackButton(const Device& device) {
    if (device.name == "ipad") return {76, 66};
    return {38, 33};
}

std::string tapPlayButtonAtFourSeconds(const Device& device) {
    return "wait 4\ntap " + at(playButton(device)) + "\n";
}

GameRun runGame(const test_support::ScratchFolder& folder, const Device& device,
                const std::string& script, std::vector<std::string> extra) {
    // Goes in front of the caller's options, so those follow the device choice.
    extra.insert(extra.begin(), {"--device", device.name});
    GameRun run;
    test_support::HeadlessRun headless = test_support::runHeadless(folder, script, extra);
    run.process = headless.process;
    run.events = test_support::readJsonLines(headless.eventsPath);
    return run;
}

std::vector<PlacedView> placedViews(const json& dump) {
    std::vector<PlacedView> placed;
    // A named std::function lets the lambda call itself; parents are listed before their children.
    std::function<void(const json&, float, float)> walk = [&](const json& view, float ox,
                                                              float oy) {
        const json& f = view["frame"];
        const float x = ox + f[0].get<float>(), y = oy + f[1].get<float>();
        placed.push_back({&view, x, y, f[2].get<float>(), f[3].get<float>()});
        const json& b = view["bounds"];
        if (!view.contains("subviews")) return;
        // Subtracting the bounds origin accounts for scrolling: in a row at x 0 with bounds x 300,
        // a child at frame x 500 lands at 200.
        for (const json& child : view["subviews"])
            walk(child, x - b[0].get<float>(), y - b[1].get<float>());
    };
    walk(dump["root"], 0, 0);
    return placed;
}

const json* controllerView(const json& dump, const std::string& controller) {
    for (const PlacedView& p : placedViews(dump))
        if (p.view->value("controller", "") == controller) return p.view;
    // Null when no view carries that controller name.
    return nullptr;
}

std::vector<PlacedView> viewsOfClass(const json& dump, const std::string& className) {
    std::vector<PlacedView> found;
    for (const PlacedView& p : placedViews(dump))
        if ((*p.view)["class"] == className) found.push_back(p);
    return found;
}

std::vector<json> eventsWith(const std::vector<json>& events, const std::string& type,
                             const std::string& key, const json& value) {
    std::vector<json> found;
    // The contains() check must come first, since operator[] on a const json requires the key to
    // exist.
    for (const json& e : events)
        if (e["type"] == type && e.contains(key) && e[key] == value) found.push_back(e);
    return found;
}

std::vector<std::string> logLines(const std::vector<json>& events) {
    std::vector<std::string> lines;
    for (const json& e : test_support::eventsOfType(events, "log"))
        lines.push_back(e["text"].get<std::string>());
    return lines;
}

}  // namespace menus_test
