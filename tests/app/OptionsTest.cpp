#include <gtest/gtest.h>

#include "app/Options.h"

namespace {

using app::parseOptions;

TEST(OptionsTest, DefaultsWithoutArguments) {
    auto result = parseOptions({});
    ASSERT_TRUE(result.ok());
    const auto& o = result.options;
    EXPECT_EQ(o.device, platform::DeviceClass::iPad);
    EXPECT_TRUE(o.camera);
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.fullscreen);
    EXPECT_FALSE(o.screenScale);
    EXPECT_FALSE(o.scriptPath);
    EXPECT_FALSE(o.openPuzzle);
}

TEST(OptionsTest, ReadsEveryOptionInBothSpellings) {
    auto result = parseOptions({"--device",
                                "iphone5",
                                "--model=iPhone3,1",
                                "--screen-scale",
                                "2",
                                "--no-camera",
                                "--language",
                                "nn-NO",
                                "--locale=da",
                                "--resources",
                                "/r",
                                "--home=/h",
                                "--promo-host",
                                "127.0.0.1:8080",
                                "--store-host=shop.test",
                                "--headless",
                                "--script",
                                "-",
                                "--events=/tmp/e.jsonl",
                                "--open-puzzle",
                                "2:11",
                                "--fullscreen"});
    ASSERT_TRUE(result.ok()) << result.error;
    const auto& o = result.options;
    EXPECT_EQ(o.device, platform::DeviceClass::iPhone5);
    EXPECT_EQ(o.model, "iPhone3,1");
    EXPECT_EQ(o.screenScale, 2.0f);
    EXPECT_FALSE(o.camera);
    EXPECT_EQ(o.language, "nn-NO");
    EXPECT_EQ(o.locale, "da");
    EXPECT_EQ(o.resources, "/r");
    EXPECT_EQ(o.home, "/h");
    EXPECT_EQ(o.promoHost, "127.0.0.1:8080");
    EXPECT_EQ(o.storeHost, "shop.test");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scriptPath, "-");
    EXPECT_EQ(o.eventsPath, "/tmp/e.jsonl");
    EXPECT_EQ(o.openPuzzle, (app::PuzzleChoice{2, 11}));
    EXPECT_TRUE(o.fullscreen);
}

TEST(OptionsTest, AnEmptyPromoHostMeansNoServer) {
    auto result = parseOptions({"--promo-host", ""});
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.options.promoHost, "");
}

TEST(OptionsTest, HelpAndVersion) {
    EXPECT_TRUE(parseOptions({"--help"}).options.help);
    EXPECT_TRUE(parseOptions({"--version"}).options.version);
}

struct BadCommandLine {
    std::vector<std::string> arguments;
    std::string named;  // what the message must mention
};

void PrintTo(const BadCommandLine& c, std::ostream* out) {
    for (const auto& word : c.arguments)
        *out << "[" << word << "]";
}

class OptionsErrorTest : public testing::TestWithParam<BadCommandLine> {};

TEST_P(OptionsErrorTest, RefusesAndNamesTheOption) {
    auto result = parseOptions(GetParam().arguments);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error.find(GetParam().named), std::string::npos) << result.error;
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionsErrorTest,
                         testing::Values(BadCommandLine{{"--frobnicate"}, "--frobnicate"},
                                         BadCommandLine{{"--headless", "stray"}, "stray"},
                                         BadCommandLine{{"--device", "android"}, "--device"},
                                         BadCommandLine{{"--device"}, "--device"},
                                         BadCommandLine{{"--screen-scale", "0"}, "--screen-scale"},
                                         BadCommandLine{{"--screen-scale", "2x"}, "--screen-scale"},
                                         BadCommandLine{{"--open-puzzle", "3:1"}, "--open-puzzle"},
                                         BadCommandLine{{"--open-puzzle", "1:0"}, "--open-puzzle"},
                                         BadCommandLine{{"--open-puzzle", "1"}, "--open-puzzle"},
                                         BadCommandLine{{"--headless=yes"}, "--headless"},
                                         BadCommandLine{{"--script", ""}, "--script"}));

}  // namespace
