/*
 * Hands the tablet's device values to the shared scene board, which asks for them while its view
 * loads, once the phone defaults are in place.
 */
#include "game/scene/GamePlayLocationViewController.h"

namespace jigsy {

namespace {

constexpr board::DeviceValues kTabletValues{
    1.0f, 60, {20, 25, 3}, {{890, 18}, 1.0f}, /*dropsOnFourFingers=*/true};

}  // namespace

GamePlayLocationViewController::GamePlayLocationViewController()
    : GamePlayLocationViewController_IP("GamePlayLocationViewController") {}

void GamePlayLocationViewController::didSetDeviceValues() {
    setDeviceValues(kTabletValues);
}

}  // namespace jigsy
