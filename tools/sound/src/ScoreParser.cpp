/*
 * Reads a line-based score text and turns it into a Score with times in seconds. Lines become
 * words, and the first word decides what happens: global settings are stored at once, while
 * instrument, pattern, groove and track blocks are only collected. Parser::finish() then builds
 * the instruments, converts beats with the final tempo and resolves the tracks, building patterns
 * and grooves when they are first referred to. Because of this split, definitions may stand in any
 * order and in any included file. Mistakes in the score are reported by throwing ScoreError,
 * mostly through fail(), which adds file and line.
 */
#include "ScoreParser.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace sound {

namespace {

// One source line that has at least one word once readLines has kept it, so code that handles kept
// lines reads words[0] without a check.
struct Line {
    std::string file;
    int number = 0;
    std::vector<std::string> words;
};

[[noreturn]] void fail(const Line& line, const std::string& message) {
    throw ScoreError(line.file + ":" + std::to_string(line.number) + ": " + message);
}

// Splits a line into words. Double quotes group words; "#" at the start of a word begins a
// comment (inside a word it is a sharp, as in F#4).
std::vector<std::string> splitWords(const std::string& text, const Line& where) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        if (text[i] == '#') break;
        std::string word;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) {
            if (text[i] == '"') {
                const std::size_t close = text.find('"', i + 1);
                if (close == std::string::npos) fail(where, "unclosed quote");
                // The quotes stay in the word, so that parseSpeech can tell a quoted text from a
                // bare word. The line say "hello there" pitch=80 gives three words, the second
                // with its quotes.
                word += text.substr(i, close - i + 1);
                i = close + 1;
            } else {
                word += text[i++];
            }
        }
        words.push_back(word);
    }
    return words;
}

