/*
 * The handler only sets a sig_atomic_t flag, which raised reads; install routes all three signals
 * to it.
 */
#include "peers/common/StopSignal.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

extern "C" void requestStop(int) { stopRequested = 1; }

} // namespace

void StopSignal::install() {
    // Without SA_RESTART, blocking calls may fail with EINTR.
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

bool StopSignal::raised() { return stopRequested != 0; }
