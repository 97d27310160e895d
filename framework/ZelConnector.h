#ifndef ZEL_ZELCONNECTOR_H
#define ZEL_ZELCONNECTOR_H

namespace Zel {

class ZelData;

// A process's link to its peers: opens its role's connections and sends
// records to the peers that should get them.
class ZelConnector {
public:
    virtual void initConnections() = 0;
    virtual bool sendMessage(const ZelData* record) = 0;
    virtual ~ZelConnector() = default;
};

} // namespace Zel

#endif
