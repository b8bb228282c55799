/*
 * Builds a tree of views from a JSON document and connects it to a view controller. load finds and
 * reads the file, loadFromText parses it, and a Builder walks the nodes recursively: it creates
 * the view, applies the common settings, adds the subviews, then binds outlets and actions. A bad
 * value inside the document is skipped, often with a log message, while the rest still loads. The
 * resource folder and image loader are shared by the whole process and looked up during each load.
 */
#include "platform/ui/InterfaceFile.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "platform/core/Log.h"
#include "platform/media/ImageLoading.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace platform {

namespace {

using json = nlohmann::json;

// Deeper documents are refused rather than recursed into.
constexpr int kMaxDepth = 64;

// A plain static without a lock, like imageLoader() below: changing either must not overlap with a
// load on another thread.
std::string& folder() {
    static std::string f;
    return f;
}

InterfaceFile::ImageLoader& imageLoader() {
    static InterfaceFile::ImageLoader loader = [](const std::string& path) {
        return imageWithContentsOfFile(path);
    };
    return loader;
}

// Names from a file may not reach outside the resource folder.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

// Folder "res" and "a.png" give "res/a.png". With no folder set, the relative path is passed on as
// it is.
std::string resourcePath(const std::string& relative) {
    return folder().empty() ? relative : folder() + "/" + relative;
}

// Names are matched exactly, including case. Their values are bits that events() combines into one
// mask.
const std::pair<const char*, uint32_t> kControlEvents[] = {
    {"touchDown", ControlEventTouchDown},
    {"touchDownRepeat", ControlEventTouchDownRepeat},
    {"touchDragInside", ControlEventTouchDragInside},
    {"touchDragOutside", ControlEventTouchDragOutside},
    {"touchDragEnter", ControlEventTouchDragEnter},
    {"touchDragExit", ControlEventTouchDragExit},
    {"touchUpInside", ControlEventTouchUpInside},
    {"touchUpOutside", ControlEventTouchUpOutside},
    {"touchCancel", ControlEventTouchCancel},
    {"allTouchEvents", ControlEventAllTouchEvents},
};

// Serves one document. The owner is borrowed and may be null, in which case the views are built
// but no outlet or action is bound. The source name is used only in log messages.
class Builder {
public:
    Builder(ViewController* owner, std::string source)
        : owner_(owner), source_(std::move(source)) {}

    // Null means the node was refused. The parent then leaves that child out and goes on with its
    // siblings; at the root, the whole load returns null.
    std::shared_ptr<View> build(const json& node, int depth) {
        if (!node.is_object()) {
            warn("a view is not a JSON object");
            return nullptr;
        }
        // The root has depth 0, so 65 levels are built and the node at depth 65 is dropped
        // together with everything below it.
        if (depth > kMaxDepth) {
            warn("views are nested too deeply");
            return nullptr;
        }
        const std::string cls = string(node, "class", "View");
        std::shared_ptr<View> view = make(cls, node);
        // Follows make so that the document overrides what the class set up: a "frame" replaces
        // the size an ImageView took from its picture.
        applyCommon(*view, node);
        if (auto it = node.find("subviews"); it != node.end() && it->is_array()) {
            for (const auto& child : *it) {
                // A child is finished, with its own outlets and actions bound, before it joins its
                // parent. Outlets are therefore connected from the innermost views outwards, and
                // children are added in document order.
                if (auto sub = build(child, depth + 1)) view->addSubview(std::move(sub));
            }
        }
        // Comes after the subviews, so the owner receives a view whose subtree is already in
        // place.
        bindOutlets(view, node);
        bindActions(*view, node);
        return view;
    }

private:
    void warn(const std::string& message) const {
        // Text from the document is passed as an argument, not as the format, so a percent sign in
        // it is printed literally.
        Log::format("Interface %s: %s", source_.c_str(), message.c_str());
    }

    // A value of the wrong type counts as missing and gives the fallback without a message;
    // number() and boolean() treat such values the same way.
    static std::string string(const json& node, const char* key, std::string fallback) {
        auto it = node.find(key);
        return it != node.end() && it->is_string() ? it->get<std::string>() : fallback;
    }

    static std::optional<double> number(const json& node, const char* key) {
        auto it = node.find(key);
        if (it == node.end() || !it->is_number()) return std::nullopt;
        return it->get<double>();
    }

    // A number that must fit a float (sizes, positions, alpha, colours); one beyond it is
    // reported and ignored, as converting it would be undefined.
    std::optional<float> floatNumber(const json& node, const char* key) const {
        auto value = number(node, key);
        if (!value) return std::nullopt;
        if (!fitsFloat(*value)) {
            warn(std::string("\"") + key + "\" is out of range");
            return std::nullopt;
        }
        return static_cast<float>(*value);
    }

