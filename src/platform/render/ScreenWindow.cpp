#include "platform/render/ScreenWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "SdlCanvas.h"
#include "WindowManager.h"
#include "platform/core/Log.h"
#include "platform/render/DrawList.h"
#include "platform/render/FrameDamage.h"
#include "platform/render/LetterboxBars.h"
#include "platform/render/RendererFallback.h"
#include "platform/render/ViewRenderer.h"

namespace platform {

struct ScreenWindow::Parts {
    Size screenPoints;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlCanvas> canvas;
    LetterboxBars bars;
    // The frame on screen and the one being made, as drawing calls, and what differs.
    DrawList shown{0, 0};
    DrawList next{0, 0};
    FrameDamage damage;
    PixelArea changed;
    std::vector<SDL_Rect> changedRects;
    // Drawn by the software renderer straight into the window's pixels, which keep the
    // previous frame: only what changed is drawn again and sent to the display.
    bool drawsInPlace = false;
    bool wholeFrameDue = true;
    bool accelerated = false;
    bool videoStarted = false;
    // Fullscreen made by covering the display, where no window manager does it.
    bool coveringDisplay = false;
    SDL_Rect windowedPlace{};
    // The last size seen outside fullscreen.
    Size lastWindowedSize;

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
// benchmark can time the start without looking at the screen, and when the window closes,
// how much it drew.
constexpr const char* kFirstFrameMarkVariable = "JIGSY_MARK_FIRST_FRAME";
constexpr const char* kFirstFrameMark = "jigsy: first frame presented\n";
constexpr const char* kDrawnMark = "jigsy: %llu frames presented, %llu pixels drawn\n";

// Drivers that show nothing on a screen: used only when asked for by name.
bool isInvisibleDriver(const char* name) {
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

bool environmentHas(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// "DISPLAY=:0", for messages about the display named in the environment.
std::string displaysNamed() {
    std::string named;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (!environmentHas(variable)) continue;
        if (!named.empty()) named += ", ";
        named += std::string(variable) + "=" + std::getenv(variable);
    }
    return named.empty() ? "neither DISPLAY nor WAYLAND_DISPLAY is set" : named;
}

// Starts SDL's video system on a display; the reason in `error` when there is none.
bool startVideo(std::string& error) {
    const bool driverAsked = environmentHas("SDL_VIDEODRIVER");
    if (!driverAsked && !environmentHas("DISPLAY") && !environmentHas("WAYLAND_DISPLAY")) {
        error = "no display to show the game on (" + displaysNamed() + ")";
        return false;
    }
    // Only X is named: trying Wayland too would only add its complaints when X fails.
    if (!driverAsked && !environmentHas("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = "no display to show the game on (" + displaysNamed() + ": " + SDL_GetError() + ")";
        return false;
    }
    if (!driverAsked && isInvisibleDriver(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display to show the game on (" + displaysNamed() + " cannot be reached)";
        return false;
    }
    return true;
}

// The starting window size: the remembered one or the screen at the wanted scale, smaller
// when the display cannot hold it (keeping the screen's proportions for the latter), never
// below the minimum.
Size initialWindowSize(const ScreenWindow::Settings& settings, Size minimum) {
    Size wanted =
        settings.windowSize.value_or(Size{settings.screenPoints.width * settings.initialScale,
                                          settings.screenPoints.height * settings.initialScale});
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        if (settings.windowSize) {
            wanted = {std::min(wanted.width, static_cast<float>(usable.w)),
                      std::min(wanted.height, static_cast<float>(usable.h))};
        } else {
            float fit =
                std::min({1.0f, usable.w * 0.95f / wanted.width, usable.h * 0.9f / wanted.height});
            wanted = {wanted.width * fit, wanted.height * fit};
        }
    }
    return {std::max(minimum.width, std::round(wanted.width)),
            std::max(minimum.height, std::round(wanted.height))};
}

// Whether an OpenGL renderer draws on the processor (Mesa's llvmpipe or softpipe, as under
// Xvfb or without a graphics driver): SDL's software renderer then costs less, and it can
// redraw only the changed part of the window.
bool drawsWithSoftwareRasteriser(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    if (!SDL_GL_GetCurrentContext()) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;  // GL_RENDERER
    const auto* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    if (!name) return false;
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (std::strstr(name, software)) return true;
    return false;
}

void setIcon(SDL_Window* window, const Image& icon) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(icon.pixels().data()), icon.width(), icon.height(), 32,
        icon.width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

}  // namespace

std::unique_ptr<ScreenWindow> ScreenWindow::open(const Settings& settings, std::string& error) {
    auto parts = std::make_unique<Parts>();
    parts->screenPoints = settings.screenPoints;
    if (!startVideo(error)) return nullptr;
    parts->videoStarted = true;
    // Half the screen is as small as the pieces stay easy to pick up.
    const Size minimum{std::round(settings.screenPoints.width / 2),
                       std::round(settings.screenPoints.height / 2)};
    Size size = initialWindowSize(settings, minimum);
    parts->window =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         static_cast<int>(size.width), static_cast<int>(size.height),
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!parts->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    if (settings.icon) setIcon(parts->window, *settings.icon);
    auto made = RendererFallback::open(
        settings.softwareRenderer,
        [&](RendererKind kind, std::string& why) {
            if (kind == RendererKind::Software) {
                // The window's own pixels, not a texture that SDL would draw them with.
                SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
                parts->renderer = SDL_CreateRenderer(parts->window, -1, SDL_RENDERER_SOFTWARE);
            } else {
                parts->renderer = SDL_CreateRenderer(parts->window, -1, SDL_RENDERER_ACCELERATED);
                if (parts->renderer && drawsWithSoftwareRasteriser(parts->renderer)) {
                    SDL_DestroyRenderer(parts->renderer);
                    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
                    parts->renderer = SDL_CreateRenderer(parts->window, -1, SDL_RENDERER_SOFTWARE);
                }
            }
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
    // The software renderer draws on the window's surface, which keeps its pixels.
    parts->drawsInPlace = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // After the renderer: making it may remake the X window, which forgets the minimum.
    SDL_SetWindowMinimumSize(parts->window, static_cast<int>(minimum.width),
                             static_cast<int>(minimum.height));
    parts->canvas = std::make_unique<SdlCanvas>(parts->renderer);
    auto window = std::unique_ptr<ScreenWindow>(new ScreenWindow(std::move(parts)));
    if (settings.fullscreen) window->setFullscreen(true);
    return window;
}

ScreenWindow::ScreenWindow(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

ScreenWindow::~ScreenWindow() {
    if (std::getenv(kFirstFrameMarkVariable))
        std::fprintf(stderr, kDrawnMark, static_cast<unsigned long long>(framesPresented_),
                     static_cast<unsigned long long>(pixelsDrawn_));
}

uint32_t ScreenWindow::windowId() const {
    return SDL_GetWindowID(parts_->window);
}

bool ScreenWindow::isFullscreen() const {
    return parts_->coveringDisplay || (SDL_GetWindowFlags(parts_->window) & SDL_WINDOW_FULLSCREEN);
}

void ScreenWindow::setFullscreen(bool fullscreen) {
    if (fullscreen == isFullscreen()) return;
    SDL_Window* window = parts_->window;
    if (parts_->coveringDisplay) {
        // Back to the place it had; nothing else moves windows here.
        parts_->coveringDisplay = false;
        const SDL_Rect& place = parts_->windowedPlace;
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowSize(window, place.w, place.h);
        SDL_SetWindowPosition(window, place.x, place.y);
        return;
    }
    if (fullscreen) parts_->lastWindowedSize = windowedSize();
    if (!fullscreen || desktopHandlesFullscreen(window)) {
        if (SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
            Log::format("Cannot change fullscreen mode: %s", SDL_GetError());
        return;
    }
    // Nothing on the desktop would resize the window (a bare X server): cover the display.
    SDL_Rect display;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &display) != 0) {
        Log::format("Cannot change fullscreen mode: %s", SDL_GetError());
        return;
    }
    SDL_GetWindowPosition(window, &parts_->windowedPlace.x, &parts_->windowedPlace.y);
    SDL_GetWindowSize(window, &parts_->windowedPlace.w, &parts_->windowedPlace.h);
    parts_->coveringDisplay = true;
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, display.x, display.y);
    SDL_SetWindowSize(window, display.w, display.h);
    SDL_RaiseWindow(window);
}

Size ScreenWindow::windowedSize() const {
    int width = 0, height = 0;
    if (parts_->coveringDisplay) {
        width = parts_->windowedPlace.w;
        height = parts_->windowedPlace.h;
    } else if (SDL_GetWindowFlags(parts_->window) & SDL_WINDOW_FULLSCREEN) {
        // SDL keeps the windowed size for when fullscreen ends, but does not tell it.
        return parts_->lastWindowedSize;
    } else {
        SDL_GetWindowSize(parts_->window, &width, &height);
    }
    return {static_cast<float>(width), static_cast<float>(height)};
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

void ScreenWindow::invalidate() {
    parts_->wholeFrameDue = true;
}

bool ScreenWindow::present(View& root, double time) {
    Parts& p = *parts_;
    Letterbox fit = letterbox();
    if (!isFullscreen()) p.lastWindowedSize = windowedSize();
    const Size output = p.outputPixels();
    const int width = static_cast<int>(output.width), height = static_cast<int>(output.height);
    p.next.restart(width, height);
    p.bars.draw(p.next, root, p.screenPoints, fit, time);
    ViewRenderer::render(root, p.next, fit.pointsToPixels(), time, fit.screenArea());

    p.changed.reset(width, height);
    if (p.wholeFrameDue || p.shown.pixelWidth() != width || p.shown.pixelHeight() != height)
        p.changed.addAll();
    else
        p.damage.find(p.shown, p.next, p.changed);
    p.wholeFrameDue = false;
    if (p.changed.isEmpty()) return false;

    if (p.drawsInPlace && !p.changed.coversAll()) {
        FrameDamage::keepWhole(p.next, p.changed);
        p.next.replay(*p.canvas, p.changed);
        p.changedRects.clear();
        for (const PixelRect& rect : p.changed.rects())
            p.changedRects.push_back({rect.x, rect.y, rect.width, rect.height});
        SDL_RenderFlush(p.renderer);
        SDL_UpdateWindowSurfaceRects(p.window, p.changedRects.data(),
                                     static_cast<int>(p.changedRects.size()));
        for (const SDL_Rect& rect : p.changedRects)
            pixelsDrawn_ += static_cast<uint64_t>(rect.w) * static_cast<uint64_t>(rect.h);
    } else {
        p.next.replay(*p.canvas);
        SDL_RenderPresent(p.renderer);
        pixelsDrawn_ += static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    }
    p.canvas->finishFrame();
    p.shown.swap(p.next);
    if (framesPresented_ == 0 && std::getenv(kFirstFrameMarkVariable))
        std::fputs(kFirstFrameMark, stderr);
    ++framesPresented_;
    return true;
}

}  // namespace platform
