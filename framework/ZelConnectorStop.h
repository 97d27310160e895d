#ifndef ZEL_ZELCONNECTORSTOP_H
#define ZEL_ZELCONNECTORSTOP_H

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace Zel {

// The stop flag of a connector's threads. Set once; a thread with nothing
// left to do (its peer hung up) sleeps in wait() instead of polling.
class ZelConnectorStop {
public:
    void set();
    bool isSet() const { return m_set.load(); }
    void wait();

private:
    std::atomic<bool> m_set{false};
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

} // namespace Zel

#endif
