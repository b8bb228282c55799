#include "app/Application.h"
#include "app/DemoScreen.h"

int main(int argc, char** argv) {
    return app::runApplication(argc, argv, app::makeDemoRootController);
}
