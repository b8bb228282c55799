#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ArchiveFile.h"
#include "MisbehavingServer.h"
#include "support/JigsyRun.h"

using nlohmann::json;
using namespace test_support;
using Connection = MisbehavingServer::Connection;

namespace {

constexpr size_t kMiB = 1024 * 1024;

// A picture the game can decode, as a promotion server would serve it.
const std::string& titlePicture() {
    static const std::string png =
        readFileBytes(std::string(JIGSY_RESOURCE_DIR) + "/appIconInPopupId13_eng.png");
    return png;
}

void serveDocument(MisbehavingServer& server, const std::string& document,
                   const std::string& contentType = "application/json") {
    server.on("/backend",
              [document, contentType](Connection& c) { c.sendAll(200, contentType, document); });
}

// A newer catalogue with nothing but a title (served as a picture) and the given values.
std::string titleOnlyDocument(MisbehavingServer& server, const json& more = json::object()) {
    json document = {{"version", 9}, {"popupListTitleURL", server.url("/title.png")}};
    document.update(more);
    server.on("/title.png", [](Connection& c) { c.sendAll(200, "image/png", titlePicture()); });
    return document.dump();
}

// A body of `size` bytes announced with its length, sent in blocks until the client stops
// reading.
void sendBody(Connection& c, size_t size, const std::string& start) {
    if (!c.sendHead(200, "application/json", size) || !c.send(start)) return;
    const std::string block(64 * 1024, ' ');
    for (size_t sent = start.size(); sent < size; sent += block.size())
        if (!c.send(std::string_view(block).substr(0, std::min(block.size(), size - sent)))) return;
}

struct ServerFault {
    const char* name;
    // Makes the server misbehave; an empty function leaves no server listening at all.
    void (*prepare)(MisbehavingServer&);
    // A log line (its start) the game must write.
    const char* logged;
    // The catalogue version the archive holds afterwards: 8 (the seed) when nothing may be
    // written, 9 when the update must be.
    int versionAfter;
};

const ServerFault kFaults[] = {
    {"NoListener", nullptr, "request failed: connection refused", 8},
    {"AcceptsAndNeverAnswers",
     [](MisbehavingServer& s) { s.on("/backend", [](Connection& c) { c.pause(3600); }); },
     "request failed: timed out (no data for 10 s)", 8},
    {"ClosesInTheMiddleOfTheBody",
     [](MisbehavingServer& s) {
         s.on("/backend", [](Connection& c) {
             c.sendHead(200, "application/json", 100000) && c.send("{\"version\": 9, \"x\": \"");
         });
     },
     "request failed: transfer failed", 8},
    {"TenMebibyteDocument",
     [](MisbehavingServer& s) {
         std::string document = titleOnlyDocument(s);
         document.pop_back();
         document += ", \"padding\": \"" + std::string(10 * kMiB, 'x') + "\"}";
         serveDocument(s, document);
     },
     "version from server 9", 9},
    {"HundredMebibyteBody",
     [](MisbehavingServer& s) {
         s.on("/backend",
              [](Connection& c) { sendBody(c, 100 * kMiB, "{\"version\": 9, \"x\": \""); });
     },
     "request failed: response too large", 8},
    {"InvalidUtf8",
     [](MisbehavingServer& s) {
         serveDocument(s, "{\"version\": 9, \"popupListTitleURL\": \"\xff\xfe\xc3\x28\"}",
                       "application/json; charset=utf-8");
     },
     "request finished!", 8},
    {"VersionAndIdsAsStrings",
     [](MisbehavingServer& s) {
         json document =
             json::parse(titleOnlyDocument(s, {{"appIdsToRotateOnStartPage", {"13", "9"}}}));
         document["version"] = "9";
         serveDocument(s, document.dump());
     },
     "version from server 9", 9},
    {"VersionAsAWord",
     [](MisbehavingServer& s) {
         serveDocument(s, titleOnlyDocument(s, {{"version", "nine"}}));
     },
     "nothing new from server for this version!", 8},
    {"ObjectWhereTheAppListBelongs",
     [](MisbehavingServer& s) {
         serveDocument(s, titleOnlyDocument(s, {{"appsPopupList", {{"appId", 20}}}}));
     },
     "promotion document not understood: not a list: appsPopupList", 8},
    {"ObjectWhereTheIdListBelongs",
     [](MisbehavingServer& s) {
         serveDocument(s, titleOnlyDocument(s, {{"appIdsToShowInPopupListInOrder", {{"a", 1}}}}));
     },
     "promotion document not understood: not a list: appIdsToShowInPopupListInOrder", 8},
    {"ListOfStringsWhereAppsBelong",
     [](MisbehavingServer& s) {
         serveDocument(s, titleOnlyDocument(s, {{"appsPopupList", {"app 20", "app 21"}}}));
     },
     "promotion document not understood: not an object in appsPopupList", 8},
    {"ImageAddressesReturnHtml",
     [](MisbehavingServer& s) {
         const json app = {{"appId", 20},
                           {"appIconURL", s.url("/page.html")},
                           {"appIconInPopupURL", s.url("/page.html")},
                           {"appstoreURL", "http://apps.example.com/app/id20"}};
         serveDocument(s, titleOnlyDocument(s, {{"appsPopupList", {app}}}));
         s.on("/page.html", [](Connection& c) {
             c.sendAll(200, "text/html", "<html><body>Welcome!</body></html>");
         });
     },
     "queue finished", 8},
    {"RedirectLoop",
     [](MisbehavingServer& s) {
         s.on("/backend",
              [](Connection& c) { c.sendHead(302, "", 0, "Location: /backend?again\r\n"); });
     },
     "request failed: too many redirects", 8},
    {"DripsOneByteASecond",
     [](MisbehavingServer& s) {
         const std::string document = titleOnlyDocument(s);
         s.on("/backend", [document](Connection& c) {
             if (!c.sendHead(200, "application/json", document.size())) return;
             for (char byte : document)
                 if (!c.send(std::string(1, byte)) || !c.pause(1.0)) return;
         });
     },
     "request failed: timed out (not complete after 30 s)", 8},
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ServerFault& fault, std::ostream* out) {
    *out << fault.name;
}

class PromotionServerFaults : public ::testing::TestWithParam<ServerFault> {};

bool hasLogLineStartingWith(const std::vector<json>& events, const std::string& start) {
    for (const json& e : eventsOfType(events, "log"))
        if (e["text"].get<std::string>().rfind(start, 0) == 0) return true;
    return false;
}

}  // namespace

