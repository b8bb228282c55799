// jigsy_soundcheck: checks every generated sound against the rules of assets/README.md.
//
//   jigsy_soundcheck SCORE_ROOT RESOURCE_DIR
//
// Every score under SCORE_ROOT names a file in RESOURCE_DIR; each file is decoded as the game
// hears it and measured. Prints one row per file and exits 1 when any file breaks a rule.

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "Mp3Decoder.h"
#include "ScoreParser.h"
#include "SoundCheck.h"
#include "WavFile.h"

namespace {

namespace fs = std::filesystem;

// One line of the printed table. Workers fill rows and main reads them only after the workers have
// finished, so a row carries everything the table needs: the channel count and loop flag stay in
// input even though check empties its audio.
struct Row {
    std::string name;
    sound::SoundCheckInput input;
    sound::SoundMeasurement measurement;
    std::vector<std::string> breaches;
};

std::vector<std::uint8_t> readBytes(const fs::path& path) {
    // Binary mode keeps the platform from translating line endings, and the stream buffer
    // iterators below take each byte as it is, whitespace included.
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error(path.string() + ": missing");
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Spreads interleaved 16-bit samples over two float channels. Dividing by 32768 maps -32768 to
// exactly -1.0 and 32767 to just under 1.0.
sound::StereoBuffer fromPcm(const sound::PcmAudio& pcm) {
    sound::StereoBuffer audio;
    audio.resize(pcm.frames());
    const std::size_t c = static_cast<std::size_t>(pcm.channels);
    for (std::size_t i = 0; i < pcm.frames(); ++i) {
        audio.left[i] = static_cast<float>(pcm.samples[i * c]) / 32768.0f;
        // The last sample of the frame serves as the right channel, so mono needs no case of its
        // own. For i = 3, mono (c = 1) reads index 3 for both sides, while stereo (c = 2) reads 6
        // and 7.
        audio.right[i] = static_cast<float>(pcm.samples[i * c + c - 1]) / 32768.0f;
    }
    return audio;
}

// Parses the score, decodes the sound it names and measures it. A std::exception thrown on the way
// becomes a breach of this row, so one bad file fails the run without stopping the checks of the
// others.
Row check(const fs::path& score, const fs::path& root, const fs::path& resources) {
    Row row;
    // Set before the try block, so that a row whose score does not even parse still has its name
    // in the table. The stem drops only the last extension: click.wav.score gives click.wav, which
    // is also the file looked up in the resource directory.
    row.name = score.stem().string();
    try {
        const sound::Score parsed = sound::ScoreParser::parseFile(score, root);
        row.input.name = row.name;
        row.input.loop = parsed.loop;
        row.input.tempo = parsed.tempo;
        const fs::path file = resources / row.name;
        const std::vector<std::uint8_t> bytes = readBytes(file);
        // The comparison is exact, so a name with any other ending goes to the MP3 decoder.
        if (file.extension() == ".wav") {
            const auto pcm = sound::WavFile::decode(bytes);
            if (!pcm) throw std::runtime_error("not a 16-bit PCM WAV file");
            row.input.channels = pcm->channels;
            row.input.audio = fromPcm(*pcm);
        } else {
            auto decoded = sound::Mp3Decoder::decode(bytes);
            if (!decoded) throw std::runtime_error("not an MP3 file with a LAME tag");
            row.input.channels = decoded->channels;
            row.input.audio = std::move(decoded->audio);
        }
        // A wrong channel count is noted but does not end the check; the sound is still measured
        // with the channels the file really has.
        if (row.input.channels != parsed.channels) {
            row.breaches.push_back("has " + std::to_string(row.input.channels) +
                                   " channels, its score asks for " +
                                   std::to_string(parsed.channels));
        }
        row.measurement = sound::SoundCheck::measure(row.input);
        for (std::string& breach :
             sound::SoundCheck::breaches(row.input, row.measurement, sound::SoundRules{}))
            row.breaches.push_back(std::move(breach));
    } catch (const std::exception& error) {
        // Appended rather than assigned, so a channel breach found earlier stays in the row.
        row.breaches.emplace_back(error.what());
    }
    // Rows live until the table is printed. Dropping the samples here means that only the files
    // being checked at the moment hold decoded audio.
    row.input.audio = {};
    return row;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: jigsy_soundcheck SCORE_ROOT RESOURCE_DIR\n");
        // Status 2 keeps a wrong call apart from status 1, a broken rule.
        return 2;
    }
    const fs::path root = fs::absolute(argv[1]), resources = fs::absolute(argv[2]);
    std::vector<fs::path> scores;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().extension() == ".score")
            scores.push_back(entry.path());
    }
    // Directory iteration has no specified order. Sorting by file name alone lists the sounds by
    // name, whichever subdirectory their scores are in.
    std::sort(scores.begin(), scores.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });

    // The files are independent: measure them on every core the machine offers.
    const unsigned workers = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    // Sized before the workers start, so each writes to an existing element and the vector never
    // reallocates under them.
    std::vector<Row> rows(scores.size());
    std::vector<std::future<void>> running;
    // Each worker strides through the list from its own offset: with 10 scores and 4 workers,
    // worker 1 takes 1, 5 and 9. No two share an index, so the rows need no lock. The lambda
    // copies w because the loop goes on changing it.
    for (unsigned w = 0; w < workers; ++w) {
        running.push_back(std::async(std::launch::async, [&, w] {
            for (std::size_t i = w; i < scores.size(); i += workers)
                rows[i] = check(scores[i], root, resources);
        }));
    }
    // Waits for all rows to be complete before they are read, and rethrows here anything that
    // escaped a worker.
    for (auto& worker : running)
        worker.get();

    // Built from the same defaults as the rules in check, so the heading states the limits that
    // were applied.
    const sound::SoundRules rules;
    std::printf(
        "Sound check: %.0f LUFS +- %.0f LU (mono as heard on two speakers), true peak "
        "below %.0f dBFS, at most %.1f s of silence at the end, at most %.0f %% of the "
        "energy below 80 Hz, a faded end, seamless loops\n",
        rules.targetLoudness, rules.loudnessTolerance, rules.maxTruePeak, rules.maxTrailingSilence,
        rules.maxLowShare * 100.0);
    std::printf("%-44s %2s %7s %6s %6s %5s %5s %5s %6s  %s\n", "file", "ch", "length", "LUFS", "TP",
                "tail", "<80Hz", "end", "seam", "result");
    int failed = 0;
    for (const Row& row : rows) {
        const sound::SoundMeasurement& m = row.measurement;
        std::string result = row.breaches.empty() ? "ok" : "";
        for (std::size_t i = 0; i < row.breaches.size(); ++i)
            result += (i ? "; " : "") + row.breaches[i];
        // The seam is only shown for loops; a sound played once keeps the dash.
        char seam[16] = "-";
        if (row.input.loop) std::snprintf(seam, sizeof seam, "%.1fx", m.seamStep);
        std::printf("%-44s %2d %6.2fs %6.1f %6.1f %5.2f %4.0f%% %5.0f %6s  %s\n", row.name.c_str(),
                    row.input.channels, m.seconds, m.loudness, m.truePeak, m.trailingSilence,
                    m.lowShare * 100.0, m.endLevel, seam, result.c_str());
        if (!row.breaches.empty()) ++failed;
    }
    std::printf("%zu sounds checked, %d break a rule\n", rows.size(), failed);
    return failed == 0 ? 0 : 1;
}
