/*
 * Checks how keyboard and mouse wheel events are turned into requests. Each table row is a key
 * press with its modifiers and the window's state, run through keyCommandFor and compared with the
 * command expected. The wheel tests do the same for wheelLines. All events are SDL structures
 * filled in by hand, so no window is opened.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/SessionKeys.h"

namespace {

using app::KeyCommand;

struct KeyCase {
    SDL_Keycode key;
    Uint16 modifiers;
    bool fullscreen, kiosk;
    KeyCommand expected;
};

// Names a failing case, for example "F4 mod 256 fullscreen kiosk" for left Alt+F4 in kiosk mode.
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << SDL_GetKeyName(c.key) << " mod " << c.modifiers << (c.fullscreen ? " fullscreen" : "")
         << (c.kiosk ? " kiosk" : "");
}

class SessionKeysTest : public testing::TestWithParam<KeyCase> {};

TEST_P(SessionKeysTest, KeyAsksFor) {
    const KeyCase& c = GetParam();
    // Zeroing the event leaves repeat at 0, so the first call sees a fresh press.
    SDL_KeyboardEvent key{};
    key.type = SDL_KEYDOWN;
    key.keysym.sym = c.key;
    key.keysym.mod = c.modifiers;
    EXPECT_EQ(app::keyCommandFor(key, c.fullscreen, c.kiosk), c.expected);
    key.repeat = 1;  // a held key acts once
    EXPECT_EQ(app::keyCommandFor(key, c.fullscreen, c.kiosk), KeyCommand::none);
}

// Escape depends on the state: it leaves fullscreen, does nothing in a window and closes in kiosk
// mode. Either Alt key works with F4, and F4 alone does nothing. M still mutes with Shift held,
// but not with Ctrl.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionKeysTest,
    testing::Values(KeyCase{SDLK_F11, KMOD_NONE, false, false, KeyCommand::toggleFullscreen},
                    KeyCase{SDLK_F11, KMOD_NONE, true, false, KeyCommand::toggleFullscreen},
                    KeyCase{SDLK_ESCAPE, KMOD_NONE, true, false, KeyCommand::leaveFullscreen},
                    KeyCase{SDLK_ESCAPE, KMOD_NONE, false, false, KeyCommand::none},
                    KeyCase{SDLK_F4, KMOD_LALT, false, false, KeyCommand::close},
                    KeyCase{SDLK_F4, KMOD_RALT, true, false, KeyCommand::close},
                    KeyCase{SDLK_F4, KMOD_NONE, false, false, KeyCommand::none},
                    KeyCase{SDLK_m, KMOD_NONE, false, false, KeyCommand::toggleMute},
                    KeyCase{SDLK_m, KMOD_LSHIFT, true, true, KeyCommand::toggleMute},
                    KeyCase{SDLK_m, KMOD_LCTRL, false, false, KeyCommand::none},
                    // Kiosk mode stays fullscreen; Escape and Alt+F4 ask to close.
                    KeyCase{SDLK_ESCAPE, KMOD_NONE, true, true, KeyCommand::close},
                    KeyCase{SDLK_F11, KMOD_NONE, true, true, KeyCommand::none},
                    KeyCase{SDLK_F4, KMOD_LALT, true, true, KeyCommand::close}));

// The fields not set here stay zero, which means the normal direction and a mouse other than SDL's
// touch one.
SDL_MouseWheelEvent wheel(int x, int y, float preciseX, float preciseY) {
    SDL_MouseWheelEvent e{};
    e.type = SDL_MOUSEWHEEL;
    e.x = x;
    e.y = y;
    e.preciseX = preciseX;
    e.preciseY = preciseY;
    return e;
}

// The precise amounts win when present: 0 whole lines with -1.5 precise gives -1.5. When both
// precise amounts are 0, the whole lines are used.
TEST(WheelLinesTest, TakesThePreciseAmountsAsReported) {
    // A touchpad's swipe comes in fractions of a line.
    EXPECT_EQ(app::wheelLines(wheel(0, 0, 0.25f, -1.5f)), (platform::Point{0.25f, -1.5f}));
    // A driver that fills only the whole lines.
    EXPECT_EQ(app::wheelLines(wheel(2, -1, 0, 0)), (platform::Point{2, -1}));
    // Natural scrolling is the person's choice: the reported direction is kept.
    SDL_MouseWheelEvent natural = wheel(0, 1, 0, 1.0f);
    natural.direction = SDL_MOUSEWHEEL_FLIPPED;
    EXPECT_EQ(app::wheelLines(natural), (platform::Point{0, 1}));
    SDL_MouseWheelEvent fromTouch = wheel(0, 1, 0, 1.0f);
    // SDL marks mouse events it makes from touches with this id. They must give no scrolling, even
    // with an amount of 1.
    fromTouch.which = SDL_TOUCH_MOUSEID;
    EXPECT_EQ(app::wheelLines(fromTouch), (platform::Point{}));
}

}  // namespace
