#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/core/Clock.h"
#include "platform/render/LetterboxBars.h"
#include "platform/render/OffscreenCanvas.h"
#include "platform/render/ScreenWindow.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"
#include "support/PrivateXServer.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// Last: X's headers define macros (None, Status, Bool) that other headers use as names.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace platform;

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Geometry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Geometry& g) {
    return out << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
}

// A 1024x768-point screen in a window on a bare 1600x900 X server, as the X server has the
// window (not as SDL believes it is).
class RealWindowTest : public testing::Test {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        // The X libraries keep memory to the end of the process.
        __lsan_disable();
#endif
        if (!test_support::PrivateXServer::available()) GTEST_SKIP() << "no Xvfb";
        server_ = std::make_unique<test_support::PrivateXServer>(1600, 900);
        ASSERT_TRUE(server_->ok());
        ::setenv("DISPLAY", server_->display().c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        settings_.screenPoints = {1024, 768};
        settings_.softwareRenderer = true;
    }
    void TearDown() override {
        window_.reset();
        server_.reset();
    }
    void open() {
        std::string error;
        window_ = ScreenWindow::open(settings_, error);
        ASSERT_TRUE(window_) << error;
    }
    SDL_SysWMinfo systemInfo() const {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        EXPECT_TRUE(SDL_GetWindowWMInfo(SDL_GetWindowFromID(window_->windowId()), &info));
        return info;
    }
    Geometry geometry() const {
        SDL_SysWMinfo info = systemInfo();
        Display* display = info.info.x11.display;
        XSync(display, False);
        XWindowAttributes attributes;
        XGetWindowAttributes(display, info.info.x11.window, &attributes);
        Geometry g{0, 0, attributes.width, attributes.height};
        ::Window child;
        XTranslateCoordinates(display, info.info.x11.window, DefaultRootWindow(display), 0, 0, &g.x,
                              &g.y, &child);
        return g;
    }
    // Lets the X server and SDL settle (events handled) until the window has `wanted`.
    Geometry settleAt(const Geometry& wanted) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (geometry() != wanted && std::chrono::steady_clock::now() < deadline) {
            SDL_PumpEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        for (int i = 0; i < 5; ++i)
            SDL_PumpEvents();
        return geometry();
    }

    // The window's pixels as the X server shows them, RGB.
    std::vector<uint8_t> shownPixels() const {
        SDL_SysWMinfo info = systemInfo();
        Display* display = info.info.x11.display;
        XSync(display, False);
        const Geometry g = geometry();
        XImage* image =
            XGetImage(display, info.info.x11.window, 0, 0, g.width, g.height, AllPlanes, ZPixmap);
        std::vector<uint8_t> rgb;
        if (!image) return rgb;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                rgb.insert(rgb.end(), {static_cast<uint8_t>((pixel >> 16) & 0xff),
                                       static_cast<uint8_t>((pixel >> 8) & 0xff),
                                       static_cast<uint8_t>(pixel & 0xff)});
            }
        XDestroyImage(image);
        return rgb;
    }

    std::unique_ptr<test_support::PrivateXServer> server_;
    ScreenWindow::Settings settings_;
    std::unique_ptr<ScreenWindow> window_;
};

// Fullscreen without a window manager covers the whole display, and drawing and input both
// follow the real size: the screen is letterboxed into 1600x900 and a click in the middle of
// the display is the middle of the screen.
TEST_F(RealWindowTest, FullscreenWithoutAWindowManagerCoversTheDisplay) {
    settings_.fullscreen = true;
    open();
    EXPECT_EQ(settleAt({0, 0, 1600, 900}), (Geometry{0, 0, 1600, 900}));
    EXPECT_TRUE(window_->isFullscreen());
    EXPECT_EQ(window_->letterbox().screenArea(), Rect(200, 0, 1200, 900));
    EXPECT_EQ(window_->pointAtWindowPosition(800, 450), (Point{512, 384}));
    EXPECT_EQ(window_->pointAtWindowPosition(200, 0), (Point{0, 0}));
    EXPECT_EQ(window_->windowedSize(), (Size{1024, 768}));

    // Leaving fullscreen puts the window back where it was, at its size.
    window_->setFullscreen(false);
    EXPECT_EQ(settleAt({288, 66, 1024, 768}), (Geometry{288, 66, 1024, 768}));
    EXPECT_FALSE(window_->isFullscreen());
    EXPECT_EQ(window_->letterbox().screenArea(), Rect(0, 0, 1024, 768));
    EXPECT_EQ(window_->pointAtWindowPosition(512, 384), (Point{512, 384}));

    // And in again, as F11 does.
    window_->setFullscreen(true);
    EXPECT_EQ(settleAt({0, 0, 1600, 900}), (Geometry{0, 0, 1600, 900}));
    EXPECT_EQ(window_->pointAtWindowPosition(800, 450), (Point{512, 384}));
}

