/*
 * Draws into memory instead of a window: create() makes a pixel surface, a software renderer that
 * paints into it and an SdlCanvas on that renderer. Callers draw through canvas(), then
 * readPixels() hands back a copy of the result. Surface owns all three, and each of them depends
 * on the one made before it.
 */
#include "platform/render/OffscreenCanvas.h"

#include <SDL.h>

#include "SdlCanvas.h"

namespace platform {

namespace {
// The format of X11 window surfaces: the software renderer then blends exactly as it does in
// a window without GPU, so screenshots equal what such a window shows.
constexpr Uint32 kSurfaceFormat = SDL_PIXELFORMAT_RGB888;
}  // namespace

struct OffscreenCanvas::Surface {
    SDL_Surface* pixels = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlCanvas> canvas;

    ~Surface() {
        canvas.reset();  // its textures belong to the renderer
        // The renderer paints into the surface, so the surface is freed last.
        if (renderer) SDL_DestroyRenderer(renderer);
        if (pixels) SDL_FreeSurface(pixels);
    }
};

// Returns null for an empty size or when SDL fails; the destructor of Surface then releases
// whatever was already made.
std::unique_ptr<OffscreenCanvas> OffscreenCanvas::create(int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0) return nullptr;
    auto surface = std::make_unique<Surface>();
    surface->pixels =
        SDL_CreateRGBSurfaceWithFormat(0, pixelWidth, pixelHeight, 32, kSurfaceFormat);
    if (!surface->pixels) return nullptr;
    surface->renderer = SDL_CreateSoftwareRenderer(surface->pixels);
    if (!surface->renderer) return nullptr;
    surface->canvas = std::make_unique<SdlCanvas>(surface->renderer);
    return std::unique_ptr<OffscreenCanvas>(new OffscreenCanvas(std::move(surface)));
}

OffscreenCanvas::OffscreenCanvas(std::unique_ptr<Surface> surface) : surface_(std::move(surface)) {}

OffscreenCanvas::~OffscreenCanvas() = default;

Canvas& OffscreenCanvas::canvas() {
    return *surface_->canvas;
}

int OffscreenCanvas::pixelWidth() const {
    return surface_->pixels->w;
}

int OffscreenCanvas::pixelHeight() const {
    return surface_->pixels->h;
}

std::vector<uint8_t> OffscreenCanvas::readPixels() const {
    SDL_Surface* s = surface_->pixels;
    // Rows of the result are packed without padding, while the surface's own pitch may be wider:
    // 3x2 pixels give 12 bytes a row, 24 in all.
    const int rowBytes = s->w * 4;
    std::vector<uint8_t> rgba(static_cast<size_t>(rowBytes) * static_cast<size_t>(s->h));
    SDL_LockSurface(s);
    SDL_ConvertPixels(s->w, s->h, kSurfaceFormat, s->pixels, s->pitch, SDL_PIXELFORMAT_RGBA32,
                      rgba.data(), rowBytes);
    SDL_UnlockSurface(s);
    return rgba;
}

}  // namespace platform
