#include "platform/render/ScreenWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "SdlCanvas.h"
#include "platform/core/Log.h"
#include "platform/render/RendererFallback.h"
#include "platform/render/ViewRenderer.h"

namespace platform {

struct ScreenWindow::Parts {
    Size screenPoints;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlCanvas> canvas;
    bool accelerated = false;
    bool videoStarted = false;

    ~Parts() {
        canvas.reset();  // its textures belong to the renderer
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    Size outputPixels() const {
        int width = 0, height = 0;
        SDL_GetRendererOutputSize(renderer, &width, &height);
        return {static_cast<float>(width), static_cast<float>(height)};
    }
};

namespace {

// Set in the environment, the first shown frame is announced on standard error, so that a
// benchmark can time the start without looking at the screen.
constexpr const char* kFirstFrameMarkVariable = "JIGSY_MARK_FIRST_FRAME";
constexpr const char* kFirstFrameMark = "jigsy: first frame presented\n";

// The starting window size: the screen at the wanted scale, smaller when the display
// cannot hold it (keeping the screen's proportions).
Size initialWindowSize(Size screen, float scale) {
    Size wanted{screen.width * scale, screen.height * scale};
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        float fit =
            std::min({1.0f, usable.w * 0.95f / wanted.width, usable.h * 0.9f / wanted.height});
        wanted = {wanted.width * fit, wanted.height * fit};
    }
    return {std::max(1.0f, std::round(wanted.width)), std::max(1.0f, std::round(wanted.height))};
}

}  // namespace

std::unique_ptr<ScreenWindow> ScreenWindow::open(const Settings& settings, std::string& error) {
    auto parts = std::make_unique<Parts>();
    parts->screenPoints = settings.screenPoints;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    parts->videoStarted = true;
    Size size = initialWindowSize(settings.screenPoints, settings.initialScale);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    parts->window =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         static_cast<int>(size.width), static_cast<int>(size.height), flags);
    if (!parts->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(parts->window, static_cast<int>(settings.screenPoints.width / 4),
                             static_cast<int>(settings.screenPoints.height / 4));
    auto made = RendererFallback::open(
        settings.softwareRenderer,
        [&](RendererKind kind, std::string& why) {
            parts->renderer = SDL_CreateRenderer(
                parts->window, -1,
                kind == RendererKind::Software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED);
            if (!parts->renderer) why = SDL_GetError();
            return parts->renderer != nullptr;
        },
        error);
    if (!made) {
        error = "cannot draw into the window: " + error;
        return nullptr;
    }
    // SDL_RENDER_DRIVER may have chosen a software renderer where an accelerated one was asked for.
    SDL_RendererInfo info;
    parts->accelerated =
        SDL_GetRendererInfo(parts->renderer, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED);
    parts->canvas = std::make_unique<SdlCanvas>(parts->renderer);
    return std::unique_ptr<ScreenWindow>(new ScreenWindow(std::move(parts)));
}

ScreenWindow::ScreenWindow(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

ScreenWindow::~ScreenWindow() = default;

uint32_t ScreenWindow::windowId() const {
    return SDL_GetWindowID(parts_->window);
}

bool ScreenWindow::isFullscreen() const {
    return SDL_GetWindowFlags(parts_->window) & SDL_WINDOW_FULLSCREEN;
}

void ScreenWindow::setFullscreen(bool fullscreen) {
    if (SDL_SetWindowFullscreen(parts_->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) !=
        0)
        Log::format("Cannot change fullscreen mode: %s", SDL_GetError());
}

bool ScreenWindow::isAccelerated() const {
    return parts_->accelerated;
}

Letterbox ScreenWindow::letterbox() const {
    return Letterbox(parts_->screenPoints, parts_->outputPixels());
}

Point ScreenWindow::pointAtWindowPosition(float x, float y) const {
    int width = 0, height = 0;
    SDL_GetWindowSize(parts_->window, &width, &height);
    if (width <= 0 || height <= 0) return letterbox().pointAtPixel({x, y});
    return pointAtWindowFraction(x / width, y / height);
}

Point ScreenWindow::pointAtWindowFraction(float x, float y) const {
    Size pixels = parts_->outputPixels();
    return letterbox().pointAtPixel({x * pixels.width, y * pixels.height});
}

void ScreenWindow::present(View& root, double time) {
    Letterbox fit = letterbox();
    parts_->canvas->clear({0, 0, 0, 1});
    ViewRenderer::render(root, *parts_->canvas, fit.pointsToPixels(), time, fit.screenArea());
    SDL_RenderPresent(parts_->renderer);
    if (framesPresented_ == 0 && std::getenv(kFirstFrameMarkVariable))
        std::fputs(kFirstFrameMark, stderr);
    ++framesPresented_;
}

}  // namespace platform
