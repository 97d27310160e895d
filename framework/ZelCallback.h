#ifndef ZEL_ZELCALLBACK_H
#define ZEL_ZELCALLBACK_H

#include <mutex>

namespace Zel {

class ZelData;

// Base of every process's record handler. Deliveries from all connections
// are serialised, so processData sees one record at a time.
class ZelCallback {
public:
    virtual void onDataReceived(const ZelData* record);
    // The record belongs to the caller; a handler that keeps it keeps a clone.
    virtual void processData(const ZelData* record) = 0;
    // Waits for a delivery in progress; none starts afterwards.
    virtual ~ZelCallback();

private:
    std::mutex m_delivery;
    bool m_closed = false;
};

} // namespace Zel

#endif
