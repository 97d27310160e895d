/*
 * Raises Timeout::m_timedOut from a SIGALRM handler once a real-time timer runs out; callers poll
 * isTimedOut. The timer's repeat interval stays zero, so each arming fires at most once.
 */
#include "values/Timeout.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/time.h>

namespace VexoUtilities {

static_assert(std::atomic<bool>::is_always_lock_free, "the alarm handler needs a lock-free flag");
std::atomic<bool> Timeout::m_timedOut(false);

namespace {

void onAlarm(int, siginfo_t*, void*) { Timeout::m_timedOut = true; }

void armTimer(unsigned seconds, unsigned microseconds) {
    itimerval timer{};
    timer.it_value.tv_sec = seconds;
    timer.it_value.tv_usec = microseconds;
    setitimer(ITIMER_REAL, &timer, nullptr);
}

} // namespace

void Timeout::setSignalHandler(unsigned seconds, unsigned microseconds) {
    struct sigaction action {};
    action.sa_sigaction = onAlarm;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    // Failing to install the handler exits the process before the timer is armed.
    if (sigaction(SIGALRM, &action, nullptr) != 0) {
        std::perror("sigaction");
        std::exit(1);
    }
    armTimer(seconds, microseconds);
}

void Timeout::clearSignalHandler() { armTimer(0, 0); }

void Timeout::reset() {
    // Disarming comes first: lowering the flag before it would let a pending alarm raise it again.
    clearSignalHandler();
    m_timedOut = false;
}

} // namespace VexoUtilities
