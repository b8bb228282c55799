/*
 * Hands out one process-wide session, built on the first call.
 */
#include "platform/media/AudioSession.h"

namespace platform {

AudioSession& AudioSession::sharedInstance() {
    static AudioSession session;
    return session;
}

}  // namespace platform