// A first start in English against a promotion server that misbehaves: the game ends
// normally, says what went wrong, and the archive on disk is the seed or the complete
// update, never a part of one.
TEST_P(PromotionServerFaults, TheGameCarriesOnAndTheArchiveStaysWhole) {
    const ServerFault& fault = GetParam();
    ScratchFolder folder;
    MisbehavingServer server;
    std::string host = server.host();
    if (fault.prepare)
        fault.prepare(server);
    else
        host = "127.0.0.1:9";  // the discard port: nothing listens there

    HeadlessRun run = runHeadless(folder, "wait 2\nquit\n",
                                  {"--language", "en", "--locale", "en", "--promo-host", host});
    ASSERT_EQ(run.process.exitStatus, 0) << run.process.err;
    const auto events = readJsonLines(run.eventsPath);
    EXPECT_TRUE(hasLogLineStartingWith(events, fault.logged)) << run.process.err;

    const std::string documents = folder.file("home/Documents");
    const std::string archive = documents + "/AppInfoDictionary_eng.dat";
    EXPECT_EQ(faults::archiveVersion(archive), fault.versionAfter);
    // The seed, and the update only when it is complete.
    EXPECT_EQ(eventsOfType(events, "file.write").size(), fault.versionAfter == 9 ? 2u : 1u);
    EXPECT_EQ(faults::temporaryFiles(documents), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Server, PromotionServerFaults, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });
