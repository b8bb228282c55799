#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/media/Image.h"

namespace platform {

class View;
class ViewController;

// Interface files describe a screen's views: ui/NAME.json in the resource folder, one JSON
// object for the root view. Every key is optional.
//
//   {
//     "class": "View",                 View | ImageView | Button | ScrollView | TextField
//     "frame": [x, y, width, height],  in the parent's coordinates; default 0 0 0 0, and for
//                                      an image view with an image and no frame, its size
//     "tag": 0,
//     "alpha": 1.0,
//     "hidden": false,
//     "userInteraction": true,         default: false for ImageView, true otherwise
//     "multipleTouch": false,
//     "clipsToBounds": false,
//     "backgroundColor": [r, g, b, a], 0..1
//     "image": "file.png",             ImageView: its image; Button: the normal-state image
//     "highlightedImage": "file.png",  ImageView: highlighted image; Button: highlighted state
//     "contentSize": [width, height],  ScrollView
//     "pagingEnabled": false,          ScrollView
//     "text": "...", "fontSize": 17, "textColor": [r, g, b, a],
//     "textAlignment": "left" | "center" | "right",   TextField
//     "outlet": "background",          the owner's outlet this view fills (also "outlets":
//                                      ["a", "b"] to fill several)
//     "actions": [{"action": "backButtonAction", "events": ["touchUpInside"]}],
//                                      Button: the owner's actions and the control events
//                                      (names as in "touchDown", "touchUpInside", ... or
//                                      their numbers; default touchUpInside)
//     "subviews": [ {...}, ... ]       back to front
//   }
//
// Images are file names (no folders) in the resource folder; a missing image gives no image.
// An outlet or action the owner does not register is reported in the log and skipped.
class InterfaceFile {
public:
    // Where ui/NAME.json and the images are read from.
    static void setResourceFolder(std::string folder);
    static const std::string& resourceFolder();

    // How image files are read (full path in, image or null out). Default: the media
    // layer's imageWithContentsOfFile.
    using ImageLoader = std::function<ImagePtr(const std::string& path)>;
    static void setImageLoader(ImageLoader loader);

    // Builds the views of ui/`name`.json and binds them to `owner` (null: no binding).
    // Null, with a log line, when the file is missing or malformed.
    static std::shared_ptr<View> load(const std::string& name, ViewController* owner);
    // The same from JSON text (tests, generated screens).
    static std::shared_ptr<View> loadFromText(const std::string& text, ViewController* owner,
                                              const std::string& sourceName = "interface");
};

}  // namespace platform
