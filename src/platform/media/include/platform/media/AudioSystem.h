#pragma once

#include <optional>
#include <string>

namespace platform {

// Chooses once, at start, where sounds go. Call from the main thread before any player is
// made; later calls are ignored. A player made before any call starts the headless
// output.
class AudioSystem {
public:
    enum class Output {
        Speakers,     // the default audio device
        Silent,       // real time, but no device could be opened: players still end on time
        Headless,     // no device; players end on the (virtual) clock after their duration
        Unavailable,  // sounds cannot even be decoded: players only for the sounds whose
                      // durations the resource folder lists, keeping time silently
    };

    // Opens the audio device (or falls back) before it returns.
    static void startReal();
    // The same, but returns at once: the device opens on the sound library's own thread.
    // Players can be made meanwhile; one started before the device is open waits for it.
    static void startRealInBackground();
    static void startHeadless();
    // Waits until the output chosen is set up.
    static Output output();

    // Seconds of one pass through the sound file, decoded as players decode it (never read
    // from the resource folder's table of durations, which holds these very figures). Null
    // when the file is missing or cannot be decoded.
    static std::optional<double> decodedDuration(const std::string& path);
};

}  // namespace platform
