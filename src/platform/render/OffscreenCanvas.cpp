#include "platform/render/OffscreenCanvas.h"

#include <SDL.h>

#include <cstring>

#include "SdlCanvas.h"

namespace platform {

struct OffscreenCanvas::Surface {
    SDL_Surface* pixels = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlCanvas> canvas;

    ~Surface() {
        canvas.reset();  // its textures belong to the renderer
        if (renderer) SDL_DestroyRenderer(renderer);
        if (pixels) SDL_FreeSurface(pixels);
    }
};

std::unique_ptr<OffscreenCanvas> OffscreenCanvas::create(int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0) return nullptr;
    auto surface = std::make_unique<Surface>();
    surface->pixels =
        SDL_CreateRGBSurfaceWithFormat(0, pixelWidth, pixelHeight, 32, SDL_PIXELFORMAT_RGBA32);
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
    const size_t rowBytes = static_cast<size_t>(s->w) * 4;
    std::vector<uint8_t> rgba(rowBytes * static_cast<size_t>(s->h));
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(rgba.data() + rowBytes * static_cast<size_t>(y),
                    static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(s->pitch) * y,
                    rowBytes);
    SDL_UnlockSurface(s);
    return rgba;
}

}  // namespace platform
