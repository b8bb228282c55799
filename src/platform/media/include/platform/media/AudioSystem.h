#pragma once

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

}  // namespace platform
