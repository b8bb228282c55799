/*
 * Runs a recipe from loading to the files on disk. Composing all pictures in parallel comes first,
 * since their render keys decide which pictures can share a render. A second parallel pass renders
 * each group once, finishes every member from that raster and writes its files. Workers share no
 * result container that grows: each fills slots reserved for its own picture index. The stamp is
 * written only after both passes succeed.
 */
#include "Runner.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "Painter.h"
#include "Recipe.h"
#include "artkit/Png.h"
#include "artkit/Svg.h"
#include "artkit/Table.h"

namespace artgen {

namespace {

// Runs work(i) for i in [0, count) on `threads` threads; rethrows the first failure.
void parallelFor(std::size_t count, unsigned threads,
                 const std::function<void(std::size_t)>& work) {
    // Shared by all workers: each increment hands out one index, so no item runs twice and faster
    // threads take more items.
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    const auto worker = [&] {
        while (true) {
            const std::size_t i = next++;
            if (i >= count) return;
            try {
                work(i);
            } catch (...) {
                // The first failure is kept. Moving the counter to the end stops new items from
                // being handed out, while items already running finish.
                std::lock_guard lock(failureMutex);
                if (!failure) failure = std::current_exception();
                next = count;
            }
        }
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works too; with one thread, no other is started.
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread& thread : pool)
        thread.join();
    // Rethrown only after the joins, since the workers use this function's local variables by
    // reference.
    if (failure) std::rethrow_exception(failure);
}

std::string escapeForMake(const std::string& path) {
    std::string result;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '$') result += '\\';
        result += c;
    }
    return result;
}

// Writes one rule with the stamp as target and one input per continued line. The inputs are made
// absolute, but the stamp keeps the spelling it was given.
void writeDepfile(const RunOptions& options, const std::vector<std::filesystem::path>& inputs) {
    std::string text = escapeForMake(options.stamp.string()) + ":";
    for (const auto& input : inputs) {
        text +=
            " \\\n  " + escapeForMake(std::filesystem::absolute(input).lexically_normal().string());
    }
    artkit::writeTextIfChanged(options.depfile, text + "\n");
}

}  // namespace

std::vector<std::string> runRecipe(const RunOptions& options) {
    const Recipe recipe = Recipe::load(options.recipe);
    // The depfile comes first: if a source is broken, the build still knows to retry when it
    // is fixed.
    if (!options.depfile.empty()) writeDepfile(options, recipe.inputs());

    // hardware_concurrency may return 0 when the count is unknown, which the clamp raises to 1; 16
    // cores give 4 threads. An explicit job count is not capped.
    const unsigned threads =
        options.jobs > 0 ? options.jobs : std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    const std::vector<nlohmann::json>& pictures = recipe.pictures();
    Painter painter(recipe.folder());

    // Sized before the threads start, so each worker assigns its own element without a lock.
    std::vector<RenderJob> jobs(pictures.size());
    parallelFor(pictures.size(), threads, [&](std::size_t i) {
        try {
            jobs[i] = painter.compose(pictures[i]);
        } catch (const std::exception& error) {
            throw std::runtime_error(pictures[i]["output"].get<std::string>() + ": " +
                                     error.what());
        }
    });

    // Pictures that differ only in their file name (the same icon for every language) share
    // one render.
    std::map<std::string, std::vector<std::size_t>> byKey;
    for (std::size_t i = 0; i < jobs.size(); ++i)
        byKey[jobs[i].key()].push_back(i);
    // Gives the groups an index for parallelFor. The pointers stay valid because byKey is not
    // changed after this.
    std::vector<const std::vector<std::size_t>*> groups;
    for (const auto& [key, members] : byKey)
        groups.push_back(&members);

    std::filesystem::create_directories(options.outputFolder);
    if (!options.generatedFolder.empty())
        std::filesystem::create_directories(options.generatedFolder);
    // Kept per picture, so the names come out in recipe order whatever order the threads finish
    // in. Each picture is in exactly one group, so no two threads touch the same list.
    std::vector<std::vector<std::string>> written(pictures.size());
    parallelFor(groups.size(), threads, [&](std::size_t g) {
        const std::vector<std::size_t>& members = *groups[g];
        const RenderJob& job = jobs[members.front()];
        try {
            const artkit::Raster rendered =
                job.element.empty()
                    ? artkit::renderSvg(job.svg, job.width, job.height)
                    : artkit::renderSvgElement(job.svg, job.element, job.width, job.height);
            for (std::size_t i : members) {
                // Runs for each member, because equal render keys say nothing about the params
                // applied after rendering.
                const PaintResult result = painter.finish(pictures[i], jobs[i], rendered);
                for (const OutputFile& file : result.files) {
                    artkit::writeFileAtomically(options.outputFolder / file.name, file.png);
                    written[i].push_back(file.name);
                }
                for (const GeneratedText& text : result.texts) {
                    if (options.generatedFolder.empty()) continue;
                    artkit::writeTextIfChanged(options.generatedFolder / text.name, text.text);
                }
            }
        } catch (const std::exception& error) {
            throw std::runtime_error(pictures[members.front()]["output"].get<std::string>() + ": " +
                                     error.what());
        }
    });

    std::vector<std::string> names;
    for (const auto& files : written)
        names.insert(names.end(), files.begin(), files.end());
    // A failure in either pass throws before this point, leaving the stamp untouched. Generated
    // texts are not listed in it.
    if (!options.stamp.empty()) {
        std::string list;
        for (const std::string& name : names)
            list += name + "\n";
        artkit::writeFileAtomically(options.stamp, std::vector<uint8_t>(list.begin(), list.end()));
    }
    return names;
}

}  // namespace artgen
