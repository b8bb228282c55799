#pragma once

#include <string>

namespace platform {
class Window;
}

namespace app {

// The view tree of the window as one line of JSON:
//   {"time": clock time, "controllers": [root controller, navigation stack bottom to top],
//    "root": {"class": ..., the view's own fields ..., "subviews": [...]}}
// Views list their model values (where animations end), as getters see them.
std::string dumpViewTree(platform::Window& window, double time);

}  // namespace app
