/*
 * Checks how the words after a generator's command are split into options and plain words, and
 * that a missing option or value throws.
 */
#include "artkit/CommandLine.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(CommandLine, SeparatesOptionsFromWordsAfterTheCommand) {
    const char* argv[] = {"gen", "draw", "7", "--out", "dir", "extra", "--depfile", "d.d"};
    // Parsing starts at argv[2] by default, so "gen" and "draw" appear in neither result.
    const artkit::CommandLine line = artkit::parseCommandLine(8, const_cast<char**>(argv));
    EXPECT_EQ(line.positional, (std::vector<std::string>{"7", "extra"}));
    EXPECT_EQ(line.option("out"), "dir");
    EXPECT_TRUE(line.has("depfile"));
    EXPECT_FALSE(line.has("source"));
    EXPECT_THROW(line.option("source"), std::runtime_error);
}

TEST(CommandLine, AnOptionWithoutItsValueIsAnError) {
    const char* argv[] = {"gen", "draw", "--out"};
    EXPECT_THROW(artkit::parseCommandLine(3, const_cast<char**>(argv)), std::runtime_error);
}

}  // namespace
