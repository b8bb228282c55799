#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ArchiveFile.h"
#include "support/JigsyRun.h"

using nlohmann::json;
using namespace test_support;
namespace fs = std::filesystem;

namespace {

void writeBytes(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string randomBytes(size_t size) {
    std::mt19937 random(20261219);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xff);
    return bytes;
}

// The three ways a file is found damaged: cut short, emptied, overwritten with noise.
struct Damage {
    const char* name;
    std::string (*damage)(const std::string& good);
};
const Damage kDamages[] = {
    {"truncated", [](const std::string& good) { return good.substr(0, good.size() / 2); }},
    {"zero-length", [](const std::string&) { return std::string(); }},
    {"random bytes", [](const std::string& good) { return randomBytes(good.size()); }},
};

bool logged(const HeadlessRun& run, const std::string& words) {
    for (const json& e : eventsOfType(readJsonLines(run.eventsPath), "log"))
        if (e["text"].get<std::string>().find(words) != std::string::npos) return true;
    return false;
}

const std::vector<std::string> kEnglish{"--language", "en", "--locale", "en"};

}  // namespace

// A damaged catalogue archive is kept aside as it was and the catalogue seeded again, so the
// popup still has its apps.
TEST(FileFaults, ADamagedArchiveIsMovedAsideAndSeededAgain) {
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        ScratchFolder folder;
        const std::string archive = folder.file("home/Documents/AppInfoDictionary_eng.dat");
        ASSERT_EQ(runHeadless(folder, "quit\n", kEnglish).process.exitStatus, 0);
        const std::string damaged = damage.damage(readFileBytes(archive));
        writeBytes(archive, damaged);

        HeadlessRun run = runHeadless(folder, "wait 1\nquit\n", kEnglish);
        ASSERT_EQ(run.process.exitStatus, 0) << run.process.err;
        EXPECT_TRUE(logged(run, "is unreadable; moved aside to " + archive + ".corrupt"));
        EXPECT_EQ(faults::archiveVersion(archive), 8);
        EXPECT_EQ(readFileBytes(archive + ".corrupt"), damaged);
        EXPECT_EQ(faults::temporaryFiles(folder.file("home/Documents")),
                  std::vector<std::string>{});
    }
}

// A damaged settings file is kept aside and the counters start again from a first start.
TEST(FileFaults, ADamagedSettingsFileIsMovedAsideAndTheCountsStartAgain) {
    const std::string good = R"({"nrOfTimesAppStarted": 41, "dateOfFirstUse": 1766000000.5})";
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        ScratchFolder folder;
        const std::string store = folder.file("home/defaults.json");
        const std::string damaged = damage.damage(good);
        writeBytes(store, damaged);

        HeadlessRun run = runHeadless(folder, "wait 1\nquit\n", kEnglish);
        ASSERT_EQ(run.process.exitStatus, 0) << run.process.err;
        EXPECT_TRUE(logged(run, "is unreadable; moved aside to " + store + ".corrupt"));
        json settings = readJsonFile(store);
        EXPECT_EQ(settings["nrOfTimesAppStarted"], 1);
        EXPECT_TRUE(settings["dateOfFirstUse"].is_number());
        EXPECT_EQ(readFileBytes(store + ".corrupt"), damaged);
    }
}

// With a documents folder it may not write to, the game still starts, counts the start and
// ends normally; the archive that could not be written is logged and nothing is left behind.
TEST(FileFaults, AReadOnlyDocumentsFolderLeavesTheGameRunning) {
    ScratchFolder folder;
    const std::string documents = folder.file("home/Documents");
    fs::create_directories(documents);
    ASSERT_EQ(::chmod(documents.c_str(), 0555), 0);
    const std::string script = folder.write("script.txt", "wait 1\nquit\n");
    std::vector<std::string> command;
    if (::geteuid() == 0) {
        // Root writes anywhere; without the capability to override file modes it cannot.
        if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "running as root without setpriv";
        command = {"/usr/bin/setpriv", "--bounding-set=-dac_override,-dac_read_search", "--"};
    }
    command.insert(command.end(), {jigsyPath(), "--headless", "--home", folder.file("home"),
                                   "--script", script, "--language", "en", "--locale", "en"});
    ProcessResult result = runProgram(command);
    ::chmod(documents.c_str(), 0755);

    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.err.find("Cannot write " + documents + "/AppInfoDictionary_eng.dat"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(fs::directory_iterator(documents), fs::directory_iterator());
    EXPECT_EQ(readJsonFile(folder.file("home/defaults.json"))["nrOfTimesAppStarted"], 1);
}
