/*
 * Runs the tool that turns a line-based catalogue description into a folder a server can publish.
 * parseDescription() gives either a catalogue or an error with a line number;
 * writeCatalogueFolder() then reads the pictures from one folder and writes the JSON document
 * "backend" and an "images" folder into another. The tests check the resulting addresses and the
 * input refused at each of the two stages.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "PromoCatalogue.h"
#include "PromotionFixture.h"

using promo_test::PromotionTest;

namespace {

class CatalogueToolTest : public PromotionTest {};

TEST_F(CatalogueToolTest, WritesTheDocumentAndPublishesThePicturesUnderNamesOfItsOwn) {
    writePng(home_ + "/art/title.png", testImage(10, 10, 1));
    writePng(home_ + "/art/small five.png", testImage(10, 10, 2));
    writePng(home_ + "/art/big.png", testImage(10, 10, 3));
    const std::string description = R"(# a catalogue
version 12
base-url http://127.0.0.1:8000/
title title.png
new-app-splash yes
rotate 5
popup 5 13
app 5
icon small five.png
popup-icon big.png
store http://apps.example.com/app/id5
app 13
icon default
popup-icon http://elsewhere.example/13.png
)";
    // Names with spaces are one word too many: the line is refused with its number.
    auto refused = promo_tool::parseDescription(description);
    ASSERT_FALSE(refused.catalogue);
    EXPECT_EQ(refused.error.rfind("line 9: ", 0), 0u) << refused.error;

    std::filesystem::rename(home_ + "/art/small five.png", home_ + "/art/small.png");
    std::string fixed = description;
    // 14 is the length of "small five.png". The file was renamed to match, since the writer looks
    // it up by the name in the description.
    fixed.replace(fixed.find("small five.png"), 14, "small.png");
    auto parsed = promo_tool::parseDescription(fixed);
    ASSERT_TRUE(parsed.catalogue) << parsed.error;
    std::string error;
    ASSERT_TRUE(
        promo_tool::writeCatalogueFolder(*parsed.catalogue, home_ + "/art", home_ + "/out", error))
        << error;

    std::ifstream in(home_ + "/out/backend");
    nlohmann::json document = nlohmann::json::parse(in);
    EXPECT_EQ(document["version"], 12);
    EXPECT_EQ(document["displayNewAppSplash"], true);
    // The base address already ends in a slash, and the result must not double it.
    EXPECT_EQ(document["popupListTitleURL"], "http://127.0.0.1:8000/images/title.png");
    EXPECT_EQ(document["appIdsToRotateOnStartPage"], nlohmann::json({5}));
    EXPECT_EQ(document["appIdsToShowInPopupListInOrder"], nlohmann::json({5, 13}));
    ASSERT_EQ(document["appsPopupList"].size(), 2u);
    const auto& five = document["appsPopupList"][0];
    EXPECT_EQ(five["appId"], 5);
    // Published names come from the role and the app id and not from the source file: small.png
    // becomes icon-5.png and big.png becomes popup-icon-5.png.
    EXPECT_EQ(five["appIconURL"], "http://127.0.0.1:8000/images/icon-5.png");
    EXPECT_EQ(five["appIconInPopupURL"], "http://127.0.0.1:8000/images/popup-icon-5.png");
    EXPECT_EQ(five["appstoreURL"], "http://apps.example.com/app/id5");
    // App 5 has no splash line, so the key is left out altogether rather than written as null.
    EXPECT_FALSE(five.contains("splashPromotionURL"));
    const auto& thirteen = document["appsPopupList"][1];
    // "default" and complete addresses are passed on as they stand; no picture is looked up in the
    // art folder for them.
    EXPECT_EQ(thirteen["appIconURL"], "default");
    EXPECT_EQ(thirteen["appIconInPopupURL"], "http://elsewhere.example/13.png");
    for (const char* published : {"title.png", "icon-5.png", "popup-icon-5.png"})
        EXPECT_TRUE(std::filesystem::exists(home_ + "/out/images/" + published)) << published;
}

TEST_F(CatalogueToolTest, RefusesDescriptionsItCannotRead) {
    // In turn: an icon line before any app line, a version that is no number, a list with a word
    // in it, an unknown keyword, and a switch that is neither yes nor no.
    for (const char* text : {"icon x.png\n", "version nine\n", "rotate 5 x\n", "colour blue\n",
                             "new-app-splash maybe\n"})
        EXPECT_FALSE(promo_tool::parseDescription(text).catalogue) << text;

    std::filesystem::create_directories(home_ + "/art");
    std::ofstream(home_ + "/art/fake.png") << "not a picture";
    // Parsing succeeds because it sees only the text. What the picture file contains first matters
    // when the folder is written, so the error has to come from there.
    auto parsed = promo_tool::parseDescription("version 1\nbase-url http://h\ntitle fake.png\n");
    ASSERT_TRUE(parsed.catalogue);
    std::string error;
    EXPECT_FALSE(
        promo_tool::writeCatalogueFolder(*parsed.catalogue, home_ + "/art", home_ + "/out", error));
    EXPECT_NE(error.find("not a PNG"), std::string::npos) << error;
}

}  // namespace
