/*
 * Turns the window's view tree into one line of JSON. viewJson recurses from the window down, so
 * the nesting of the output follows the subviews. controllerNames makes its own walk of the same
 * tree to find the navigation stack.
 */
#include "app/ViewTreeDump.h"

#include <nlohmann/json.hpp>

#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace app {

namespace {

using Json = nlohmann::ordered_json;

Json toJson(const platform::PropertyValue& value) {
    return std::visit(
        [](const auto& v) -> Json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>)
                return nullptr;
            else
                return v;
        },
        value);
}

Json viewJson(const platform::View& view) {
    Json json;
    json["class"] = view.className();
    platform::PropertyList properties;
    view.describe(properties);
    // Properties are written after the class name, so one named "class" would replace it.
    for (const auto& [name, value] : properties)
        json[name] = toJson(value);
    // A "controller" the view described itself wins over the controller's class name.
    if (auto* controller = view.viewController(); controller && !json.contains("controller"))
        json["controller"] = controller->className();
    Json subviews = Json::array();
    for (const auto& subview : view.subviews())
        subviews.push_back(viewJson(*subview));
    json["subviews"] = std::move(subviews);
    return json;
}

// The first navigation controller whose view is in the tree (depth first, front to back
// order of subviews as they were added).
const platform::NavigationController* findNavigationController(const platform::View& view) {
    if (auto* navigation =
            dynamic_cast<const platform::NavigationController*>(view.viewController()))
        return navigation;
    for (const auto& subview : view.subviews())
        if (auto* found = findNavigationController(*subview)) return found;
    return nullptr;
}

// The root comes first, then the stack of the navigation controller found: root R over a stack of
// A and B gives R, A, B. Without a root the list is empty.
Json controllerNames(platform::Window& window) {
    Json names = Json::array();
    const auto& root = window.rootViewController();
    if (!root) return names;
    names.push_back(root->className());
    const platform::NavigationController* navigation = findNavigationController(window);
    if (navigation)
        for (const auto& controller : navigation->viewControllers())
            names.push_back(controller->className());
    return names;
}

}  // namespace

std::string dumpViewTree(platform::Window& window, double time) {
    Json json;
    json["time"] = time;
    json["controllers"] = controllerNames(window);
    json["root"] = viewJson(window);
    // Bytes that are not valid UTF-8 become the replacement character; the default handler would
    // throw and lose the whole dump.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace app
