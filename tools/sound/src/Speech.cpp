#include "Speech.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "Resampler.h"
#include "WavFile.h"

extern char** environ;

namespace sound {

namespace {

constexpr float kSilence = 0.002f;  // about -54 dBFS
constexpr double kLeadIn = 0.004;   // seconds kept before the first sound

class Pipe {
public:
    Pipe() {
        if (pipe(fds_) != 0) throw std::runtime_error(std::string("pipe: ") + strerror(errno));
    }
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int read() const { return fds_[0]; }
    int write() const { return fds_[1]; }
    void closeRead() { closeEnd(0); }
    void closeWrite() { closeEnd(1); }

private:
    void closeEnd(int end) {
        if (fds_[end] >= 0) close(fds_[end]);
        fds_[end] = -1;
    }
    int fds_[2] = {-1, -1};
};

}  // namespace

std::vector<std::uint8_t> SpeechSynthesiser::runProgram(const std::string& program,
                                                        const std::vector<std::string>& arguments,
                                                        const std::string& input) const {
    Pipe toChild;
    Pipe fromChild;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild.read(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild.write(), STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, toChild.write());
    posix_spawn_file_actions_addclose(&actions, fromChild.read());

    // The text goes through standard input and the program is run directly, never through a
    // shell, so no text can turn into an option or a command.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw std::runtime_error("cannot run " + program + ": " + strerror(spawned));
    }
    toChild.closeRead();
    fromChild.closeWrite();

    std::vector<std::uint8_t> output;
    std::size_t written = 0;
    bool readOpen = true;
    while (readOpen) {
        pollfd fds[2] = {{fromChild.read(), POLLIN, 0}, {toChild.write(), POLLOUT, 0}};
        const bool writing = toChild.write() >= 0;
        if (poll(fds, writing ? 2 : 1, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (writing && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n =
                ::write(toChild.write(), input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            if (n < 0 || written == input.size()) toChild.closeWrite();
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            std::uint8_t buffer[65536];
            const ssize_t n = ::read(fromChild.read(), buffer, sizeof buffer);
            if (n > 0) {
                output.insert(output.end(), buffer, buffer + n);
            } else if (n == 0 || errno != EINTR) {
                readOpen = false;
            }
        }
    }
    toChild.closeWrite();
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(program + " failed");
    }
    return output;
}

bool SpeechSynthesiser::isFestivalVoice(const std::string& voice) {
    return voice == "festival_slt";
}

std::vector<std::uint8_t> SpeechSynthesiser::speakWithFestival(const SpeechLine& line) const {
    if (festival_.empty()) throw std::runtime_error("this score speaks with Festival, not set");
    // Festival reads plain text: SSML tags are espeak-ng's, and hyphens only split syllables.
    std::string text;
    bool inTag = false;
    for (char c : line.text) {
        if (c == '<') inTag = true;
        if (!inTag) text += c == '-' ? ' ' : c;
        if (c == '>') inTag = false;
    }
    // The text goes through standard input as text to speak, never as Scheme to evaluate;
    // the only code evaluated is the fixed voice selection.
    std::vector<std::uint8_t> wav =
        runProgram(festival_, {"-eval", "(voice_cmu_us_slt_arctic_hts)", "-o", "-"}, text);
    // Festival tries to seek back to fill in the sizes; on a pipe it appends the header again
    // at the end instead, which would play as a click.
    constexpr std::size_t kHeader = 44;
    if (wav.size() >= 2 * kHeader &&
        std::memcmp(wav.data() + wav.size() - kHeader, "RIFF", 4) == 0) {
        wav.resize(wav.size() - kHeader);
    }
    return wav;
}

std::vector<float> SpeechSynthesiser::speak(const SpeechLine& line) const {
    const bool festival = isFestivalVoice(line.voice);
    const std::vector<std::string> arguments = {
        "-v",       line.voice,
        "-p",       std::to_string(line.pitch),
        "-s",       std::to_string(line.speed),
        "-a",       std::to_string(line.amplitude),
        "-g",       std::to_string(line.wordGap),
        "-z",       "-m",
        "--stdout", "--stdin"};  // -m: lines may shape their tune with SSML
    auto audio = WavFile::decode(festival ? speakWithFestival(line)
                                          : runProgram(espeak_, arguments, line.text));
    if (!audio || audio->frames() == 0) {
        throw std::runtime_error("the speech synthesiser gave no audio for \"" + line.text + "\"");
    }
    std::vector<float> samples(audio->frames());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] =
            static_cast<float>(audio->samples[i * static_cast<std::size_t>(audio->channels)]) /
            32768.0f;
    }

    std::size_t first = 0;
    while (first < samples.size() && std::fabs(samples[first]) < kSilence)
        ++first;
    std::size_t last = samples.size();
    while (last > first && std::fabs(samples[last - 1]) < kSilence)
        --last;
    if (first == last)
        throw std::runtime_error("the speech synthesiser spoke silence for \"" + line.text + "\"");
    const auto leadIn = static_cast<std::size_t>(kLeadIn * audio->sampleRate);
    first = first > leadIn ? first - leadIn : 0;
    samples = std::vector<float>(samples.begin() + static_cast<long>(first),
                                 samples.begin() + static_cast<long>(last));

    // Played back faster than it was made, the voice sounds higher and smaller, like a child's.
    std::vector<float> result =
        Resampler::convert(samples, audio->sampleRate * line.rate, kSampleRate);
    for (float& sample : result)
        sample *= static_cast<float>(line.gain);
    // The cut at the end sits just above silence; a short fade takes the last step away.
    const std::size_t fade = std::min<std::size_t>(result.size(), kSampleRate / 200);
    for (std::size_t i = 0; i < fade; ++i) {
        result[result.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    return result;
}

}  // namespace sound
