/*
 * Replaces ALSA's process-wide error handler with one that discards every message.
 */
#include "QuietAudioLibrary.h"

#include <alsa/asoundlib.h>

namespace platform {

namespace {

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quietenAudioLibrary() {
    snd_lib_error_set_handler(ignoreAlsaError);
}

}  // namespace platform
