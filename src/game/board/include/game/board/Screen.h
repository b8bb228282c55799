#pragma once

namespace jigsy::board {

// The three screens a board is laid out for.
enum class Screen { Phone = 0, Phone4Inch = 1, Tablet = 2 };
inline constexpr int kScreenCount = 3;

// One value per screen, indexed by Screen.
template <typename T>
struct PerScreen {
    T phone{};
    T phone4Inch{};
    T tablet{};

    constexpr const T& operator[](Screen screen) const {
        return screen == Screen::Phone ? phone : screen == Screen::Phone4Inch ? phone4Inch : tablet;
    }
};

}  // namespace jigsy::board
