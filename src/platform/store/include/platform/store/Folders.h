#pragma once

#include <string>

namespace platform {

// The standard folders of the game. The app sets the overrides once at start from its
// command line; everything else only reads. Thread-safe.
class Folders {
public:
    // Where pictures, sounds and interface files are read from. Unless set: the build's
    // or install's resource folder found relative to the running binary
    // (<bin>/../resources, then <bin>/../share/jigsy), else the install prefix's share/jigsy.
    static std::string resourceFolder();
    static void setResourceFolder(const std::string& folder);

    // The settings store's folder: $XDG_CONFIG_HOME/jigsy (default ~/.config/jigsy), or
    // the home folder when one is set. Created on first use.
    static std::string settingsFolder();
    // The documents folder: $XDG_DATA_HOME/jigsy/Documents (default
    // ~/.local/share/jigsy/Documents), or <home>/Documents. Created on first use.
    static std::string documentsFolder();

    // Where the game keeps state that is not a setting (the window's size):
    // $XDG_STATE_HOME/jigsy (default ~/.local/state/jigsy), or the home folder when one is
    // set. Not created here: the first write makes it.
    static std::string stateFolder();

    // Puts the settings store and the documents folder under `folder` ("--home");
    // an empty string returns to the XDG folders.
    static void setHomeFolder(const std::string& folder);

    // `fileName` joined to the resource folder (no checks: names come from the game).
    static std::string pathForResource(const std::string& fileName);
};

}  // namespace platform