    std::optional<int> intNumber(const json& node, const char* key) const {
        auto value = number(node, key);
        if (!value) return std::nullopt;
        // The range is checked before the cast, since converting a double that does not fit an int
        // is undefined. Fractions are cut off: a tag of 7.9 becomes 7.
        if (!(*value >= std::numeric_limits<int>::min() &&
              *value <= std::numeric_limits<int>::max())) {
            warn(std::string("\"") + key + "\" is out of range");
            return std::nullopt;
        }
        return static_cast<int>(*value);
    }

    // 1e300 is a valid JSON number and a valid double, but lies beyond the largest float, about
    // 3.4e38.
    static bool fitsFloat(double value) {
        return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max();
    }

    static std::optional<bool> boolean(const json& node, const char* key) {
        auto it = node.find(key);
        if (it == node.end() || !it->is_boolean()) return std::nullopt;
        return it->get<bool>();
    }

    // All or nothing: a returned vector has exactly `count` entries, so callers index it without
    // checking. A wrong length or a non-number is ignored silently and only an out-of-range entry
    // is logged. A "frame" of three numbers thus leaves the view's frame as it was.
    std::optional<std::vector<float>> numbers(const json& node, const char* key,
                                              std::size_t count) const {
        auto it = node.find(key);
        if (it == node.end() || !it->is_array() || it->size() != count) return std::nullopt;
        std::vector<float> values;
        for (const auto& v : *it) {
            if (!v.is_number()) return std::nullopt;
            if (!fitsFloat(v.get<double>())) {
                warn(std::string("\"") + key + "\" is out of range");
                return std::nullopt;
            }
            values.push_back(static_cast<float>(v.get<double>()));
        }
        return values;
    }

    // Null covers a missing key, a refused name and whatever null the loader returns; the callers
    // pass it on to the view as "no picture".
    ImagePtr image(const json& node, const char* key) const {
        auto it = node.find(key);
        if (it == node.end() || !it->is_string()) return nullptr;
        const std::string name = it->get<std::string>();
        if (!isPlainFileName(name)) {
            warn("image name \"" + name + "\" is not a plain file name");
            return nullptr;
        }
        return imageLoader()(resourcePath(name));
    }

    // Returns a view in every case, which build relies on when it dereferences the result. An
    // unknown class is logged and becomes a plain View, so its subviews and common settings still
    // load.
    std::shared_ptr<View> make(const std::string& cls, const json& node) const {
        if (cls == "ImageView") {
            auto view = std::make_shared<ImageView>(image(node, "image"));
            view->setHighlightedImage(image(node, "highlightedImage"));
            return view;
        }
        if (cls == "Button") {
            auto button = Button::buttonWithType(ButtonType::Custom);
            button->setImage(image(node, "image"), ControlState::Normal);
            // Without a "highlightedImage" this stores nothing, and the button darkens its normal
            // picture instead.
            button->setImage(image(node, "highlightedImage"), ControlState::Highlighted);
            return button;
        }
        if (cls == "ScrollView") {
            auto scroll = std::make_shared<ScrollView>();
            if (auto size = numbers(node, "contentSize", 2)) {
                scroll->setContentSize({(*size)[0], (*size)[1]});
            }
            if (auto paging = boolean(node, "pagingEnabled")) scroll->setPagingEnabled(*paging);
            return scroll;
        }
        if (cls == "TextField") {
            auto field = std::make_shared<TextField>();
            field->setText(string(node, "text", ""));
            if (auto size = floatNumber(node, "fontSize")) field->setFontSize(*size);
            if (auto c = numbers(node, "textColor", 4)) {
                field->setTextColor({(*c)[0], (*c)[1], (*c)[2], (*c)[3]});
            }
            // Only "center" and "right" change anything; other words leave the field's own
            // default, without a message.
            const std::string alignment = string(node, "textAlignment", "left");
            if (alignment == "center") field->setTextAlignment(TextAlignment::Center);
            if (alignment == "right") field->setTextAlignment(TextAlignment::Right);
            return field;
        }
        if (cls != "View") warn("unknown view class \"" + cls + "\", using View");
        return std::make_shared<View>();
    }

    // A setter runs only for a key that is present and well formed. The others keep what the class
    // chose, such as user interaction being off in an ImageView.
    void applyCommon(View& view, const json& node) const {
        if (auto f = numbers(node, "frame", 4)) view.setFrame({(*f)[0], (*f)[1], (*f)[2], (*f)[3]});
        if (auto tag = intNumber(node, "tag")) view.setTag(*tag);
        if (auto alpha = floatNumber(node, "alpha")) view.setAlpha(*alpha);
        if (auto hidden = boolean(node, "hidden")) view.setHidden(*hidden);
        if (auto on = boolean(node, "userInteraction")) view.setUserInteractionEnabled(*on);
        if (auto on = boolean(node, "multipleTouch")) view.setMultipleTouchEnabled(*on);
        if (auto on = boolean(node, "clipsToBounds")) view.setClipsToBounds(*on);
        if (auto c = numbers(node, "backgroundColor", 4)) {
            view.setBackgroundColor({(*c)[0], (*c)[1], (*c)[2], (*c)[3]});
        }
    }

