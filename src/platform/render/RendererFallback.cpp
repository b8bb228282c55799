/*
 * Tries an accelerated renderer first, unless told not to, then a software one, and returns the
 * kind that worked or nothing.
 */
#include "platform/render/RendererFallback.h"

#include "platform/core/Log.h"

namespace platform {

std::optional<RendererKind> RendererFallback::open(bool softwareOnly, const Create& create,
                                                   std::string& error) {
    if (!softwareOnly) {
        // Kept apart from error, which stays untouched when software then succeeds.
        std::string acceleratedError;
        if (create(RendererKind::Accelerated, acceleratedError)) return RendererKind::Accelerated;
        Log::format("No accelerated renderer (%s); drawing in software", acceleratedError.c_str());
    }
    if (create(RendererKind::Software, error)) return RendererKind::Software;
    return std::nullopt;
}

}  // namespace platform
