// Board build against plain decoding: builds every character and scene board of the iPad
// headless, in this process, as the selection screen opens one (the view loads, the board is
// handed its puzzle), and decodes the same PNG bytes with libpng alone. Prints, for the
// heaviest board of each kind, one line of JSON: its build time, the time libpng takes for
// the files the build decoded, and how many of those decodes were of a file already decoded
// during that build (the most in any one build).
//
// The decodes are seen by interposing libpng's entry point: the board's picture loading
// calls it for every file it decodes, with the file's bytes. Both timings start with the
// process's free memory given back to the system, so that both pay for fresh pages alike.
#include <dlfcn.h>
#include <malloc.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/board/GamePlayLocationViewControllerDelegate.h"
#include "game/board/GamePlayViewControllerDelegate.h"
#include "game/character/GamePlayViewController.h"
#include "game/scene/GamePlayLocationViewController.h"
#include "game/shell/Globals.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/media/AudioSystem.h"
#include "platform/store/Folders.h"
#include "platform/ui/Device.h"
#include "platform/ui/InterfaceFile.h"

namespace {

constexpr int kCharacterBoards = 15;
constexpr int kSceneBoards = 19;
constexpr int kSurveyRounds = 3;  // builds of each board to find the heaviest
constexpr int kRounds = 11;       // builds of the heaviest, each beside a plain decode

bool recording = false;
std::vector<std::vector<uint8_t>> decodedFiles;
// Spent copying the bytes for the comparison: not part of the build.
std::chrono::steady_clock::duration recordingTime{};

}  // namespace

extern "C" int png_image_begin_read_from_memory(png_imagep image, png_const_voidp memory,
                                                size_t size) {
    using Real = int (*)(png_imagep, png_const_voidp, size_t);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "png_image_begin_read_from_memory"));
    if (recording) {
        const auto start = std::chrono::steady_clock::now();
        const auto* bytes = static_cast<const uint8_t*>(memory);
        decodedFiles.emplace_back(bytes, bytes + size);
        recordingTime += std::chrono::steady_clock::now() - start;
    }
    return real(image, memory, size);
}

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Hands the board its puzzle once its view has loaded, as the selection screen does.
template <class Board, class Delegate>
class Opener : public Delegate {
public:
    void puzzleViewDidLoad() override { board->initWithPuzzleImage(puzzle, 0); }
    std::shared_ptr<Board> board;
    int puzzle = 1;
};

struct Build {
    double seconds = 0;
    std::vector<std::vector<uint8_t>> files;
};

template <class Board, class Delegate>
Build buildBoard(int puzzle) {
    auto opener = std::make_shared<Opener<Board, Delegate>>();
    opener->board = std::make_shared<Board>();
    opener->puzzle = puzzle;
    opener->board->setDelegate(opener);
    decodedFiles.clear();
    recordingTime = {};
    malloc_trim(0);  // both timings start with the memory the process holds given back
    recording = true;
    const auto start = Clock::now();
    opener->board->view();
    Build build{secondsSince(start) - std::chrono::duration<double>(recordingTime).count(), {}};
    recording = false;
    build.files = std::move(decodedFiles);
    // Let it settle and go, so that the next board starts from the same state.
    platform::RunLoop::main().runUntil(platform::Clock::now() + 0.1);
    opener->board.reset();
    platform::RunLoop::main().runUntil(platform::Clock::now() + 0.1);
    return build;
}

// libpng's simplified reader, as plain as it gets: each file into memory of its own size,
// all of them kept until the last is decoded, as a board keeps its pictures.
double decodeWithLibpng(const std::vector<std::vector<uint8_t>>& files) {
    std::vector<std::unique_ptr<uint8_t[]>> decoded;
    decoded.reserve(files.size());
    malloc_trim(0);
    const auto start = Clock::now();
    for (const auto& bytes : files) {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) std::abort();
        image.format = PNG_FORMAT_RGBA;
        std::unique_ptr<uint8_t[]> pixels(new uint8_t[PNG_IMAGE_SIZE(image)]);
        if (!png_image_finish_read(&image, nullptr, pixels.get(), 0, nullptr)) std::abort();
        decoded.push_back(std::move(pixels));
    }
    return secondsSince(start);
}

size_t repeatedDecodes(const std::vector<std::vector<uint8_t>>& files) {
    std::set<std::pair<size_t, size_t>> seen;  // size and hash of the bytes
    for (const auto& bytes : files)
        seen.emplace(bytes.size(), std::hash<std::string_view>{}(std::string_view(
                                       reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    return files.size() - seen.size();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The board of this kind that takes longest to build (median of a few builds each).
template <class Board, class Delegate>
int heaviestOf(int boards) {
    int heaviest = 1;
    double longest = 0;
    for (int puzzle = 1; puzzle <= boards; ++puzzle) {
        std::vector<double> times;
        for (int round = 0; round < kSurveyRounds; ++round)
            times.push_back(buildBoard<Board, Delegate>(puzzle).seconds);
        if (median(times) > longest) heaviest = puzzle, longest = median(times);
    }
    return heaviest;
}

// Builds and plain decodes of the same files take turns, so that the machine's changing
// load touches both alike; medians of each.
template <class Board, class Delegate>
void report(const char* kind, int boards) {
    const int puzzle = heaviestOf<Board, Delegate>(boards);
    std::vector<double> builds, decodes;
    size_t files = 0, repeated = 0;
    for (int round = 0; round < kRounds; ++round) {
        Build build = buildBoard<Board, Delegate>(puzzle);
        builds.push_back(build.seconds);
        decodes.push_back(decodeWithLibpng(build.files));
        files = build.files.size();
        repeated = std::max(repeated, repeatedDecodes(build.files));
    }
    std::printf(
        "{\"board\": \"%s\", \"puzzle\": %d, \"build_s\": %.6f, \"libpng_s\": %.6f, "
        "\"files\": %zu, \"repeated\": %zu}\n",
        kind, puzzle, median(builds), median(decodes), files, repeated);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s RESOURCE_FOLDER\n", argv[0]);
        return 2;
    }
    platform::Log::setEchoToStderr(false);
    platform::Clock::useVirtualTime();
    platform::RunLoop::markCurrentAsMain();
    platform::AudioSystem::startHeadless();
    platform::Device::configure(platform::DeviceProfile::forClass(platform::DeviceClass::iPad));
    jigsy::Globals::setIsIpad(true);
    platform::Folders::setResourceFolder(argv[1]);
    platform::InterfaceFile::setResourceFolder(argv[1]);
    report<jigsy::GamePlayViewController, jigsy::GamePlayViewControllerDelegate>("character",
                                                                                 kCharacterBoards);
    report<jigsy::GamePlayLocationViewController, jigsy::GamePlayLocationViewControllerDelegate>(
        "scene", kSceneBoards);
    return 0;
}