    // "outlet" and "outlets" may be used together, and one view can fill several outlets. When the
    // owner refuses a name, that is logged and the remaining names are still tried.
    void bindOutlets(const std::shared_ptr<View>& view, const json& node) const {
        std::vector<std::string> names;
        if (auto it = node.find("outlet"); it != node.end() && it->is_string()) {
            names.push_back(it->get<std::string>());
        }
        if (auto it = node.find("outlets"); it != node.end() && it->is_array()) {
            for (const auto& name : *it) {
                if (name.is_string()) names.push_back(name.get<std::string>());
            }
        }
        if (!owner_) return;
        for (const auto& name : names) {
            if (!owner_->connectOutlet(name, view)) {
                warn("outlet \"" + name + "\" is not an outlet of " + owner_->className() +
                     " for a " + view->className());
            }
        }
    }

    uint32_t events(const json& action) const {
        auto it = action.find("events");
        // An action that names no events fires on touchUpInside. An empty list is different: it
        // gives mask 0, which no event matches, so the action is registered but is not run by any
        // touch.
        if (it == action.end()) return ControlEventTouchUpInside;
        // A single value is wrapped in an array, so "touchDown" and ["touchDown"] take the same
        // path.
        const json list = it->is_array() ? *it : json::array({*it});
        uint32_t mask = 0;
        for (const auto& event : list) {
            // An unsigned number that fits 32 bits is taken as a ready-made mask and added to the
            // others. A negative or larger one fails this test and ends in the warning below.
            if (event.is_number_unsigned() &&
                event.get<uint64_t>() <= std::numeric_limits<uint32_t>::max()) {
                mask |= static_cast<uint32_t>(event.get<uint64_t>());
                continue;
            }
            bool known = false;
            if (event.is_string()) {
                for (const auto& [name, value] : kControlEvents) {
                    if (event.get<std::string>() == name) {
                        mask |= value;
                        known = true;
                    }
                }
            }
            if (!known) warn("unknown control event " + event.dump());
        }
        return mask;
    }

    void bindActions(View& view, const json& node) const {
        auto it = node.find("actions");
        if (it == node.end() || !it->is_array() || !owner_) return;
        // Only buttons keep registrations. On other views the whole list is dropped with one
        // message.
        auto* button = dynamic_cast<Button*>(&view);
        if (!button) {
            warn("actions on a " + view.className() + ", which sends none");
            return;
        }
        for (const auto& action : *it) {
            // An entry that is not an object gets an empty name, and is reported and skipped like
            // an unknown action.
            const std::string name = action.is_object() ? string(action, "action", "") : "";
            if (name.empty() || !owner_->hasAction(name)) {
                warn("action \"" + name + "\" is not an action of " + owner_->className());
                continue;
            }
            // The lambda needs its own copy of the pointer: capturing owner_ would capture the
            // Builder, which is gone once loading ends.
            ViewController* owner = owner_;
            // The lifetime target guards that raw pointer. Button locks it before each call and
            // skips the action once it has expired, so performAction is not called on a destroyed
            // controller.
            button->addTarget(
                owner->lifetimeTarget(), [owner, name] { owner->performAction(name); },
                events(action));
        }
    }

    ViewController* owner_;
    std::string source_;
};

}  // namespace

void InterfaceFile::setResourceFolder(std::string path) {
    folder() = std::move(path);
}

const std::string& InterfaceFile::resourceFolder() {
    return folder();
}

// An empty function brings back the default loader, so Builder can call the stored one without
// testing it.
void InterfaceFile::setImageLoader(ImageLoader loader) {
    if (loader) {
        imageLoader() = std::move(loader);
    } else {
        imageLoader() = [](const std::string& path) { return imageWithContentsOfFile(path); };
    }
}

// "main" with folder "res" opens "res/ui/main.json". The bare name is checked before the folder
// and extension are added. Null is returned for a refused name, an unreadable file or an unusable
// document; the unreadable file is the one case that logs nothing.
std::shared_ptr<View> InterfaceFile::load(const std::string& name, ViewController* owner) {
    if (!isPlainFileName(name)) {
        Log::format("Interface name \"%s\" is not a plain file name", name.c_str());
        return nullptr;
    }
    std::ifstream in(resourcePath("ui/" + name + ".json"), std::ios::binary);
    if (!in) return nullptr;
    std::ostringstream text;
    text << in.rdbuf();
    return loadFromText(text.str(), owner, name);
}

std::shared_ptr<View> InterfaceFile::loadFromText(const std::string& text, ViewController* owner,
                                                  const std::string& sourceName) {
    // The last argument turns off exceptions: a syntax error yields a discarded value, which is
    // tested below, instead of a throw.
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        Log::format("Interface %s: not a JSON object", sourceName.c_str());
        return nullptr;
    }
    return Builder(owner, sourceName).build(document, 0);
}

}  // namespace platform
