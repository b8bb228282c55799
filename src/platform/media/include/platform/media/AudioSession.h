#pragma once

#include <atomic>

namespace platform {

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
