#ifndef ZEL_CONNECTORFACTORY_H
#define ZEL_CONNECTORFACTORY_H

namespace Zel {

class ZelCallback;
class ZelConnector;

// Creates the connector of each role, connected as far as its peers allow.
// The caller owns and deletes the connector; a failure to connect throws and
// returns none.
class ConnectorFactory {
public:
    static ZelConnector* getScenarioLoaderConnector(ZelCallback* callback);
    static ZelConnector* getSDSConnector(ZelCallback* callback);
    static ZelConnector* getScenarioRecorderConnector(ZelCallback* callback);
    static ZelConnector* getDAConnector(ZelCallback* callback);
    static ZelConnector* getOracleConnector(ZelCallback* callback);
};

} // namespace Zel

#endif
