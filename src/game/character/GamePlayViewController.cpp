/*
 * Replaces the phone's device values with the tablet's, in the hook that viewDidLoad calls after
 * setting its own.
 */
#include "game/character/GamePlayViewController.h"

namespace jigsy {

namespace {

constexpr board::DeviceValues kTabletValues{
    1.0f, 37, {20, 23, 6}, {{890, 18}, 1.0f}, /*dropsOnFourFingers=*/true};
constexpr float kTabletBigBackButtonDivisor = 1.07f;
constexpr float kTabletStarBurstSpeed = 4.0f;

}  // namespace

GamePlayViewController::GamePlayViewController()
    : GamePlayViewController_IP("GamePlayViewController") {}

void GamePlayViewController::didSetDeviceValues() {
    setDeviceValues(kTabletValues);
    // Not part of DeviceValues, so these two are set separately.
    bigBackButtonDivisor_ = kTabletBigBackButtonDivisor;
    starBurstSpeed_ = kTabletStarBurstSpeed;
}

}  // namespace jigsy
