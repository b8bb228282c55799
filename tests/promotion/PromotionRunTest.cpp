/*
 * Starts the whole game twice as a separate process against a local promotion server and judges it
 * by its event file. The first start has to fetch a newer catalogue and rewrite its archive; the
 * second has to start from that archive and fetch no pictures. Both runs use the same scratch
 * folder, which is how the archive passes from one to the other. The helpers reduce the JSON
 * events to lists of strings that can be compared whole.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "PromoServer.h"
#include "support/JigsyRun.h"

using nlohmann::json;
using namespace test_support;

namespace {

std::vector<std::string> logTexts(const std::vector<json>& events) {
    std::vector<std::string> texts;
    for (const json& e : eventsOfType(events, "log"))
        texts.push_back(e["text"]);
    return texts;
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Keeps the order of the event file. The field must be present as a string in each event of that
// type, since it is read without a check.
std::vector<std::string> urlsOf(const std::vector<json>& events, const std::string& type,
                                const std::string& field) {
    std::vector<std::string> urls;
    for (const json& e : eventsOfType(events, type))
        urls.push_back(e[field]);
    return urls;
}

// A catalogue written with the catalogue tool from the game's own pictures, served from a
// folder on 127.0.0.1; two starts of the game in English on an iPad against it.
TEST(PromotionRunTest, TheFirstStartRefreshesTheArchiveAndTheSecondStartsFromIt) {
    ScratchFolder folder;
    // The site folder has to exist before the server is built, because mounting a missing folder
    // throws.
    std::filesystem::create_directories(folder.file("site"));
    PromoServer server(folder.file("site"));
    const std::string description = folder.write("catalogue.txt", R"(
version 9
title appIconInPopupId13_eng.png   # a title 340 pixels wide, where the seed's is 520
rotate 20 13
popup 20 13 9
app 20
icon appIconId5.png
popup-icon appIconInPopupId5_eng.png
store http://apps.example.com/app/id20
)");
    // The tool needs the server's base address, port included, so it runs after the server is up.
    // The files it writes are found all the same, as the folder is read on each request.
    ProcessResult tool =
        runProgram({PROMO_CATALOGUE_TOOL, "--base-url", server.url(""), "--pictures",
                    JIGSY_RESOURCE_DIR, description, folder.file("site")});
    ASSERT_EQ(tool.exitStatus, 0) << tool.err;

    const std::vector<std::string> options{"--device", "ipad", "--language",   "en",
                                           "--locale", "en",   "--promo-host", server.host()};
    HeadlessRun first = runHeadless(folder, "wait 1\nquit\n", options);
    ASSERT_EQ(first.process.exitStatus, 0) << first.process.err;
    auto events = readJsonLines(first.eventsPath);
    const std::string archive = folder.file("home") + "/Documents/AppInfoDictionary_eng.dat";
    // Comparing the full list fixes order and number: one query with the seed's version 8, then
    // the title and app 20's two pictures. Apps 13 and 9 are merely listed for rotation or popup,
    // and cause no download.
    EXPECT_EQ(urlsOf(events, "http.get", "url"),
              (std::vector<std::string>{
                  server.url("/backend?version=8&appid=11&lang=eng&device=ipad"),
                  server.url("/images/title.png"), server.url("/images/icon-20.png"),
                  server.url("/images/popup-icon-20.png")}));
    // Seeded, then rewritten once every picture has arrived.
    EXPECT_EQ(urlsOf(events, "file.write", "path"), (std::vector<std::string>{archive, archive}));
    auto lines = logTexts(events);
    // The first start still shows the seed's title, 520 wide; the downloaded one of 340 appears in
    // the log of the second start.
    EXPECT_TRUE(contains(lines, "appInfoCollection.title: 520.000000"));
    EXPECT_TRUE(contains(lines, "version from server 9"));
    EXPECT_TRUE(contains(lines, "dealloc in promotion loader!"));

    HeadlessRun second = runHeadless(folder, "wait 1\nquit\n", options);
    ASSERT_EQ(second.process.exitStatus, 0) << second.process.err;
    events = readJsonLines(second.eventsPath);
    // The query now says version 9, which can only come from the archive the first start rewrote.
    // It is the sole request, and the missing writes below show that the archive was neither
    // seeded again nor saved again.
    EXPECT_EQ(
        urlsOf(events, "http.get", "url"),
        std::vector<std::string>{server.url("/backend?version=9&appid=11&lang=eng&device=ipad")});
    EXPECT_TRUE(urlsOf(events, "file.write", "path").empty());
    lines = logTexts(events);
    EXPECT_TRUE(contains(lines, "appInfoCollection.title: 340.000000"));
    EXPECT_TRUE(contains(lines, "version locally 9"));
    EXPECT_TRUE(contains(lines, "nothing new from server for this version!"));
}

}  // namespace
