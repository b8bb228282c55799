/*
 * Keeps the window's size and fullscreen flag as JSON in the state folder. Reading yields a state
 * only when both sizes are integers in range; otherwise the caller gets nothing.
 */
#include "app/WindowState.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/store/FileAccess.h"
#include "platform/store/Folders.h"

namespace app {

namespace {

constexpr size_t kLargestFile = 4096;

bool plausible(int64_t size) {
    return size >= WindowState::kSmallest && size <= WindowState::kLargest;
}

}  // namespace

WindowStateFile WindowStateFile::standard() {
    return WindowStateFile(platform::Folders::stateFolder() + "/window.json");
}

std::optional<WindowState> WindowStateFile::read() const {
    auto bytes = platform::readWholeFile(path_, kLargestFile);
    if (!bytes) return std::nullopt;
    // With exceptions off, a syntax error gives a discarded value, which the object check below
    // turns away.
    auto json = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (!json.is_object()) return std::nullopt;
    const auto width = json.find("width"), height = json.find("height");
    if (width == json.end() || height == json.end() || !width->is_number_integer() ||
        !height->is_number_integer())
        return std::nullopt;
    WindowState state;
    // Checked as 64-bit numbers before narrowing: 4294968096 cast straight to a 32-bit int would
    // wrap to 800.
    const auto w = width->get<int64_t>(), h = height->get<int64_t>();
    if (!plausible(w) || !plausible(h)) return std::nullopt;
    state.width = static_cast<int>(w);
    state.height = static_cast<int>(h);
    // A missing or non-boolean flag keeps the default and does not discard the size.
    if (auto fullscreen = json.find("fullscreen");
        fullscreen != json.end() && fullscreen->is_boolean())
        state.fullscreen = fullscreen->get<bool>();
    return state;
}

bool WindowStateFile::write(const WindowState& state) const {
    nlohmann::json json = {
        {"width", state.width}, {"height", state.height}, {"fullscreen", state.fullscreen}};
    return platform::writeFileAtomically(path_, json.dump() + "\n");
}

}  // namespace app
