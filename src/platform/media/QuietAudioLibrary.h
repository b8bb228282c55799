#pragma once

namespace platform {

// Keeps the sound library under SDL (ALSA) from writing its own errors to standard error:
// without a sound card it prints a dozen lines where the game says in one that sounds are
// silent. Safe to call more than once.
void quietenAudioLibrary();

}  // namespace platform
