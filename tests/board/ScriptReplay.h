#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "app/TimeDriver.h"
#include "platform/ui/Window.h"

namespace jigsy::test {

// Reads and parses an automation script with the game binary's own parser.
inline ::testing::AssertionResult parseScriptFile(const std::filesystem::path& path,
                                                  app::Script& script) {
    std::ifstream in(path);
    if (!in) return ::testing::AssertionFailure() << "no script " << path;
    std::stringstream text;
    text << in.rdbuf();
    app::ScriptResult parsed = app::parseScript(text.str());
    if (!parsed.ok()) return ::testing::AssertionFailure() << path << ": " << parsed.error;
    script = std::move(parsed.script);
    return ::testing::AssertionSuccess();
}

// Plays `script` on `window` exactly as the binary plays it headless: its runner, on the
// virtual clock.
inline ::testing::AssertionResult replayScript(platform::Window& window,
                                               const app::Script& script) {
    app::VirtualTimeDriver time;
    app::ScriptRunner runner(window, time);
    if (runner.run(script) != app::ScriptRunner::Outcome::finished)
        return ::testing::AssertionFailure() << runner.error();
    return ::testing::AssertionSuccess();
}

// How many drags a script makes.
inline int dragsIn(const app::Script& script) {
    int drags = 0;
    for (const app::ScriptCommand& command : script.commands)
        if (std::holds_alternative<app::command::Drag>(command.action)) ++drags;
    return drags;
}

}  // namespace jigsy::test
