// jigsy_sound: makes one sound file from one score.
//
//   jigsy_sound [--root DIR] [--espeak PROGRAM] [--festival TEXT2WAVE] [--soundfont SF2]
//               [--depfile FILE] [--report] SCORE OUTPUT
//
// --root is the folder that `include` lines are relative to; --festival is Festival's
// text2wave, for lines in its natural voice; --depfile writes the files the
// score read, so the build reruns this sound when any of them changes; --soundfont plays the
// instruments that name a General MIDI program from that SoundFont; --report prints the
// length, loudness and peak of the result.

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "AudioFile.h"
#include "Mastering.h"
#include "ScoreParser.h"
#include "Sequencer.h"
#include "Speech.h"

namespace {

struct Options {
    std::filesystem::path root = ".";
    std::string espeak;
    std::string festival;
    std::filesystem::path soundFont;
    std::filesystem::path depfile;
    bool report = false;
    std::filesystem::path score;
    std::filesystem::path output;
};

std::optional<Options> parseArguments(int argc, char** argv) {
    Options options;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        if (argument == "--root" || argument == "--espeak" || argument == "--depfile" ||
            argument == "--soundfont" || argument == "--festival") {
            auto given = value();
            if (!given) return std::nullopt;
            if (argument == "--root") options.root = *given;
            if (argument == "--espeak") options.espeak = *given;
            if (argument == "--festival") options.festival = *given;
            if (argument == "--depfile") options.depfile = *given;
            if (argument == "--soundfont") options.soundFont = *given;
        } else if (argument == "--report") {
            options.report = true;
        } else if (argument.starts_with("--")) {
            return std::nullopt;
        } else {
            positional.push_back(argument);
        }
    }
    if (positional.size() != 2) return std::nullopt;
    options.score = positional[0];
    options.output = positional[1];
    return options;
}

std::string escapeForMake(const std::string& path) {
    std::string escaped;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == ':') escaped += '\\';
        if (c == '$') escaped += '$';
        escaped += c;
    }
    return escaped;
}

void writeDepfile(const Options& options, const std::vector<std::string>& dependencies) {
    std::filesystem::path temporary = options.depfile;
    temporary += ".part";
    {
        std::ofstream file(temporary, std::ios::trunc);
        file << escapeForMake(std::filesystem::absolute(options.output).lexically_normal().string())
             << ":";
        for (const std::string& dependency : dependencies) {
            file << " \\\n  " << escapeForMake(dependency);
        }
        file << "\n";
        if (!file) throw std::runtime_error(temporary.string() + ": cannot be written");
    }
    std::filesystem::rename(temporary, options.depfile);
}

}  // namespace

int main(int argc, char** argv) {
    // espeak-ng may close its input early; that must not kill us.
    std::signal(SIGPIPE, SIG_IGN);
    const auto options = parseArguments(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: jigsy_sound [--root DIR] [--espeak PROGRAM] [--festival TEXT2WAVE] "
                     "[--soundfont SF2] [--depfile FILE] "
                     "[--report] SCORE OUTPUT\n");
        return 2;
    }
    try {
        if (!sound::AudioFile::formatKnown(options->output)) {
            throw std::runtime_error(options->output.string() + ": name must end in .wav or .mp3");
        }
        const sound::Score score = sound::ScoreParser::parseFile(options->score, options->root);
        std::optional<sound::SpeechSynthesiser> speech;
        if (!options->espeak.empty()) speech.emplace(options->espeak, options->festival);
        // The SoundFont is loaded only for scores that play one of its instruments.
        std::optional<sound::GeneralMidi> generalMidi;
        const bool playsGeneralMidi =
            std::any_of(score.instruments.begin(), score.instruments.end(),
                        [](const auto& entry) { return sound::GeneralMidi::plays(*entry.second); });
        if (!options->soundFont.empty() && playsGeneralMidi)
            generalMidi.emplace(options->soundFont);
        const sound::Sequencer sequencer(speech ? &*speech : nullptr,
                                         generalMidi ? &*generalMidi : nullptr);
        sound::StereoBuffer audio = sequencer.mix(score);
        const sound::MasteringReport report = sound::Mastering::master(
            audio, {score.channels, score.loop, score.lengthSeconds, score.fadeOut});
        sound::AudioFile::write(options->output, audio, score.channels);
        if (!options->depfile.empty()) writeDepfile(*options, score.dependencies);
        if (options->report) {
            std::printf("%-40s %6.2f s  %5.1f LUFS  peak %5.1f dBFS  limited %4.1f dB\n",
                        options->output.filename().c_str(), report.seconds, report.loudness,
                        report.peak, report.gainReduction);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", options->score.c_str(), error.what());
        return 1;
    }
    return 0;
}
