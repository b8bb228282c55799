#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/TimeDriver.h"

namespace platform {
class ViewController;
class Window;
}  // namespace platform

namespace app {

// The seam between the app and what it shows: called once at launch, after the device
// profile and folders are set up, for the window's root controller.
using RootControllerFactory =
    std::function<std::shared_ptr<platform::ViewController>(const AppSettings& settings)>;

// When the root controller has something to finish before the script may start (the game
// opening --open-puzzle through its screens), the factory sets a test of that here; the
// script then starts once it answers true, time passing as usual until then.
void setScriptStartCondition(std::function<bool()> ready);

// The files the root controller reads from the resource folder, for the check before launch:
// a resource folder that is missing, or holds none of these files (empty, or the wrong
// folder), stops the run with one message naming the folder and exit status 1 instead of
// a blank screen. Single files that are missing are left to the screens, which go on
// without them.
using ResourceList = std::function<std::vector<std::string>(const AppSettings& settings)>;
void setRequiredResources(ResourceList files);

// Kiosk mode's guard on closing the window, made for the window once it shows the root
// controller: the game puts the parental gate in the way.
using CloseGuardFactory = std::function<CloseGuard(platform::Window& window)>;
void setKioskCloseGuard(CloseGuardFactory makeGuard);

// The whole process: reads the command line (and the script, before anything runs), sets
// up the platform (device profile, folders, event log, virtual clock when headless), makes
// the window with the factory's root controller and runs it headless, with a script, or in
// a desktop window until it is closed. Returns the exit status: 0 success, 2 bad command
// line or script, 1 any other failure.
int runApplication(int argc, const char* const* argv, const RootControllerFactory& makeRoot);

}  // namespace app
