#include "app/Application.h"
#include "app/DemoScreen.h"
#include "game/sprites/SpriteShowcaseViewController.h"

namespace {

std::shared_ptr<platform::ViewController> makeRootController(const app::AppSettings& settings) {
    if (settings.screen == "sprites")
        return std::make_shared<jigsy::SpriteShowcaseViewController>();
    return app::makeDemoRootController(settings);
}

}  // namespace

int main(int argc, char** argv) {
    return app::runApplication(argc, argv, makeRootController);
}
