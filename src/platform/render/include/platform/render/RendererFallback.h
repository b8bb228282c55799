#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

enum class RendererKind { Accelerated, Software };

// Which renderer a window draws with: the graphics card's unless software is asked for
// (old machines, broken drivers), and software when the accelerated one cannot be made.
class RendererFallback {
public:
    // Makes a renderer of that kind; false with `error` set when it cannot.
    using Create = std::function<bool(RendererKind kind, std::string& error)>;

    // The kind that was made, or none (with `error` set) when no renderer can be made. A
    // fall-back to software is logged in one line.
    static std::optional<RendererKind> open(bool softwareOnly, const Create& create,
                                            std::string& error);
};

}  // namespace platform
