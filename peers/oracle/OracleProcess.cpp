/*
 * Connects the oracle role to the recorder, prints its readiness marker, and then passes each
 * record it receives through the pricing, sending back every recovery record the pricing yields
 * until a stop signal is raised.
 */
#include "peers/oracle/OracleProcess.h"

#include <iostream>

#include "peers/common/ReadinessMarker.h"
#include "peers/common/StopSignal.h"
#include <zel/ConnectorFactory.h>
#include <zel/ZelException.h>

int OracleProcess::run() {
    try {
        m_connector.reset(Zel::ConnectorFactory::getOracleConnector(&m_inbox));
    } catch (const Zel::ZelException& e) {
        std::cerr << "oracle-process: " << e.what() << std::endl;
        return 1;
    }
    std::cout << ReadinessMarker::OR_CONNECTED << std::endl;
    while (!StopSignal::raised()) {
        std::unique_ptr<Zel::ZelData> record = m_inbox.next(RecordInbox::Clock::time_point::max());
        // An empty take is skipped; the loop condition decides whether a stop signal ended the
        // wait.
        if (!record) {
            continue;
        }
        for (const Zel::RecoveryData& answer : m_pricing.handle(*record)) {
            // A failed send is only reported, and the loop goes on with the next answer.
            if (!m_connector->sendMessage(&answer)) {
                std::cerr << "oracle-process: the recorder did not get a recovery record" << std::endl;
            }
        }
    }
    return 0;
}