// A remembered size opens the window at it; the window keeps a minimum size of half the
// screen and shows the game's icon.
TEST_F(RealWindowTest, OpensAtTheRememberedSizeWithAMinimumAndTheIcon) {
    settings_.windowSize = Size{900, 600};
    settings_.icon = Image::fromPixels(128, 128, std::vector<uint8_t>(128 * 128 * 4, 200));
    open();
    Geometry opened = settleAt({350, 150, 900, 600});
    EXPECT_EQ(opened.width, 900);
    EXPECT_EQ(opened.height, 600);
    EXPECT_EQ(window_->windowedSize(), (Size{900, 600}));

    SDL_SysWMinfo info = systemInfo();
    Display* display = info.info.x11.display;
    XSizeHints hints;
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(display, info.info.x11.window, &hints, &supplied));
    EXPECT_TRUE(hints.flags & PMinSize);
    EXPECT_EQ(hints.min_width, 512);
    EXPECT_EQ(hints.min_height, 384);

    Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(display, info.info.x11.window, icon, 0, 2, False, XA_CARDINAL,
                                 &type, &format, &count, &remaining, &data),
              Success);
    ASSERT_EQ(count, 2u);
    auto* sizes = reinterpret_cast<unsigned long*>(data);
    EXPECT_EQ(sizes[0], 128u);
    EXPECT_EQ(sizes[1], 128u);
    XFree(data);
}

// Frames after the first draw only what changed, and the window shows what a whole frame
// shows; a frame that changes nothing is not drawn, and one after an expose is drawn whole.
TEST_F(RealWindowTest, DrawsOnlyWhatChangedAndShowsTheWholeFrame) {
    // The software renderer, which draws into the window's own pixels, as the game does where
    // OpenGL draws on the processor (under Xvfb the game finds out so and switches to it).
    Clock::useVirtualTime();
    open();
    settleAt({288, 66, 1024, 768});

    auto root = std::make_shared<View>(Rect(0, 0, 1024, 768));
    root->setBackgroundColor({0.3f, 0.6f, 0.9f, 1});
    std::vector<uint8_t> squares(64 * 64 * 4);
    for (size_t i = 0; i < squares.size(); i += 4)
        squares[i] = 250, squares[i + 1] = static_cast<uint8_t>(i / 64), squares[i + 3] = 180;
    auto piece = std::make_shared<ImageView>(Image::fromPixels(64, 64, squares));
    piece->setFrame({100, 100, 64, 64});
    root->addSubview(piece);
    auto other = std::make_shared<ImageView>(Image::fromPixels(64, 64, squares));
    other->setFrame({700.5f, 500, 96, 96});
    root->addSubview(other);

    // The frame drawn whole offscreen, letterboxed into the window's size with its bars.
    auto wholeFrame = [&] {
        const Geometry size = geometry();
        auto surface = OffscreenCanvas::create(size.width, size.height);
        const Letterbox fit = window_->letterbox();
        LetterboxBars().draw(surface->canvas(), *root, {1024, 768}, fit);
        ViewRenderer::render(*root, surface->canvas(), fit.pointsToPixels(), 0, fit.screenArea());
        std::vector<uint8_t> rgb;
        const std::vector<uint8_t> rgba = surface->readPixels();
        for (size_t i = 0; i < rgba.size(); i += 4)
            rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
        return rgb;
    };
    EXPECT_TRUE(window_->present(*root, 0));
    EXPECT_FALSE(window_->present(*root, 0)) << "nothing changed";
    piece->setCenter({400, 300});
    other->setAlpha(0.5f);
    EXPECT_TRUE(window_->present(*root, 0));
    EXPECT_EQ(window_->framesPresented(), 2u);
    EXPECT_TRUE(shownPixels() == wholeFrame()) << "the window shows the whole new frame";

    window_->invalidate();
    EXPECT_TRUE(window_->present(*root, 0)) << "an exposed window is drawn again";
    EXPECT_TRUE(shownPixels() == wholeFrame());

    // Fullscreen: every picture scaled, the screen letterboxed between bars.
    window_->setFullscreen(true);
    settleAt({0, 0, 1600, 900});
    EXPECT_TRUE(window_->present(*root, 0)) << "the new size is drawn whole";
    piece->setCenter({420, 310.5f});
    EXPECT_TRUE(window_->present(*root, 0));
    EXPECT_TRUE(shownPixels() == wholeFrame());
}

}  // namespace
