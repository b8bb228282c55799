#pragma once

#include <atomic>

namespace platform {

// Chooses once, at start, where sounds go. Call from the main thread before any player is
// made; later calls are ignored. A player made before either call starts the headless
// output.
class AudioSystem {
public:
    enum class Output {
        Speakers,     // the default audio device
        Silent,       // real time, but no device could be opened: players still end on time
        Headless,     // no device; players end on the (virtual) clock after their duration
        Unavailable,  // sounds cannot even be decoded: no player can be made
    };

    static void startReal();
    static void startHeadless();
    static Output output();
};

// The platform's audio-session category: there is no ring switch here, so setting it only
// records the choice.
class AudioSession {
public:
    enum class Category { SoloAmbient, Ambient, Playback };

    static AudioSession& sharedInstance();
    void setCategory(Category category) { category_.store(category); }
    Category category() const { return category_.load(); }

private:
    std::atomic<Category> category_{Category::SoloAmbient};
};

}  // namespace platform
