/*
 * Blocks SIGTERM, SIGINT and SIGHUP for the calling thread on construction and unblocks the same
 * set on release.
 */
#include "platform/linux/EndRequestHold.h"

#include <pthread.h>

namespace fw {

EndRequestHold::EndRequestHold() {
    sigemptyset(&held_);
    sigaddset(&held_, SIGTERM);
    sigaddset(&held_, SIGINT);
    sigaddset(&held_, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &held_, nullptr);
}

void EndRequestHold::release() {
    pthread_sigmask(SIG_UNBLOCK, &held_, nullptr);
}

} // namespace fw