// Blank and comment-only lines are dropped but still counted, so the numbers in messages match the
// file. Splitting happens line by line, so a quote cannot run on to the next line. A carriage
// return counts as white space and disappears.
std::vector<Line> readLines(const std::string& text, const std::string& file) {
    std::vector<Line> lines;
    std::istringstream stream(text);
    std::string raw;
    int number = 0;
    while (std::getline(stream, raw)) {
        Line line{file, ++number, {}};
        line.words = splitWords(raw, line);
        if (!line.words.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

// Accepts a text only if strtod consumes all of it, so "12x" is no number. Infinity, NaN and
// values too large for a double are refused too, which lets callers do arithmetic without checking
// again.
std::optional<double> parseNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// "1", "0.5" or "1/3".
std::optional<double> parseBeats(const std::string& text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos) return parseNumber(text);
    auto numerator = parseNumber(text.substr(0, slash));
    auto denominator = parseNumber(text.substr(slash + 1));
    // A second slash fails here as well: "1/2/3" leaves "2/3" as the denominator, which is not a
    // number.
    if (!numerator || !denominator || *denominator == 0.0) return std::nullopt;
    return *numerator / *denominator;
}

// "C4", "F#3", "Bb2", "440hz" → Hz.
std::optional<double> parsePitch(const std::string& text) {
    if (text.size() > 2 && text.ends_with("hz")) {
        auto hz = parseNumber(text.substr(0, text.size() - 2));
        if (hz && *hz > 0.0) return hz;
        return std::nullopt;
    }
    static const std::map<char, int> kSemitones = {{'c', 0}, {'d', 2}, {'e', 4}, {'f', 5},
                                                   {'g', 7}, {'a', 9}, {'b', 11}};
    if (text.empty()) return std::nullopt;
    // The first character is always the note letter, so in "Bb2" the B is the note and only the b
    // after it is a flat.
    const auto letter = kSemitones.find(static_cast<char>(std::tolower(text[0])));
    if (letter == kSemitones.end()) return std::nullopt;
    int semitone = letter->second;
    std::size_t i = 1;
    for (; i < text.size() && (text[i] == '#' || text[i] == 'b'); ++i) {
        semitone += text[i] == '#' ? 1 : -1;
    }
    const std::string octaveText = text.substr(i);
    if (octaveText.empty() || octaveText.find_first_not_of("-0123456789") != std::string::npos) {
        return std::nullopt;
    }
    // MIDI numbering, where C4 is 60 and A4 is 69 at 440 Hz. "F#3" gives (3 + 1) * 12 + 6 = 54,
    // about 185 Hz; "Bb2" gives 36 + 10 = 46, about 116.5 Hz. "Cb4" lands on 59, the same key as
    // B3.
    const int midi = (std::stoi(octaveText) + 1) * 12 + semitone;
    return 440.0 * std::exp2((midi - 69) / 12.0);
}

// key=value words after a line's keyword. Every key must be used, so that a misspelt key is
// an error rather than silently ignored.
class Settings {
public:
    // firstWord skips the keyword, and the name where there is one: 1 for "sound", 2 for "track
    // lead". The line is kept by reference and must outlive this object.
    Settings(const Line& line, std::size_t firstWord) : line_(line) {
        for (std::size_t i = firstWord; i < line.words.size(); ++i) {
            const std::string& word = line.words[i];
            // Only the first equals sign splits the word, so a value may contain more of them.
            const std::size_t equals = word.find('=');
            if (equals == std::string::npos || equals == 0) {
                fail(line, "expected key=value, found \"" + word + "\"");
            }
            if (!values_.emplace(word.substr(0, equals), word.substr(equals + 1)).second) {
                fail(line, "key \"" + word.substr(0, equals) + "\" given twice");
            }
        }
    }

    // Does not mark the key as used; a key that is only tested here still counts as unknown in
    // finish().
    bool has(const std::string& key) const { return values_.count(key) != 0; }

    // The one place that marks a key as used. The typed readers below go through it, so reading a
    // value in any form satisfies finish().
    std::string text(const std::string& key, const std::string& fallback) {
        auto found = values_.find(key);
        if (found == values_.end()) return fallback;
        used_.insert(key);
        return found->second;
    }

    double number(const std::string& key, double fallback) {
        if (!has(key)) return fallback;
        auto value = parseNumber(text(key, ""));
        if (!value) fail(line_, "\"" + key + "\" needs a number");
        return *value;
    }

    bool flag(const std::string& key, bool fallback) {
        if (!has(key)) return fallback;
        const std::string value = text(key, "");
        if (value == "yes" || value == "true" || value == "on") return true;
        if (value == "no" || value == "false" || value == "off") return false;
        fail(line_, "\"" + key + "\" needs yes or no");
    }

    // "800" or "3000>500".
    Ramp ramp(const std::string& key, Ramp fallback) {
        if (!has(key)) return fallback;
        const std::string value = text(key, "");
        // Without an arrow the same number serves as both ends, which makes a constant: "800" is
        // read as 800>800.
        const std::size_t arrow = value.find('>');
        auto from = parseNumber(value.substr(0, arrow));
        auto to = arrow == std::string::npos ? from : parseNumber(value.substr(arrow + 1));
        if (!from || !to) fail(line_, "\"" + key + "\" needs a number or a ramp like 800>200");
        // Only the two ends come from the text. A caller that has a separate time key must set the
        // time after this call, since the assignment of the result replaces the whole ramp.
        return {*from, *to, fallback.time};
    }

    // To be called after the last read of a key. Calling it earlier would reject valid keys that
    // had not been asked for yet.
    void finish() const {
        for (const auto& [key, value] : values_) {
            if (!used_.count(key)) fail(line_, "unknown key \"" + key + "\"");
        }
    }

private:
    const Line& line_;
    std::map<std::string, std::string> values_;
    std::set<std::string> used_;
};

// Notes of a pattern, groove or track, in beats from the phrase's start.
struct PhraseNote {
    double beat = 0.0;
    double beats = 1.0;
    // Hz; 0 stands for the default note of the instrument that plays it.
    double frequency = 0.0;
    // Hz; 0 when the note was written without a glide.
    double glideTo = 0.0;
    double velocity = 1.0;
    std::string instrument;  // empty: the track's instrument
    VowelPath vowels;
    bool fullLength = false;  // groove hits are not shortened by the track's gate
};

// A spoken line placed in beats; its start in seconds is filled in by resolveTrack.
struct PhraseSpeech {
    double beat = 0.0;
    SpeechLine line;
};

// The built form of a pattern, groove or track body. The length is how far a reference moves the
// cursor, so it includes rests at the end and may differ from the end of the last note.
struct Phrase {
    std::vector<PhraseNote> notes;
    std::vector<PhraseSpeech> speech;
    double length = 0.0;
};

// A block as written, without its "end" line. It is kept as lines because building it may need a
// tempo, meter or name that is read later.
struct Block {
    Line header;
    std::vector<Line> body;
};

// Holds the state of one parse. First parseFile or parseText is called, which may recurse through
// includes, then finish() exactly once, because it moves the score out.
class Parser {
public:
    explicit Parser(std::filesystem::path root) : root_(std::move(root)) {}

    void parseFile(const std::filesystem::path& path) {
        const std::filesystem::path absolute = std::filesystem::absolute(path).lexically_normal();
        // The path is entered before the file is read, so a file that includes itself, directly or
        // through others, is read once instead of recursing for ever. A second include of the same
        // file does nothing.
        if (!included_.insert(absolute.string()).second) return;
        std::ifstream file(absolute, std::ios::binary);
        if (!file) throw ScoreError(path.string() + ": cannot be read");
        std::stringstream text;
        text << file.rdbuf();
        score_.dependencies.push_back(absolute.string());
        parseLines(readLines(text.str(), path.string()));
    }

    void parseText(const std::string& text, const std::string& name) {
        parseLines(readLines(text, name));
    }

    Score finish() {
        // Instruments come before tracks because every note event holds a pointer to its
        // instrument.
        for (const Block& block : instrumentBlocks_)
            parseInstrument(block);
        // The tempo is final only now. At 120 beats per minute a beat lasts 0.5 s, so length=16
        // becomes 8 s and an echo time of 0.5 beats becomes 0.25 s.
        const double secondsPerBeat = 60.0 / score_.tempo;
        if (echoBeats_ > 0.0 && score_.echo) score_.echo->time = echoBeats_ * secondsPerBeat;
        if (lengthBeats_ > 0.0) score_.lengthSeconds = lengthBeats_ * secondsPerBeat;
        // A loop's tails wrap round to its start, so where it ends cannot be left to the last
        // sound.
        if (score_.loop && score_.lengthSeconds <= 0.0) {
            throw ScoreError("a looping sound needs a length");
        }
        // The index goes into the noise seeds of the track's notes, so the order of the track
        // blocks is part of the result.
        for (std::size_t i = 0; i < trackBlocks_.size(); ++i)
            resolveTrack(trackBlocks_[i], i);
        // The instrument pointers in the notes survive the move, because the map owns each
        // instrument through a unique_ptr.
        return std::move(score_);
    }

private:
    // Included lines are handled at the point of the include, so a setting after it overrides the
    // same setting made inside it.
    void parseLines(const std::vector<Line>& lines) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Line& line = lines[i];
            const std::string& keyword = line.words[0];
            if (keyword == "include") {
                if (line.words.size() != 2) fail(line, "include needs one file name");
                // Names are resolved against the root and not against the folder of the including
                // file.
                const std::filesystem::path included = (root_ / line.words[1]).lexically_normal();
                const std::filesystem::path relative = included.lexically_relative(
                    std::filesystem::absolute(root_).lexically_normal());
                if (std::filesystem::path(line.words[1]).is_absolute() || relative.empty() ||
                    *relative.begin() == "..") {
                    fail(line, "include must name a file inside the sounds folder");
                }
                parseFile(included);
            } else if (keyword == "sound") {
                parseSound(line);
            } else if (keyword == "reverb") {
                parseReverb(line);
            } else if (keyword == "echo") {
                parseEcho(line);
            } else if (keyword == "instrument" || keyword == "pattern" || keyword == "groove" ||
                       keyword == "track") {
                Block block{line, {}};
                // Moves i on to the "end" line, and the outer loop then steps past it. Blocks do
                // not nest: words such as "track" inside a body are plain content, and the first
                // "end" closes the block.
                for (++i; i < lines.size() && lines[i].words[0] != "end"; ++i) {
                    block.body.push_back(lines[i]);
                }
                // The lines of one file or text are all that is searched, so a block cannot begin
                // in one file and end in another.
                if (i == lines.size()) fail(line, keyword + " has no matching end");
                if (line.words.size() < 2) fail(line, keyword + " needs a name");
                addBlock(keyword, std::move(block));
            } else {
                fail(line, "unknown keyword \"" + keyword + "\"");
            }
        }
    }

    // Patterns and grooves share one set of names, since a reference does not say which kind it
    // means. Repeated instrument names are caught later by parseInstrument, and track names may
    // repeat.
    void addBlock(const std::string& keyword, Block block) {
        const std::string& name = block.header.words[1];
        if (keyword == "instrument") {
            instrumentBlocks_.push_back(std::move(block));
        } else if (keyword == "track") {
            trackBlocks_.push_back(std::move(block));
        } else {
            if (phraseBlocks_.count(name)) fail(block.header, "\"" + name + "\" defined twice");
            phraseKinds_[name] = keyword;
            phraseBlocks_.emplace(name, std::move(block));
        }
    }

    // Most fallbacks are the values already set, so a second sound line, for example after an
    // include, changes just the keys it names. A missing seed is the exception and gives 1.
    void parseSound(const Line& line) {
        Settings settings(line, 1);
        score_.channels = static_cast<int>(settings.number("channels", score_.channels));
        if (score_.channels != 1 && score_.channels != 2) fail(line, "channels must be 1 or 2");
        score_.tempo = settings.number("tempo", score_.tempo);
        if (score_.tempo <= 0.0) fail(line, "tempo must be positive");
        meter_ = settings.number("meter", meter_);
        lengthBeats_ = settings.number("length", lengthBeats_);
        score_.loop = settings.flag("loop", score_.loop);
        score_.fadeOut = settings.number("fadeout", score_.fadeOut);
        score_.seed = static_cast<std::uint64_t>(settings.number("seed", 1));
        settings.finish();
    }

    void parseReverb(const Line& line) {
        Settings settings(line, 1);
        ReverbSettings params;
        params.size = settings.number("size", params.size);
        params.damping = settings.number("damping", params.damping);
        params.width = settings.number("width", params.width);
        params.predelay = settings.number("predelay", params.predelay);
        params.level = settings.number("level", params.level);
        settings.finish();
        // Replaces any earlier reverb as a whole: keys that are missing here go back to the
        // defaults, not to the previous line's values.
        score_.reverb = params;
    }

    void parseEcho(const Line& line) {
        Settings settings(line, 1);
        EchoSettings params;
        // In beats, kept aside until finish() knows the tempo; params.time is left alone here.
        echoBeats_ = settings.number("time", 0.5);
        if (echoBeats_ <= 0.0) fail(line, "echo time must be positive");
        params.feedback = settings.number("feedback", params.feedback);
        params.damping = settings.number("damping", params.damping);
        params.pingPong = settings.flag("pingpong", params.pingPong);
        params.level = settings.number("level", params.level);
        settings.finish();
        score_.echo = params;
    }

    // Takes the shape by value and returns it changed, so keys that are not given keep the values
    // of the shape passed in.
    static AdsrShape envelopeFrom(Settings& settings, AdsrShape shape) {
        shape.attack = settings.number("attack", shape.attack);
        shape.decay = settings.number("decay", shape.decay);
        shape.sustain = settings.number("sustain", shape.sustain);
        shape.release = settings.number("release", shape.release);
        return shape;
    }

    // The key names are parameters because a filter line writes cutoff and time, while an
    // oscillator line uses the filter type itself as the key for the cutoff.
    static FilterParams filterFrom(const Line& line, Settings& settings, FilterType type,
                                   const std::string& cutoffKey, const std::string& timeKey) {
        FilterParams filter;
        filter.type = type;
        filter.cutoff = settings.ramp(cutoffKey, Ramp::constant(1000.0));
        filter.cutoff.time = settings.number(timeKey, 0.0);
        filter.q = settings.number("q", filter.q);
        // Both ends are checked because a ramp may start at a valid cutoff and end at 0.
        if (filter.cutoff.from <= 0.0 || filter.cutoff.to <= 0.0) {
            fail(line, "a filter cutoff must be positive");
        }
        return filter;
    }

    // Works on its own Settings for the line and finishes it, so the caller has nothing left to
    // check.
    OscillatorParams parseOscillator(const Line& line) {
        Settings settings(line, 1);
        OscillatorParams osc;
        const std::string wave = settings.text("wave", "sine");
        auto waveform = waveformNamed(wave);
        if (!waveform) fail(line, "unknown wave \"" + wave + "\"");
        osc.waveform = *waveform;
        osc.ratio = settings.number("ratio", osc.ratio);
        osc.fixedFrequency = settings.number("freq", osc.fixedFrequency);
        osc.detuneCents = settings.number("detune", osc.detuneCents);
        osc.level = settings.number("level", osc.level);
        osc.pulseWidth = settings.number("width", osc.pulseWidth);
        const std::string phase = settings.text("phase", "zero");
        if (phase != "zero" && phase != "random") fail(line, "phase must be zero or random");
        osc.randomPhase = phase == "random";
        osc.envelope = envelopeFrom(settings, osc.envelope);
        osc.delay = settings.number("delay", osc.delay);
        osc.bend = settings.ramp("bend", Ramp::constant(0.0));
        osc.bend.time = settings.number("bendtime", 0.0);
        osc.fmRatio = settings.number("fm", osc.fmRatio);
        osc.fmIndex = settings.ramp("index", Ramp::constant(0.0));
        osc.fmIndex.time = settings.number("indextime", 0.0);
        // Filters written on the oscillator line apply to this oscillator alone, in this order.
        for (const char* type : {"highpass", "lowpass", "bandpass"}) {
            if (settings.has(type)) {
                osc.filters.push_back(
                    filterFrom(line, settings, *filterTypeNamed(type), type, "filtertime"));
            }
        }
        // Without this test the two keys would be reported as unknown, which would mislead, since
        // they are valid next to a filter.
        if (osc.filters.empty() && (settings.has("q") || settings.has("filtertime"))) {
            fail(line, "q and filtertime need a lowpass, highpass or bandpass on the line");
        }
        settings.finish();
        return osc;
    }

    // Osc and filter lines add up in the order written, whereas a repeated vibrato, tremolo,
    // jitter, formant or glide line replaces the values of the one before.
    void parseInstrument(const Block& block) {
        const std::string& name = block.header.words[1];
        if (score_.instruments.count(name))
            fail(block.header, "instrument \"" + name + "\" defined twice");
        auto instrument = std::make_unique<InstrumentParams>();
        instrument->name = name;
        Settings header(block.header, 2);
        instrument->gain = header.number("gain", instrument->gain);
        const std::string note = header.text("note", "C4");
        auto pitch = parsePitch(note);
        if (!pitch) fail(block.header, "\"" + note + "\" is not a note");
        // The note for events that carry no pitch, such as groove hits without one.
        instrument->defaultFrequency = *pitch;
        instrument->generalMidiProgram = static_cast<int>(header.number("gm", 0.0));
        instrument->generalMidiDrumKey = static_cast<int>(header.number("gmdrum", 0.0));
        instrument->generalMidiGainDb = header.number("gmgain", 0.0);
        if (instrument->generalMidiProgram < 0 || instrument->generalMidiProgram > 128 ||
            instrument->generalMidiDrumKey < 0 || instrument->generalMidiDrumKey > 127) {
            fail(block.header, "gm is a program 1..128, gmdrum a key 0..127");
        }
        header.finish();

        for (const Line& line : block.body) {
            const std::string& keyword = line.words[0];
            Settings settings(line, 1);
            if (keyword == "osc") {
                instrument->oscillators.push_back(parseOscillator(line));
                // Skips the finish() below: parseOscillator read the keys through its own
                // Settings, so this one would call them all unknown.
                continue;
            }
            if (keyword == "filter") {
                const std::string type = settings.text("type", "lowpass");
                auto filterType = filterTypeNamed(type);
                if (!filterType) fail(line, "unknown filter type \"" + type + "\"");
                FilterParams filter = filterFrom(line, settings, *filterType, "cutoff", "time");
                filter.gainDb = settings.number("gain", 0.0);
                filter.keyTrack = settings.number("keytrack", 0.0);
                instrument->filters.push_back(filter);
            } else if (keyword == "vibrato") {
                // These fallbacks count only when the line is present; an instrument without a
                // vibrato line keeps the defaults of InstrumentParams.
                instrument->vibratoRate = settings.number("rate", 5.0);
                instrument->vibratoDepth = settings.ramp("depth", Ramp::constant(0.2));
                instrument->vibratoDepth.time = settings.number("time", 0.0);
                instrument->vibratoDelay = settings.number("delay", 0.0);
            } else if (keyword == "tremolo") {
                instrument->tremoloRate = settings.number("rate", 5.0);
                instrument->tremoloDepth = settings.number("depth", 0.3);
            } else if (keyword == "jitter") {
                instrument->jitterDepth = settings.number("depth", 0.3);
                instrument->jitterRate = settings.number("rate", 12.0);
                instrument->shimmerDepth = settings.number("shimmer", 0.0);
                if (instrument->jitterRate <= 0.0) fail(line, "jitter rate must be above 0");
                if (instrument->shimmerDepth < 0.0 || instrument->shimmerDepth > 1.0) {
                    fail(line, "shimmer is 0 to 1");
                }
            } else if (keyword == "formant") {
                const std::string vowels = settings.text("vowels", "a");
                auto path = vowelPathNamed(vowels);
                if (!path) fail(line, "unknown vowel in \"" + vowels + "\"");
                instrument->vowels = *path;
                instrument->morphTime = settings.number("morph", 0.0);
            } else if (keyword == "glide") {
                instrument->glideTime = settings.number("time", 0.0);
            } else {
                fail(line, "unknown instrument line \"" + keyword + "\"");
            }
            settings.finish();
        }
        if (instrument->oscillators.empty()) fail(block.header, "instrument has no osc line");
        score_.instruments.emplace(name, std::move(instrument));
    }

    SpeechLine parseSpeech(const Line& line) {
        // The two quotes are required so that a forgotten quote is reported here, and not as a
        // strange key=value word.
        if (line.words.size() < 2 || line.words[1].size() < 2 || line.words[1].front() != '"' ||
            line.words[1].back() != '"') {
            fail(line, "say needs a quoted text");
        }
        SpeechLine speech;
        speech.text = line.words[1].substr(1, line.words[1].size() - 2);
        Settings settings(line, 2);
        speech.voice = settings.text("voice", speech.voice);
        // Capital letters are refused as well: "en+f4" passes and "EN" does not.
        if (speech.voice.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-+_") !=
            std::string::npos) {
            fail(line, "a voice name has only letters, digits, - + and _");
        }
        speech.pitch = static_cast<int>(settings.number("pitch", speech.pitch));
        speech.speed = static_cast<int>(settings.number("speed", speech.speed));
        speech.amplitude = static_cast<int>(settings.number("amplitude", speech.amplitude));
        speech.wordGap = static_cast<int>(settings.number("gap", speech.wordGap));
        speech.rate = settings.number("rate", speech.rate);
        speech.gain = settings.number("gain", speech.gain);
        settings.finish();
        // Pitch and speed were cut to whole numbers before these tests, so pitch=99.5 is 99 and
        // passes, while the rate is compared with its fraction.
        if (speech.pitch < 0 || speech.pitch > 99) fail(line, "pitch is 0 to 99");
        if (speech.speed < 80 || speech.speed > 450) fail(line, "speed is 80 to 450");
        if (speech.rate < 0.5 || speech.rate > 2.0) fail(line, "rate is 0.5 to 2");
        return speech;
    }

    // Checks that a bar line falls on a whole number of bars, counted from the start of the phrase
    // it stands in. With meter 4, beat 8 is bar 2 and passes, while beat 7.5 gives 1.875 and
    // fails. Without a positive meter, bar lines are not checked.
    void checkBar(const Line& line, double position) const {
        if (meter_ <= 0.0) return;
        const double bars = position / meter_;
        // The tolerance absorbs rounding from durations such as 1/3, whose sum is not exact.
        if (std::fabs(bars - std::round(bars)) > 1e-6) {
            fail(line, "bar line at beat " + std::to_string(position) + " is not on a bar");
        }
    }

    // A note, chord or rest: "C4:1", "C4+E4+G4:2!0.8", "C5>G4:0.5", "A4:1~o>u", "r:1".
    void parseNoteToken(const Line& line, const std::string& token, Phrase& phrase, double& cursor,
                        double& defaultBeats, double velocity) {
        // Everything before the first suffix is the pitch part. For "C4+E4+G4:2!0.8" that is
        // "C4+E4+G4", followed by a duration of 2 and a velocity of 0.8. Suffixes may come in any
        // order, and a repeated one replaces the earlier value.
        const std::size_t headEnd = token.find_first_of(":!~");
        const std::string head = token.substr(0, headEnd);
        double beats = defaultBeats;
        double noteVelocity = velocity;
        VowelPath vowels;
        std::size_t i = headEnd;
        while (i != std::string::npos && i < token.size()) {
            const char kind = token[i];
            const std::size_t next = token.find_first_of(":!~", i + 1);
            const std::string value =
                token.substr(i + 1, next == std::string::npos ? std::string::npos : next - i - 1);
            if (kind == ':') {
                auto parsed = parseBeats(value);
                if (!parsed || *parsed <= 0.0) fail(line, "bad duration in \"" + token + "\"");
                beats = *parsed;
            } else if (kind == '!') {
                auto parsed = parseNumber(value);
                if (!parsed || *parsed < 0.0) fail(line, "bad velocity in \"" + token + "\"");
                noteVelocity = *parsed;
            } else {
                auto path = vowelPathNamed(value);
                if (!path) fail(line, "bad vowels in \"" + token + "\"");
                vowels = *path;
            }
            i = next;
        }
        // A duration carries over to the tokens after it, so in "C4:0.5 D4" both last half a beat.
        // A rest's duration carries over too, while velocity and vowels belong to this token
        // alone.
        defaultBeats = beats;
        if (head != "r") {
            std::size_t start = 0;
            // The comparison includes the end of the text, so that "C4+" yields an empty last note
            // and is refused.
            while (start <= head.size()) {
                const std::size_t plus = std::min(head.find('+', start), head.size());
                const std::string note = head.substr(start, plus - start);
                const std::size_t arrow = note.find('>');
                auto frequency = parsePitch(note.substr(0, arrow));
                auto glideTo = arrow == std::string::npos ? std::optional<double>(0.0)
                                                          : parsePitch(note.substr(arrow + 1));
                if (!frequency || !glideTo) fail(line, "\"" + token + "\" is not a note");
                // Chord notes are given the same cursor value, which resolveTrack relies on to
                // recognise a chord.
                phrase.notes.push_back(
                    {cursor, beats, *frequency, *glideTo, noteVelocity, "", vowels, false});
                start = plus + 1;
            }
        }
        // Advances once per token, not once per chord note.
        cursor += beats;
    }

    // Copies the notes instead of changing the part, which is cached and may be used again at
    // another place, pitch or velocity.
    void append(Phrase& phrase, const Phrase& part, double at, double semitones, double velocity) {
        const double ratio = std::exp2(semitones / 12.0);
        for (PhraseNote note : part.notes) {
            note.beat += at;
            // A frequency of 0 stays 0, so hits on an instrument's own note are not moved by the
            // reference's transposition. A missing glide likewise stays missing.
            note.frequency *= ratio;
            note.glideTo *= ratio;
            note.velocity *= velocity;
            phrase.notes.push_back(std::move(note));
        }
        for (PhraseSpeech speech : part.speech) {
            speech.beat += at;
            // Speech has no velocity, so the scale goes into its gain; semitones do not affect it.
            speech.line.gain *= velocity;
            phrase.speech.push_back(std::move(speech));
        }
    }

    // "$name", "$name+5", "$name-12", "$name!0.6": a pattern or groove, moved by semitones and
    // played softer or louder (on top of the current velocity).
    void parseReference(const Line& line, const std::string& token, Phrase& phrase, double& cursor,
                        double velocity) {
        // For "$lead+5!0.6" the velocity is split off first, which leaves "lead+5", and then the
        // name "lead" and the transposition +5.
        std::string reference = token.substr(1);
        if (const std::size_t bang = reference.find('!'); bang != std::string::npos) {
            auto scale = parseNumber(reference.substr(bang + 1));
            if (!scale || *scale < 0.0) fail(line, "bad velocity in \"" + token + "\"");
            // Changes the local copy only, so the scale ends with this reference.
            velocity *= *scale;
            reference = reference.substr(0, bang);
        }
        // Names end at the first plus or minus after their first character, so a pattern name with
        // a hyphen in it cannot be referred to.
        const std::size_t sign = reference.find_first_of("+-", 1);
        const std::string name = reference.substr(0, sign);
        double semitones = 0.0;
        if (sign != std::string::npos) {
            auto parsed = parseNumber(reference.substr(sign));
            if (!parsed) fail(line, "bad transposition in \"" + token + "\"");
            semitones = *parsed;
        }
        // Building the part may add further phrases to the map, but references to std::map
        // elements stay valid.
        const Phrase& part = phraseNamed(line, name);
        append(phrase, part, cursor, semitones, velocity);
        cursor += part.length;
    }

    // "scatter clap count=40 span=2 pitch=C4..C6 velocity=0.3>1 jitter=0.3 length=0.1": hits
    // at seeded random times within `span` beats from here (the cursor does not move), pitch
    // random on a log scale within a range or picked from a list ("C5,E5,G5"), velocity
    // following a ramp across the span, each lowered at random by up to `jitter`.
    void parseScatter(const Line& line, Phrase& phrase, double cursor) {
        if (line.words.size() < 2) fail(line, "scatter needs an instrument");
        const std::string instrument = line.words[1];
        Settings settings(line, 2);
        const int count = static_cast<int>(settings.number("count", 10));
        const double span = settings.number("span", 1.0);
        const Ramp velocity = settings.ramp("velocity", Ramp::constant(1.0));
        const double jitter = std::clamp(settings.number("jitter", 0.0), 0.0, 1.0);
        const double length = settings.number("length", 0.1);
        const std::string pitch = settings.text("pitch", "");
        settings.finish();
        if (count < 1 || span <= 0.0 || length <= 0.0) {
            fail(line, "scatter needs a positive count, span and length");
        }

        std::vector<double> choices;
        double low = 0.0, high = 0.0;
        if (const std::size_t dots = pitch.find(".."); dots != std::string::npos) {
            auto a = parsePitch(pitch.substr(0, dots));
            auto b = parsePitch(pitch.substr(dots + 2));
            if (!a || !b) fail(line, "bad pitch range \"" + pitch + "\"");
            // A single pitch has no dots and goes through the list branch, as a list of one.
            low = *a, high = *b;
        } else if (!pitch.empty()) {
            std::size_t start = 0;
            // Like the chord loop, this reaches the end of the text once more, so a trailing comma
            // is an error.
            while (start <= pitch.size()) {
                const std::size_t comma = std::min(pitch.find(',', start), pitch.size());
                auto value = parsePitch(pitch.substr(start, comma - start));
                if (!value) fail(line, "bad pitch list \"" + pitch + "\"");
                choices.push_back(*value);
                start = comma + 1;
            }
        }

        // Seeded by where the line is (file name, not the folder it was checked out to), so that
        // editing one scatter line leaves the others alone.
        const std::string place = std::filesystem::path(line.file).filename().string() + ":" +
                                  std::to_string(line.number);
        std::uint64_t seed = 1469598103934665603ULL;
        for (char c : place) {
            seed = (seed ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
        }
        Random random(seed);
        for (int i = 0; i < count; ++i) {
            // The order of the draws is position, pitch if one is given, then jitter. Changing it,
            // or adding a draw, alters every hit the line produces.
            const double at = random.unit() * span;
            double frequency = 0.0;  // the instrument's own note
            if (!choices.empty()) {
                // unit() stays below 1, so the index stays below the size: with three choices, 0.5
                // gives 1.5 and picks index 1.
                frequency = choices[static_cast<std::size_t>(random.unit() *
                                                             static_cast<double>(choices.size()))];
            } else if (low > 0.0) {
                // Equal ratios are equally likely: between C4 and C6 a draw of 0.5 gives C5, not
                // the arithmetic middle.
                frequency = low * std::pow(high / low, random.unit());
            }
            // With velocity=0.3>1, a hit halfway through the span gets 0.65. A jitter of 0.3 can
            // then lower it to no less than 70 percent of that.
            const double level = velocity.from + (velocity.to - velocity.from) * (at / span);
            phrase.notes.push_back({cursor + at,
                                    length,
                                    frequency,
                                    0.0,
                                    level * (1.0 - jitter * random.unit()),
                                    instrument,
                                    {},
                                    true});
        }
    }

    // Cursor, standing duration and standing velocity run on across lines, so line breaks in a
    // body have no musical meaning. They start afresh for each phrase, so a reference neither
    // inherits the duration nor changes it.
    Phrase parseSequence(const std::vector<Line>& lines) {
        Phrase phrase;
        double cursor = 0.0;
        double defaultBeats = 1.0;
        double velocity = 1.0;
        for (const Line& line : lines) {
            // Speech starts at the cursor without moving it, so the notes on the next line sound
            // together with it.
            if (line.words[0] == "say") {
                phrase.speech.push_back({cursor, parseSpeech(line)});
                continue;
            }
            if (line.words[0] == "scatter") {
                parseScatter(line, phrase, cursor);
                continue;
            }
            for (const std::string& token : line.words) {
                if (token == "|") {
                    checkBar(line, cursor);
                } else if (token[0] == '!') {
                    auto parsed = parseNumber(token.substr(1));
                    if (!parsed || *parsed < 0.0) fail(line, "bad velocity \"" + token + "\"");
                    // Holds until the next such token, whereas a velocity attached to a note
                    // affects only that note.
                    velocity = *parsed;
                } else if (token[0] == '$') {
                    parseReference(line, token, phrase, cursor, velocity);
                } else {
                    parseNoteToken(line, token, phrase, cursor, defaultBeats, velocity);
                }
            }
        }
        // Notes, rests and references make up the length; speech and scatter hits do not, even
        // when they reach beyond it.
        phrase.length = cursor;
        return phrase;
    }

    // Lines like "kick x...x..." or "bass:C2 x..x": one character per step; X accent, x normal,
    // o soft, - holds the previous hit on, . silence. Spaces and | only help the eye.
    Phrase parseGroove(const Block& block) {
        Settings settings(block.header, 2);
        // Characters per beat: with the default of 4, each one lasts a quarter of a beat, and 16
        // of them fill 4 beats.
        const double steps = settings.number("steps", 4);
        settings.finish();
        if (steps <= 0.0) fail(block.header, "steps must be positive");
        Phrase phrase;
        std::size_t length = 0;
        for (const Line& line : block.body) {
            const std::string& head = line.words[0];
            const std::size_t colon = head.find(':');
            const std::string instrument = head.substr(0, colon);
            double frequency = 0.0;  // 0: the instrument's own note
            if (colon != std::string::npos) {
                auto pitch = parsePitch(head.substr(colon + 1));
                if (!pitch) fail(line, "\"" + head + "\" has a bad note");
                frequency = *pitch;
            }
            std::string cells;
            for (std::size_t i = 1; i < line.words.size(); ++i) {
                for (char c : line.words[i]) {
                    if (c != '|') cells += c;
                }
            }
            // Bar marks were removed before counting, so lines may differ in their spacing as long
            // as the steps match.
            if (length != 0 && cells.size() != length) {
                fail(line, "every line of a groove needs the same number of steps");
            }
            length = cells.size();
            for (std::size_t i = 0; i < cells.size(); ++i) {
                const char c = cells[i];
                double velocity = 0.0;
                if (c == 'X')
                    velocity = 1.0;
                else if (c == 'x')
                    velocity = 0.8;
                else if (c == 'o')
                    velocity = 0.5;
                else if (c == '-') {
                    // The notes of all lines share one list, so the instrument is compared to keep
                    // a line that has no hit yet from lengthening the last note of another
                    // instrument.
                    if (i == 0 || phrase.notes.empty() ||
                        phrase.notes.back().instrument != instrument) {
                        fail(line, "- must follow a hit");
                    }
                    // At 4 steps per beat, "x--" gives one note of 0.25 + 0.25 + 0.25 = 0.75
                    // beats.
                    phrase.notes.back().beats += 1.0 / steps;
                    continue;
                } else if (c != '.') {
                    fail(line, std::string("unknown step \"") + c + "\"");
                }
                if (velocity > 0.0) {
                    // The position is computed from the index instead of being added up, so
                    // rounding errors do not pile up along the line. In "X..x" the second hit
                    // falls on beat 0.75.
                    phrase.notes.push_back({static_cast<double>(i) / steps,
                                            1.0 / steps,
                                            frequency,
                                            0.0,
                                            velocity,
                                            instrument,
                                            {},
                                            true});
                }
            }
        }
        phrase.length = static_cast<double>(length) / steps;
        return phrase;
    }

    // Builds a pattern or groove at its first use and serves later uses from the cache. A scatter
    // inside it therefore gives the same hits at every reference, and a phrase that no track
    // reaches is not parsed at all.
    const Phrase& phraseNamed(const Line& line, const std::string& name) {
        if (auto built = phrases_.find(name); built != phrases_.end()) return built->second;
        auto block = phraseBlocks_.find(name);
        if (block == phraseBlocks_.end()) fail(line, "no pattern or groove \"" + name + "\"");
        // A name is in this set only while it is being built. If a refers to b and b back to a,
        // the second request for a finds it here and fails instead of recursing without end.
        if (!building_.insert(name).second) fail(line, "\"" + name + "\" contains itself");
        Phrase phrase;
        if (phraseKinds_[name] == "groove") {
            phrase = parseGroove(block->second);
        } else {
            // A pattern header takes no keys, so an empty set is finished just to reject any that
            // are written.
            Settings(block->second.header, 2).finish();
            phrase = parseSequence(block->second.body);
        }
        building_.erase(name);
        return phrases_.emplace(name, std::move(phrase)).first->second;
    }

    // The reference stays valid for as long as the score keeps its instruments, so callers store
    // its address in note events.
    const InstrumentParams& instrumentNamed(const Line& line, const std::string& name) const {
        auto found = score_.instruments.find(name);
        if (found == score_.instruments.end()) fail(line, "no instrument \"" + name + "\"");
        return *found->second;
    }

    // Turns one track block into events in seconds. Needs the instruments to be built and the
    // tempo to be final, so finish() calls it last.
    void resolveTrack(const Block& block, std::size_t trackIndex) {
        Settings settings(block.header, 2);
        Track track;
        track.name = block.header.words[1];
        track.volume = settings.number("volume", track.volume);
        track.pan = settings.number("pan", track.pan);
        track.reverbSend = settings.number("reverb", track.reverbSend);
        track.echoSend = settings.number("echo", track.echoSend);
        const std::string instrumentName = settings.text("instrument", "");
        const double at = settings.number("at", 0.0);
        const double transpose = settings.number("transpose", 0.0);
        const double gate = settings.number("gate", 0.9);
        const double strum = settings.number("strum", 0.0);  // seconds between chord notes
        settings.finish();
        if ((track.reverbSend > 0.0 && !score_.reverb) || (track.echoSend > 0.0 && !score_.echo)) {
            fail(block.header, "a send needs a reverb or echo line in the score");
        }
        // May be null: a track made only of groove or scatter hits needs no instrument, because
        // those notes name their own. The check comes with the first note that lacks one.
        const InstrumentParams* trackInstrument =
            instrumentName.empty() ? nullptr : &instrumentNamed(block.header, instrumentName);

        const Phrase phrase = parseSequence(block.body);
        const double secondsPerBeat = 60.0 / score_.tempo;
        const double ratio = std::exp2(transpose / 12.0);
        // No note starts at a negative beat, so the first one never counts as part of a chord.
        double chordBeat = -1.0;
        int chordIndex = 0;
        for (const PhraseNote& note : phrase.notes) {
            // Notes that start together are a chord: a strum spreads them out in the order written.
            chordIndex = note.beat == chordBeat && note.instrument.empty() ? chordIndex + 1 : 0;
            chordBeat = note.beat;
            const InstrumentParams* instrument =
                note.instrument.empty() ? trackInstrument
                                        : &instrumentNamed(block.header, note.instrument);
            if (!instrument) fail(block.header, "track plays notes but has no instrument");
            NoteEvent event;
            event.instrument = instrument;
            // With at=4, a note on beat 1 starts at (4 + 1) * 0.5 = 2.5 s at 120 beats per minute.
            // The strum is already in seconds.
            event.start = (at + note.beat) * secondsPerBeat + strum * chordIndex;
            // The default gate of 0.9 holds a one-beat note for 0.45 s at that tempo, leaving a
            // gap before the next.
            event.hold = note.beats * (note.fullLength ? 1.0 : gate) * secondsPerBeat;
            // The track's transposition also moves an instrument's own note, unlike the
            // transposition of a reference.
            event.frequency =
                (note.frequency > 0.0 ? note.frequency : instrument->defaultFrequency) * ratio;
            event.glideTo = note.glideTo * ratio;
            event.velocity = note.velocity;
            event.vowels = note.vowels;
            // Score seed, track and position in the track all count, so equal notes still differ
            // in their noise. Adding a note changes the seeds of those after it in this track but
            // none in other tracks.
            event.seed = Random::mix(Random::mix(score_.seed, trackIndex), track.notes.size());
            track.notes.push_back(std::move(event));
        }
        for (const PhraseSpeech& speech : phrase.speech) {
            SpeechLine line = speech.line;
            // Speech follows the track's offset and the tempo; transpose, gate and strum do not
            // touch it.
            line.start = (at + speech.beat) * secondsPerBeat;
            track.speech.push_back(std::move(line));
        }
        score_.tracks.push_back(std::move(track));
    }

    std::filesystem::path root_;
    Score score_;
    // Absolute normalised paths, so that one file reached under two spellings counts once.
    std::set<std::string> included_;
    // Beats per bar; 0 turns the bar line check off.
    double meter_ = 0.0;
    // 0 leaves the score's length open.
    double lengthBeats_ = 0.0;
    double echoBeats_ = 0.0;
    // In the order read; the key order of score_.instruments does not depend on it.
    std::vector<Block> instrumentBlocks_;
    std::vector<Block> trackBlocks_;
    std::map<std::string, Block> phraseBlocks_;
    std::map<std::string, std::string> phraseKinds_;
    // Phrases already built, in beats and without any track's transposition or gate.
    std::map<std::string, Phrase> phrases_;
    std::set<std::string> building_;
};

}  // namespace

// Every call uses a new Parser, so nothing carries over from one score to the next. The root
// serves include lines only; the path itself may lie elsewhere.
Score ScoreParser::parseFile(const std::filesystem::path& path,
                             const std::filesystem::path& includeRoot) {
    Parser parser(includeRoot);
    parser.parseFile(path);
    return parser.finish();
}

// The name appears in error messages and feeds the scatter seeds, so another name gives other
// scatter hits. The text itself is not listed among the dependencies, but the files it includes
// are.
Score ScoreParser::parseText(const std::string& text, const std::string& name,
                             const std::filesystem::path& includeRoot) {
    Parser parser(includeRoot);
    parser.parseText(text, name);
    return parser.finish();
}

}  // namespace sound
