#include "peers/oracle/OracleProcess.h"

#include <iostream>
#include <stdexcept>

#include "peers/common/ReadinessMarker.h"
#include "peers/common/StopSignal.h"
#include <zel/CommandData.h>
#include <zel/ConnectorFactory.h>
#include <zel/FaultInjectData.h>
#include <zel/RecoveryData.h>
#include <zel/ZelException.h>

namespace {

// Notes travel between single quotes, which the caller escapes.
std::string quoted(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (c == '\'') {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

} // namespace

int OracleProcess::run() {
    try {
        m_connector.reset(Zel::ConnectorFactory::getOracleConnector(&m_inbox));
    } catch (const Zel::ZelException& e) {
        std::cerr << "oracle-process: " << e.what() << std::endl;
        return 1;
    }
    std::cout << ReadinessMarker::OR_CONNECTED << std::endl;
    while (!StopSignal::raised()) {
        if (std::unique_ptr<Zel::ZelData> record = m_inbox.next(RecordInbox::Clock::time_point::max())) {
            handle(*record);
        }
    }
    return 0;
}

void OracleProcess::handle(const Zel::ZelData& record) {
    if (auto injection = dynamic_cast<const Zel::FaultInjectData*>(&record)) {
        if (injection->isInjection()) {
            m_injected.insert(injection->getFault());
        } else {
            m_injected.erase(injection->getFault());
        }
        answer();
    } else if (auto command = dynamic_cast<const Zel::CommandData*>(&record)) {
        m_oracle.handleCommands(command->getCommands());
    }
}

void OracleProcess::answer() {
    Zel::CommandSet recovery;
    double cost = 0.0;
    std::string notes;
    try {
        recovery = m_oracle.calculateRecoveryActions(m_injected);
        cost = m_oracle.calculateCost(m_injected, Zel::CommandSet());
        notes = "cost without recovery";
    } catch (const std::exception& e) {
        recovery = Zel::CommandSet();
        notes = quoted(e.what());
    }
    const Zel::RecoveryData answer(m_injected, recovery, cost, notes);
    if (!m_connector->sendMessage(&answer)) {
        std::cerr << "oracle-process: the recorder did not get a recovery record" << std::endl;
    }
}
