/*
 * Checks that openURL() announces accepted addresses as "url.open" events, refuses others with one
 * log line, and hands an address to the launcher program as a single argument. The fixture listens
 * to the event log and the text log and collects what they report in opened and logLines, which
 * the tests compare after each call. Headless tests need no program at all; the others run a small
 * shell script or name a launcher that is not there. Launcher, headless flag and log echo are
 * settings shared by the whole process, so TearDown() puts them back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LocalServer.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/net/UrlOpener.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        useMainLoopWithRealTime();
        Log::setEchoToStderr(false);
        // Both observers capture this and write into members of the fixture, so TearDown() has to
        // remove them before the fixture is destroyed. Events of other types, and events without a
        // "url" field, are passed over.
        eventObserver_ = EventLog::addObserver([this](const Event& e) {
            if (e.type != "url.open") return;
            if (auto* url = e.field("url")) opened.push_back(std::get<std::string>(*url));
        });
        logObserver_ =
            Log::addObserver([this](const std::string& line) { logLines.push_back(line); });
        // mkdtemp() replaces the six X characters in place, so the name must be a writable array
        // and not a pointer to a literal.
        char folder[] = "/tmp/jigsy-url-opener-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir = folder;
    }
    void TearDown() override {
        EventLog::removeObserver(eventObserver_);
        Log::removeObserver(logObserver_);
        Log::setEchoToStderr(true);
        UrlOpener::setHeadless(false);
        UrlOpener::setLauncher("xdg-open");
        fs::remove_all(dir);
    }

    // A stand-in browser launcher that writes its argument count, arguments and pid.
    std::string writeFakeLauncher() {
        std::string script = dir + "/launcher";
        // The script writes to args.tmp and then renames it, so once "args" exists it is complete
        // and a waiting test can't read half of it. The stream is a temporary that closes at the
        // end of the statement, before the script can be run.
        std::ofstream(script) << "#!/bin/sh\n"
                              << "{ echo \"$#\"; printf '%s\\n' \"$@\"; echo \"$$\"; } > '" << dir
                              << "/args.tmp'\n"
                              << "mv '" << dir << "/args.tmp' '" << dir << "/args'\n";
        fs::permissions(script, fs::perms::owner_all);
        return script;
    }

    std::vector<std::string> opened;
    std::vector<std::string> logLines;
    std::string dir;

private:
    int eventObserver_ = 0;
    int logObserver_ = 0;
};

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace

TEST_F(UrlOpenerTest, HeadlessRecordsTheAddressAndStartsNothing) {
    UrlOpener::setHeadless(true);
    // A launcher that does not exist would make a real start fail.
    UrlOpener::setLauncher(dir + "/no-such-launcher");
    EXPECT_TRUE(openURL("http://apps.example.com/app/id5"));
    EXPECT_TRUE(openURL("HTTPS://apps.example.com/app/id6?x=1"));
    EXPECT_EQ(opened, (std::vector<std::string>{"http://apps.example.com/app/id5",
                                                "HTTPS://apps.example.com/app/id6?x=1"}));
    // A start with the missing launcher would have logged "could not start", so an empty log shows
    // that none was tried.
    EXPECT_TRUE(logLines.empty());
}

TEST_F(UrlOpenerTest, OtherAddressesAreRefusedWithALogLine) {
    UrlOpener::setHeadless(true);
    // The string with a NUL byte needs its length spelled out: 21 characters up to the slash, the
    // NUL and the "x" make 23. Built from the literal alone it would end at the NUL and become a
    // valid address.
    const std::vector<std::string> refused = {"ftp://apps.example.com/app",
                                              "file:///etc/passwd",
                                              "javascript:alert(1)",
                                              "mailto:a@b.c",
                                              "",
                                              "http://",
                                              "apps.example.com/app/id5",
                                              "http://exa mple.com/",
                                              std::string("http://a.example.com/\0x", 23),
                                              "http://a.example.com/\nfake log line"};
    for (auto& url : refused) {
        logLines.clear();
        EXPECT_FALSE(openURL(url)) << url;
        // Stops the test here if nothing was logged, because the next checks index logLines[0].
        ASSERT_EQ(logLines.size(), 1u) << url;
        EXPECT_NE(logLines[0].find("refused"), std::string::npos) << logLines[0];
        EXPECT_EQ(logLines[0].find('\n'), std::string::npos) << "one line, whatever the address";
    }
    EXPECT_TRUE(opened.empty());
}

TEST_F(UrlOpenerTest, LauncherGetsTheAddressAsOneArgumentAndIsReaped) {
    UrlOpener::setLauncher(writeFakeLauncher());
    // Shell syntax in the address must reach the launcher untouched.
    const std::string url = "http://127.0.0.1:9/a;b&c=$(touch%20x)'q'|`id`";
    EXPECT_TRUE(openURL(url));
    EXPECT_EQ(opened, std::vector<std::string>{url});

    std::string args = dir + "/args";
    ASSERT_TRUE(runMainLoopUntil([&] { return fs::exists(args); }));
    auto lines = readLines(args);
    // One line for the argument count, one for the single argument and one for the pid. Had the
    // address been split at a special character, the count and the number of lines would both be
    // higher.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "1");
    EXPECT_EQ(lines[1], url);
    EXPECT_FALSE(fs::exists(dir + "/x"));
    // Once it has exited it is reaped: no zombie is left in the process table.
    std::string process = "/proc/" + lines[2];
    // A child that has exited keeps its /proc entry until its parent waits for it, so the entry
    // disappearing proves the reaping. This needs the main loop to run on after the launcher has
    // finished.
    EXPECT_TRUE(runMainLoopUntil([&] { return !fs::exists(process); })) << process;
}

TEST_F(UrlOpenerTest, MissingLauncherIsReportedAsFailure) {
    UrlOpener::setLauncher(dir + "/no-such-launcher");
    EXPECT_FALSE(openURL("https://apps.example.com/app/id5"));
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("could not start"), std::string::npos) << logLines[0];
}
