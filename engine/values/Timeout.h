#pragma once

#include <atomic>

namespace VexoUtilities {

// Process-wide time-out flag, raised by a one-shot real-time alarm.
class Timeout {
public:
    static void setSignalHandler(unsigned seconds, unsigned microseconds);
    static void clearSignalHandler();
    static void setTimeout(bool timedOut) { m_timedOut = timedOut; }
    static bool isTimedOut() { return m_timedOut; }
    // Disarms the timer and lowers the flag, so tests start from a known state.
    static void reset();
    // The flag is a plain Boolean: any state is valid.
    bool invariant() const { return true; }

    // Written from the alarm handler: only a lock-free atomic is safe to touch there.
    static std::atomic<bool> m_timedOut;
};

} // namespace VexoUtilities
