/*
 * Maps each role to its connector class. Every getter allocates a new connector for the given
 * callback and returns it through the common ZelConnector base.
 */
#include "ConnectorFactory.h"

#include "DAConnector.h"
#include "OracleConnector.h"
#include "SDSConnector.h"
#include "ScenarioLoaderConnector.h"
#include "ScenarioRecorderConnector.h"

namespace Zel {

ZelConnector* ConnectorFactory::getScenarioLoaderConnector(ZelCallback* callback) {
    return new ScenarioLoaderConnector(callback);
}

ZelConnector* ConnectorFactory::getSDSConnector(ZelCallback* callback) { return new SDSConnector(callback); }

ZelConnector* ConnectorFactory::getScenarioRecorderConnector(ZelCallback* callback) {
    return new ScenarioRecorderConnector(callback);
}

ZelConnector* ConnectorFactory::getDAConnector(ZelCallback* callback) { return new DAConnector(callback); }

// OracleConnector derives privately from ZelConnectorImp, so this conversion to ZelConnector*
// compiles only because the factory is its friend.
ZelConnector* ConnectorFactory::getOracleConnector(ZelCallback* callback) { return new OracleConnector(callback); }

} // namespace Zel
