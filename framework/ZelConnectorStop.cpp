/*
 * Sets a one-shot flag under its mutex and wakes all waiters; wait() blocks until the flag is set.
 */
#include "ZelConnectorStop.h"

namespace Zel {

void ZelConnectorStop::set() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_set = true;
    }
    m_changed.notify_all();
}

void ZelConnectorStop::wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_set.load(); });
}

} // namespace Zel
