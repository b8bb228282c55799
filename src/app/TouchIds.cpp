/*
 * Gives each pressed source the smallest free id from 1 and keeps it until release.
 */
#include "app/TouchIds.h"

#include <set>

namespace app {

int TouchIds::press(Source source) {
    if (auto known = find(source)) return *known;
    std::set<int> used;
    for (const auto& [key, id] : ids_)
        used.insert(id);
    // With ids 1 and 3 held, a new source gets 2.
    int id = 1;
    while (used.count(id))
        ++id;
    ids_[source] = id;
    return id;
}

std::optional<int> TouchIds::find(Source source) const {
    auto found = ids_.find(source);
    if (found == ids_.end()) return std::nullopt;
    return found->second;
}

std::optional<int> TouchIds::release(Source source) {
    auto id = find(source);
    ids_.erase(source);
    return id;
}

}  // namespace app
