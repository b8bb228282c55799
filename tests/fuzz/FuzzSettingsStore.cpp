// The settings-store loader: any file content loads (a damaged one is moved aside) and the
// store can always be written back and read again.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/UserDefaults.h"

namespace {

std::filesystem::path folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::setEchoToStderr(false);
    // A memory-backed folder where there is one: every input is written with fsync.
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    folder = base / ("jigsy-fuzz-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::atexit([] { std::filesystem::remove_all(folder); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "defaults.json").string();
    int64_t written = 0;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        platform::UserDefaults store(path);
        store.integerForKey("nrOfTimesAppStarted");
        store.doubleForKey("dateOfFirstUse");
        // Any stored count, negative ones among them, is written back as it reads.
        written = store.integerForKey("nrOfTimesAppStarted");
        store.setInteger(written, "launches");
        if (!store.synchronize()) std::abort();
    }
    platform::UserDefaults again(path);
    if (again.integerForKey("launches") != written) std::abort();
    return 0;
}
