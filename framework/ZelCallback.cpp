#include "ZelCallback.h"

namespace Zel {

void ZelCallback::onDataReceived(const ZelData* record) {
    std::lock_guard<std::mutex> lock(m_delivery);
    if (!m_closed) {
        processData(record);
    }
}

// A mutex may not be destroyed while locked, so the closed mark, not a
// mutex held forever, keeps later deliveries out.
ZelCallback::~ZelCallback() {
    std::lock_guard<std::mutex> lock(m_delivery);
    m_closed = true;
}

} // namespace Zel
